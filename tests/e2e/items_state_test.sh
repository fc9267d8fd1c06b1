#!/usr/bin/env bash
# Black-box runs of the world's spawning and seasons, read from `--dump-state`: a new game's
# forest stocked to every kind's maximum, an older save whose season clock has run out, and broken
# spawner content that is named in the log while the rest of the forest plays.
#   items_state_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the sections `s` (season), `i` (items)> <file>
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
s, i = d.get("season", {}), d.get("items", {})
kinds = i.get("spawner", {}).get("kinds", {})
ok = eval("(" + sys.argv[2] + ")")
if not ok: print("   ", json.dumps({"scene": d.get("scene"), "season": s, "items": i}))
sys.exit(0 if ok else 1)
PY
}
# run <name> <data dir> [content folder]: Play at frame 120, a snapshot at frame 400.
run() {
    local name="$1" dir="$2" from="${3:-$content}"
    echo '[{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}]' >"$work/in.json"
    "$bin" --headless --frames 400 --data-dir "$dir" --content "$from" --input "$work/in.json" \
        --log "$work/$name.log" --dump-state "$work/$name.json" >/dev/null 2>&1
    rc=$?
    [[ $rc -eq 0 ]] && ok "$name: exit code 0" || bad "$name: exit code $rc"
}
logged() {
    if grep -qF -- "$2" "$work/$1.log"; then ok "$1: logged '$2'"; else bad "$1: not logged '$2'"; fi
}

run new "$work/new"
if grep -qE "^\[(Error|Exception)\]" "$work/new.log"; then bad "new: errors in the log"; else ok "new: no error logged"; fi
expect "new game: summer, the clock at 0, the switch not armed" \
    's == {"curSeason": 1, "curSeasonCoolodwn": 0, "isTimeChangeSeason": False}' "$work/new.json"
expect "new game: every forest kind spawned to its maximum, the warm-up over" \
    'i["spawner"]["warmupCompleted"] and len(kinds) == 5 and
     all(k["spawned"] == k["max"] and k["max"] > 0 for k in kinds.values())' "$work/new.json"
expect "new game: only items near the mouse are scene objects" \
    'all(k["shown"] <= k["spawned"] for k in kinds.values()) and sum(k["shown"] for k in kinds.values()) > 0' \
    "$work/new.json"
expect "new game: no golden cheese yet, thirty to find, every special kind open" \
    'i["curGoldCheese"] == 0 and i["maxGoldCheese"] == 30 and all(i["specialItemsActive"].values())' \
    "$work/new.json"
expect "new game: each mousetrap part waits on its three places" \
    'i["specialSpawner"]["initialized"] and
     all(k["records"] == 3 for k in i["specialSpawner"]["kinds"].values()) and len(i["specialSpawner"]["kinds"]) == 3' \
    "$work/new.json"

# A save in winter whose clock is past the winter's length arms the switch at once and resets
# the clock; three cheeses taken of the thirty points count.
mkdir -p "$work/old"
python3 - "$work/old/SaveData.json" <<'PY'
import json, sys
d = {"saveVersion": 4, "appVersion": "0.0.9", "modules": {
    "PlayerManager": {"levelingData": {"curLevel": 12, "curExp": 5.0, "maxExp": 150.0}},
    "ItemsManager": {"goldCheeseState": [False] * 3 + [True] * 27,
                     "specialItemsActiveState": [{"type": 524288, "state": False}]},
    "SeasonManager": {"curSeason": 2, "curSeasonCoolodwn": 1000.0, "isTimeChangeSeason": False},
    "ServiceManager": {"totalPlayTimeSeconds": 60.0},
}}
open(sys.argv[1], "wb").write(json.dumps(d).encode("utf-8"))
PY
run old "$work/old"
expect "winter save past its length: armed, the clock reset" \
    's["curSeason"] == 2 and s["isTimeChangeSeason"] and s["curSeasonCoolodwn"] == 0' "$work/old.json"
expect "winter save: the taken cheeses and the closed kind survive" \
    'i["curGoldCheese"] == 3 and i["specialItemsActive"] == {"DuckToy": False}' "$work/old.json"

# Broken content: the corn keeps 5 points for a maximum of 12 and the hay loses all its points.
cp -r "$content" "$work/badcontent"
python3 - "$work/badcontent/prefabs/ForestSpawners.json" <<'PY'
import json, sys
p = json.load(open(sys.argv[1], encoding="utf-8"))
points = p["children"][0]["children"][2]["children"]
corn = next(c for c in points if c["name"] == "CornPoints")
corn["children"] = corn["children"][:5]
next(c for c in points if c["name"] == "HayPoints")["children"] = []
json.dump(p, open(sys.argv[1], "w", encoding="utf-8"), ensure_ascii=False)
PY
run bad "$work/bad" "$work/badcontent"
logged bad "kind 'Corn' (template 'Corn') placed 5 of its maxItemsCount 12"
logged bad "kind 'Hay' (template 'Hay') has no spawn points under its spawnPointsParent"
expect "broken content: the warm-up ends and the other kinds are full" \
    'i["spawner"]["warmupCompleted"] and kinds["Corn"]["spawned"] == 5 and kinds["Hay"]["spawned"] == 0 and
     all(kinds[k]["spawned"] == kinds[k]["max"] for k in ("Berry", "MushroomGood", "Branch"))' "$work/bad.json"

exit $fail
