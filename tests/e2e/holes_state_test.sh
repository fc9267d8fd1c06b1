#!/usr/bin/env bash
# Black-box runs of the holes' lasting state: the authored records of a new game, and an older
# save relaunched after the content grew (its kinds keep their saved values, new kinds and the
# second nest come from the content, authored maxima win), both read from `--dump-state`.
#   holes_state_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the holes section `h`> <file>
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
h = json.load(open(sys.argv[1], encoding="utf-8"))["holes"]
storage = {r["type"]: (r["curCount"], r["maxCount"]) for r in h["storage"]}
sys.exit(0 if eval("(" + sys.argv[2] + ")") else 1)
PY
}
# run <name> <data dir> [content folder]: a headless run that must exit cleanly.
run() {
    local name="$1" dir="$2" from="${3:-$content}"
    "$bin" --headless --frames 120 --data-dir "$dir" --content "$from" --log "$work/$name.log" \
        --dump-state "$work/$name.json" >/dev/null 2>&1
    rc=$?
    [[ $rc -eq 0 ]] && ok "$name: exit code 0" || bad "$name: exit code $rc"
}
no_errors() {
    if grep -qE "^\[(Error|Exception)\]" "$work/$1.log"; then
        bad "$1: errors in the log"
    else
        ok "$1: no error logged"
    fi
}
logged() {
    if grep -qF -- "$2" "$work/$1.log"; then ok "$1: logged '$2'"; else bad "$1: not logged '$2'"; fi
}

run new "$work/new"
no_errors new
expect "new game: empty heaps with the authored maxima" \
    'storage["Corn"] == (0, 60) and storage["Branch"] == (0, 30) and storage["Hay"] == (0, 30)' \
    "$work/new.json"
expect "new game: no food points" 'h["food"]["curFood"] == 0 and h["food"]["maxFood"] == 280' \
    "$work/new.json"
expect "new game: the forest storage and nest built, the house ones not" \
    'h["buildings"]["Forest_Storage"]["curUpgrade"] == 0 and
     h["buildings"]["Forest_Bedroom_Nest"]["curUpgrade"] == 0 and
     h["buildings"]["House_Storage"]["curUpgrade"] == -1' "$work/new.json"
expect "new game: both nests whole" \
    'h["nestDurability"] == {"Forest_Bedroom_Nest": 100, "House_Bedroom_Nest": 100}' \
    "$work/new.json"

mkdir -p "$work/old"
python3 - "$work/old/SaveData.json" <<'PY'
import json, sys
d = {"saveVersion": 4, "appVersion": "0.0.9", "modules": {
    "PlayerManager": {"levelingData": {"curLevel": 3, "curExp": 5.0, "maxExp": 150.0}},
    "HolesManager": {
        "storageResources": [{"type": 1, "curCount": 9, "maxCount": 10},
                             {"type": 4, "curCount": 3, "maxCount": 30}],
        "extraFoodPoints": 12,
        "buildingsUpgradeState": [{"type": 1, "curUpgrade": 1, "maxUpgrade": 2}],
        "repairableState": [{"type": 2, "curDurable": 50.0}]},
    "ServiceManager": {"totalPlayTimeSeconds": 60.0},
}}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
run old "$work/old"
no_errors old
expect "older save: saved counts with the authored maximum" \
    'storage["Corn"] == (9, 60) and storage["Branch"] == (3, 30)' "$work/old.json"
expect "older save: kinds it did not know come from the content" \
    'storage["Hay"] == (0, 30) and len(storage) == 17' "$work/old.json"
expect "older save: food points" 'h["food"]["curFood"] == 21 and h["food"]["extraFoodPoints"] == 12' \
    "$work/old.json"
expect "older save: the saved storage level, authored records for the other buildings" \
    'h["buildings"]["Forest_Storage"]["curUpgrade"] == 1 and
     h["buildings"]["Forest_Bedroom_Nest"]["curUpgrade"] == 0 and len(h["buildings"]) == 17' \
    "$work/old.json"
expect "older save: the saved nest and the authored second nest" \
    'h["nestDurability"] == {"Forest_Bedroom_Nest": 50, "House_Bedroom_Nest": 100}' \
    "$work/old.json"

# Broken tuning: a negative maximum, an empty entrance stage and a bonus table of two buildings
# are each named in an error, and the rest of the holes plays.
cp -r "$content" "$work/badcontent"
python3 - "$work/badcontent/scenes/Menu.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
holes = next(c for c in d["objects"][0]["children"] if c["name"] == "HolesManager")
fields = holes["components"][0]["fields"]
next(r for r in fields["storageResources"] if r["type"] == "Corn")["maxCount"] = -5
fields["_forestEntranceConditions"][1]["conditions"] = []
holes["children"][0]["components"][0]["fields"]["_type"] = 3
json.dump(d, open(sys.argv[1], "w", encoding="utf-8"), ensure_ascii=False, indent=2)
PY
run bad "$work/bad" "$work/badcontent"
logged bad "HolesManager 'HolesManager': storage record 'Corn' has a negative maxCount -5; 0 is used."
logged bad "HolesManager: у лесных входов есть пустой этап условий."
logged bad "Building bonuses: 'ForestStorageBonus' must select one defined construction type."
expect "broken tuning: the corn heap holds nothing, the other records play" \
    'storage["Corn"] == (0, 0) and storage["Berry"] == (0, 60) and h["food"]["maxFood"] == 220' \
    "$work/bad.json"

exit $fail
