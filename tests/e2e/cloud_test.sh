#!/usr/bin/env bash
# Black-box runs of the cloud save: a prepared cloud folder of the simulated game service and a
# platform file per run; what the start-up applies, what is written to the device and to the cloud
# slot, and what goes to the recovery folder.
#   cloud_test.sh BIN CONTENT
set -u
bin="$1"
content="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
account="e2e-player"

ok() { echo "ok   - $1"; }
bad() {
    echo "FAIL - $1"
    fail=1
}
check() { if grep -qF -- "$2" "$1"; then ok "$3"; else bad "$3 (missing: $2)"; fi; }
absent() { if grep -qF -- "$2" "$1"; then bad "$3 (unexpected: $2)"; else ok "$3"; fi; }
count() {  # count <log> <text> <n> <description>
    local n
    n=$(grep -cF -- "$2" "$1")
    if [[ "$n" -eq "$3" ]]; then ok "$4"; else bad "$4 ($n times instead of $3: $2)"; fi
}
before() {  # before <log> <first> <second> <description>
    local a b
    a=$(grep -nF -- "$2" "$1" | head -1 | cut -d: -f1)
    b=$(grep -nF -- "$3" "$1" | head -1 | cut -d: -f1)
    if [[ -n "$a" && -n "$b" && "$a" -lt "$b" ]]; then ok "$4"; else bad "$4"; fi
}
# level <file>: the player's level in a save document (device files begin with a byte-order mark).
level() {
    python3 - "$1" <<'PY'
import json, sys
t = open(sys.argv[1], "rb").read()
if t.startswith(b"\xef\xbb\xbf"): t = t[3:]
print(json.loads(t)["modules"]["PlayerManager"]["levelingData"]["curLevel"])
PY
}
is_level() {  # is_level <file> <level> <description>
    local l
    l=$(level "$1" 2>/dev/null)
    if [[ "$l" == "$2" ]]; then ok "$3"; else bad "$3 (level ${l:-none} instead of $2)"; fi
}
# document <file> <level> [version] [bom]: a save document with the given level.
document() {
    python3 - "$@" <<'PY'
import json, os, sys
path, level = sys.argv[1], int(sys.argv[2])
version = int(sys.argv[3]) if len(sys.argv) > 3 else 4
bom = len(sys.argv) > 4
d = {"saveVersion": version, "appVersion": "0.0.9", "modules": {
    "PlayerManager": {"curLocation": 1, "levelingData": {"curLevel": level, "curExp": 5.0, "maxExp": 100.0}},
    "ServiceManager": {"totalPlayTimeSeconds": 60.0 * level},
}}
os.makedirs(os.path.dirname(path), exist_ok=True)
open(path, "wb").write((b"\xef\xbb\xbf" if bom else b"") + json.dumps(d).encode())
PY
}
local_save() { document "$work/$1/d/SaveData.json" "$2" 4 bom; }
slot() { echo "$work/$1/cloud/$account/SaveData"; }
# platform <case> [sign-in delay] [cloud delay] [sign-in outcome]
platform() {
    cat >"$work/$1/platform.json" <<EOF
{"signIn": {"outcome": "${4:-success}", "delay": ${2:-0.3}, "playerId": "$account"},
 "cloud": {"folder": "$work/$1/cloud", "delay": ${3:-0.1}}}
EOF
}
# run <case> <frames> [input json]
run() {
    local name="$1" frames="$2"
    local extra=()
    if [[ $# -ge 3 ]]; then
        echo "$3" >"$work/$name/input.json"
        extra=(--input "$work/$name/input.json")
    fi
    "$bin" --headless --frames "$frames" --data-dir "$work/$name/d" --content "$content" \
        --platform "$work/$name/platform.json" --log "$work/$name.log" "${extra[@]}" >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] || bad "$name: exit code $rc"
}
applied="[Save] Applying cloud progress once and persisting the accepted root locally."
committed="[Save] Committed JSON to Google slot 'SaveData' with play time "
guarded="[Save] Cloud 'SaveData' remains protected; no eligible local snapshot will replace it."
late="[Save] Cloud startup wait expired; continuing with local progress. Late data will not be applied."

# 1. The cloud is ahead: applied and written to the device at once.
mkdir -p "$work/ahead"; platform ahead; local_save ahead 3; document "$(slot ahead)" 6
run ahead 300
check "$work/ahead.log" "$applied" "cloud ahead: applied"
is_level "$work/ahead/d/SaveData.json" 6 "cloud ahead: written to the device"

# 2. The cloud is behind: the device's progress stays.
mkdir -p "$work/behind"; platform behind; local_save behind 6; document "$(slot behind)" 3
run behind 300
absent "$work/behind.log" "$applied" "cloud behind: not applied"
is_level "$work/behind/d/SaveData.json" 6 "cloud behind: device file unchanged"

# 3. A newer format: not applied, and not overwritten even by the developer save-to-cloud.
mkdir -p "$work/new"; platform new; local_save new 3; document "$(slot new)" 9 7
run new 400 '[{"frame": 300, "cloudSave": "bypass"}]'
check "$work/new.log" "[Save] Cloud slot 'SaveData': VersionTooNew. Unsupported save version 7." "newer format: judged"
absent "$work/new.log" "$applied" "newer format: not applied"
check "$work/new.log" "$guarded" "newer format: upload refused"
is_level "$(slot new)" 9 "newer format: slot unchanged"

# 4. Corrupt cloud data: not applied, archived in the recovery folder first, then replaced at the
#    next cloud save point.
mkdir -p "$work/corrupt"; platform corrupt; local_save corrupt 4
mkdir -p "$(dirname "$(slot corrupt)")"; printf '{"saveVersion": 4, "modu' >"$(slot corrupt)"
run corrupt 400 '[{"frame": 300, "cloudSave": "interval"}]'
check "$work/corrupt.log" "[Save] Cloud slot 'SaveData': Corrupt." "corrupt: judged"
absent "$work/corrupt.log" "$applied" "corrupt: not applied"
archived=$(find "$work/corrupt/d/SaveRecovery" -name '*_CloudSaveData.json' 2>/dev/null | head -1)
if [[ -n "$archived" ]] && [[ "$(cat "$archived")" == '{"saveVersion": 4, "modu' ]]; then
    ok "corrupt: raw bytes archived"
else
    bad "corrupt: raw bytes archived"
fi
before "$work/corrupt.log" "[Save] Retained raw cloud data in recovery archive at '" "$committed" \
    "corrupt: archived before it was replaced"
is_level "$(slot corrupt)" 4 "corrupt: replaced by the device's progress"

# 5. A protected payload (its migration is refused): not applied, never overwritten.
mkdir -p "$work/protected"; platform protected; local_save protected 3; document "$(slot protected)" 9 -1
run protected 400 '[{"frame": 300, "cloudSave": "bypass"}]'
check "$work/protected.log" "[Save] Cloud slot 'SaveData': Protected. Cloud migration failed: " "protected: judged"
absent "$work/protected.log" "$applied" "protected: not applied"
check "$work/protected.log" "$guarded" "protected: upload refused"
is_level "$(slot protected)" 9 "protected: slot unchanged"

# 6. A sign-in later than the 5-second wait: the cloud is not applied, and an upload later in the
#    launch still never goes over the slot that is ahead.
mkdir -p "$work/latesignin"; platform latesignin 6.5; local_save latesignin 3; document "$(slot latesignin)" 8
run latesignin 800 '[{"frame": 700, "cloudSave": "bypass"}]'
check "$work/latesignin.log" "$late" "late sign-in: wait expired"
absent "$work/latesignin.log" "$applied" "late sign-in: not applied"
check "$work/latesignin.log" "$guarded" "late sign-in: upload over a slot that is ahead refused"
is_level "$work/latesignin/d/SaveData.json" 3 "late sign-in: device progress stands"
is_level "$(slot latesignin)" 8 "late sign-in: slot unchanged"

# 7. A cloud answer later than the wait (three steps of 2 s): not applied.
mkdir -p "$work/lateanswer"; platform lateanswer 0.3 2.0; local_save lateanswer 3; document "$(slot lateanswer)" 8
run lateanswer 600
check "$work/lateanswer.log" "$late" "late cloud answer: wait expired"
absent "$work/lateanswer.log" "$applied" "late cloud answer: not applied"
is_level "$work/lateanswer/d/SaveData.json" 3 "late cloud answer: device progress stands"

# 8. No local save: the usable cloud progress is taken and written to the device.
mkdir -p "$work/nolocal"; platform nolocal; document "$(slot nolocal)" 4
run nolocal 300
check "$work/nolocal.log" "$applied" "no local save: cloud taken"
is_level "$work/nolocal/d/SaveData.json" 4 "no local save: written to the device"

# 9. Sign-in fails: local progress, no cloud work.
mkdir -p "$work/nosignin"; platform nosignin 0.3 0.1 failure; local_save nosignin 3; document "$(slot nosignin)" 8
run nosignin 400 '[{"frame": 300, "cloudSave": "bypass"}, {"frame": 310, "cloudReset": true}]'
check "$work/nosignin.log" "[Save] Google authentication failed; continuing with local progress without cloud access." "no sign-in: warned"
check "$work/nosignin.log" "[Save] Cloud save was skipped: cloud account is unavailable." "no sign-in: upload skipped"
check "$work/nosignin.log" "[Save] Cloud reset was skipped: cloud account is unavailable." "no sign-in: reset skipped"
is_level "$(slot nosignin)" 8 "no sign-in: slot untouched"

# 10. Uploads: the first cloud save point at once, then at most once per 300 s of counted time
#     (a bypass excepted); the committed play time is the document's total play time.
mkdir -p "$work/uploads"; platform uploads; local_save uploads 5
run uploads 19000 '[{"frame": 400, "cloudSave": "interval"}, {"frame": 500, "cloudSave": "interval"},
  {"frame": 18000, "cloudSave": "interval"}, {"frame": 18600, "cloudSave": "interval"},
  {"frame": 18700, "cloudSave": "bypass"}]'
check "$work/uploads.log" "[Save] Returned Google list has no 'SaveData' slot; it may reflect cached data." "uploads: no slot at start-up"
count "$work/uploads.log" "$committed" 3 "uploads: first at once, the next only after 300 s, a bypass at once"
is_level "$(slot uploads)" 5 "uploads: slot holds the device's progress"
if python3 - "$(slot uploads)" "$work/uploads/cloud/$account/.meta/SaveData.json" "$work/uploads.log" <<'PY'; then
import json, sys
doc = json.load(open(sys.argv[1]))
meta = json.load(open(sys.argv[2]))
total = doc["modules"]["ServiceManager"]["totalPlayTimeSeconds"]
last = [l for l in open(sys.argv[3]) if "Committed JSON to Google slot" in l][-1]
logged = float(last.rsplit("play time ", 1)[1].rstrip().rstrip("."))
assert abs(meta["playedTime"] - total) < 1e-9, (meta, total)
assert abs(logged - total) < 1e-9, (logged, total)
assert total >= 5 * 60.0, total  # at least the loaded play time
PY
    ok "uploads: committed play time is the total play time"
else
    bad "uploads: committed play time is the total play time"
fi

# 11. The developer cloud reset: the slot is deleted and uploads stay off for the launch.
mkdir -p "$work/reset"; platform reset; local_save reset 5; document "$(slot reset)" 5
run reset 500 '[{"frame": 300, "cloudReset": true}, {"frame": 400, "cloudSave": "bypass"}]'
check "$work/reset.log" "[Save] Cloud reset was submitted; server delivery is not confirmed." "reset: submitted"
[[ ! -e "$(slot reset)" ]] && ok "reset: slot deleted" || bad "reset: slot deleted"
absent "$work/reset.log" "$committed" "reset: no upload afterwards"

exit $fail
