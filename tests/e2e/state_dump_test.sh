#!/usr/bin/env bash
# Black-box runs of the state snapshot: what `--dump-state` writes at exit for a new game and for
# a relaunch of saved progress, and a snapshot that cannot be written failing the run.
#   state_dump_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d`> <file>
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
sys.exit(0 if eval(sys.argv[2]) else 1)
PY
}
# run <name> <data dir> [extra flags...]: a headless run; its exit code is left in $rc.
run() {
    local name="$1" dir="$2"
    shift 2
    "$bin" --headless --frames 60 --data-dir "$dir" --content "$content" --log "$work/$name.log" \
        "$@" >/dev/null 2>&1
    rc=$?
}

# A new game: the menu, level 1 with the authored table's first cost, full needs, nothing held.
run new "$work/new" --dump-state "$work/new.json"
[[ $rc -eq 0 ]] && ok "new game: exit code 0" || bad "new game: exit code $rc"
expect "new game: the menu scene" 'd["scene"] == "Menu"' "$work/new.json"
expect "new game: level 1 of 100 exp" \
    'd["progress"] == {"level": 1, "exp": 0, "maxExp": 100}' "$work/new.json"
expect "new game: in the forest" \
    'd["location"]["current"] == "Forest" and d["location"]["visited"] == 1' "$work/new.json"
expect "new game: every need full" \
    'all(d["needs"][k] == 1 for k in ("satiety", "hydration", "cheerfulness", "health"))' \
    "$work/new.json"
expect "new game: nothing held" 'd["heldItem"] is None' "$work/new.json"

# A relaunch of saved progress shows the saved level, experience, cost, location and needs.
mkdir -p "$work/saved"
python3 - "$work/saved/SaveData.json" <<'PY'
import json, sys
d = {"saveVersion": 4, "appVersion": "0.0.9", "modules": {
    "PlayerManager": {"curLocation": 8, "visitedLocations": 9,
                      "levelingData": {"curLevel": 12, "curExp": 40.5, "maxExp": 333.0},
                      "curSatietyPercent": 0.25, "curHydration": 0.5},
    "ServiceManager": {"totalPlayTimeSeconds": 60.0},
}}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
run saved "$work/saved" --dump-state "$work/saved.json"
[[ $rc -eq 0 ]] && ok "saved game: exit code 0" || bad "saved game: exit code $rc"
expect "saved game: the saved level, experience and stored cost" \
    'd["progress"] == {"level": 12, "exp": 40.5, "maxExp": 333}' "$work/saved.json"
expect "saved game: the saved location" \
    'd["location"]["current"] == "ForestHole_Bedroom" and d["location"]["visited"] == 9' \
    "$work/saved.json"
expect "saved game: the saved needs" \
    'd["needs"]["satiety"] == 0.25 and d["needs"]["hydration"] == 0.5' "$work/saved.json"

# A snapshot that cannot be written is an error, not a quiet success.
run unwritable "$work/unwritable" --dump-state "$work/no-such-folder/state.json"
[[ $rc -ne 0 ]] && ok "unwritable snapshot: the run fails" || bad "unwritable snapshot: exit code 0"
if grep -qF "The state snapshot could not be written" "$work/unwritable.log"; then
    ok "unwritable snapshot: logged"
else
    bad "unwritable snapshot: not logged"
fi

exit $fail
