#!/usr/bin/env bash
# Black-box runs of the cottage and the winter forest: a saved game whose mouse is in the
# cottage's main room plays there without an error (the house's kinds at their maxima, its
# creatures spawned), the mouse walks up the ruler onto the table and through the mouse hole into
# the house hole's storage, a built moneybag statue pays nothing when the scene loads, and the
# winter forest loads with the forest's golden cheeses and special items.
#   cottage_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d` (p: player, h: holes)> <file>
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
p, h = d.get("player", {}), d.get("holes", {})
ok = eval("(" + sys.argv[2] + ")")
if not ok: print("   ", json.dumps({"player": p, "location": d.get("location"), "scene": d.get("scene")}))
sys.exit(0 if ok else 1)
PY
}
# save <data dir> <location> [extra food points] [moneybag level]: a saved game at that location.
save() {
    mkdir -p "$1"
    python3 - "$1/SaveData.json" "$2" "${3:-0}" "${4:--1}" <<'PY'
import json, sys
d = {"saveVersion": 4, "appVersion": "0.1.0", "modules": {
    "PlayerManager": {"levelingData": {"curLevel": 2, "curExp": 5.0, "maxExp": 150.0},
                      "curLocation": int(sys.argv[2]), "visitedLocations": int(sys.argv[2]) | 1},
    "HolesManager": {"extraFoodPoints": int(sys.argv[3]),
                     "buildingsUpgradeState": [{"type": 8192, "curUpgrade": int(sys.argv[4]), "maxUpgrade": 1}]},
    "ServiceManager": {"totalPlayTimeSeconds": 60.0}}}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
}
# variant <name> <python statements over the cottage `c` and the menu `m`>: a copy of the content.
variant() {
    mkdir -p "$work/$1"
    cp -r "$content/." "$work/$1/"
    python3 - "$work/$1" "$2" <<'PY'
import json, sys
root = sys.argv[1]
files = {"c": "/scenes/Cottage.json", "m": "/scenes/Menu.json"}
docs = {k: json.load(open(root + f)) for k, f in files.items()}
c, m = docs["c"], docs["m"]
def find(objs, name):
    for o in objs:
        if o.get("name") == name: return o
        r = find(o.get("children", []), name)
        if r: return r
def comp(o, kind): return [x for x in o["components"] if x["type"] == kind][0]
def spawn_at(position, yaw):
    o = find(c["objects"], "PlayerSpawn_Outside")
    o["position"], o["rotation"] = position, [0, yaw, 0]
exec(sys.argv[2])
for k, f in files.items(): json.dump(docs[k], open(root + f, "w"))
PY
}
# run <name> <frames> <content> <data dir> <timeline entries after Play>
run() {
    local name="$1" frames="$2" dir="$3" data="$4"
    python3 - "$work/$name.input.json" "$5" <<'PY'
import json, sys
entries = [{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}] + eval(sys.argv[2])
json.dump(entries, open(sys.argv[1], "w"))
PY
    "$bin" --headless --frames "$frames" --data-dir "$data" --content "$dir" --log "$work/$name.log" \
        --input "$work/$name.input.json" --dump-state "$work/$name.json" >/dev/null 2>&1
    rc=$?
    [[ $rc -eq 0 ]] && ok "$name: exit code 0" || bad "$name: exit code $rc"
    if grep -qE "^\[(Error|Exception)\]" "$work/$name.log"; then
        bad "$name: errors in the log"
        grep -E "^\[(Error|Exception)\]" "$work/$name.log" | head -5
    else
        ok "$name: no error logged"
    fi
}
walk() { echo "[{'frame': 200, 'key': 'W', 'down': True}, {'frame': $1, 'key': 'W', 'down': False}]"; }

# The cottage with its creatures, a few seconds of play.
save "$work/room" 16
run room 900 "$content" "$work/room" "[]"
expect "room: the cottage's main room" \
    'd["scene"] == "Cottage" and d["location"]["current"] == "House"' "$work/room.json"
expect "room: every house kind at its maximum" \
    'all(k["spawned"] == k["max"] > 0 for k in d["items"]["spawner"]["kinds"].values()) and
     set(d["items"]["spawner"]["kinds"]) == {"Bread", "Cheese", "CatFood", "Paper", "Thread", "Coin",
                                             "Spounge", "Handkerchief"}' \
    "$work/room.json"
expect "room: creatures live in the cottage" 'len(d["creatures"]["spawned"]) >= 2' "$work/room.json"

# Up the ruler onto the table top (its surface at 5 m), with no creature in the way.
variant climb 'spawn_at([-10, 0.5, 6], 90); sp = find(c["objects"], "Spawners"); sp["children"] = [x for x in sp["children"] if x.get("name") != "CottageCreatures"]'
save "$work/climb" 16
run climb 520 "$work/climb" "$work/climb" "$(walk 480)"
expect "climb: the mouse stands on the table" \
    'p["grounded"] and p["position"][1] > 5.2 and 3.2 < p["position"][0] < 12.5' "$work/climb.json"

# Through the mouse hole and the lobby into the storage.
variant hole 'spawn_at([0, 0.5, -12.5], 180); sp = find(c["objects"], "Spawners"); sp["children"] = [x for x in sp["children"] if x.get("name") != "CottageCreatures"]'
save "$work/hole" 16
# T takes the entrance and then the lobby's door to the storage.
doors="[{'frame': 200, 'key': 'W', 'down': True}, {'frame': 240, 'key': 'W', 'down': False},
 {'frame': 240, 'tap': 'T'}, {'frame': 245, 'key': 'W', 'down': True},
 {'frame': 380, 'key': 'W', 'down': False}, {'frame': 382, 'tap': 'T'}]"
run hole 420 "$work/hole" "$work/hole" "$doors"
expect "hole: the mouse is in the house storage" \
    'd["location"]["current"] == "House_Storage" and p["grounded"]' "$work/hole.json"

# A built moneybag statue pays on its upgrade only, never when the scene loads.
save "$work/moneybag" 16 40 0
run moneybag 300 "$content" "$work/moneybag" "[]"
expect "moneybag: the load paid nothing" \
    'h["food"]["extraFoodPoints"] == 40 and h["buildings"]["House_Moneybag_Statue"]["curUpgrade"] == 0' \
    "$work/moneybag.json"

# The winter forest in place of the summer one: the same golden cheeses and special items.
variant winter 'comp(find(m["objects"], "SeasonManager"), "SeasonManager")["fields"]["summerForestScene"] = "ForestWinter"'
run winter 600 "$work/winter" "$work/winter-data" "[]"
run summer 600 "$content" "$work/summer-data" "[]"
expect "winter: the winter forest is playing" 'd["scene"] == "ForestWinter"' "$work/winter.json"
python3 - "$work/winter.json" "$work/summer.json" "$content/scenes" <<'PY' && ok "winter: the forest's cheeses and special items" || bad "winter: spawners differ from the forest's"
import json, sys
w, s = (json.load(open(f))["items"] for f in sys.argv[1:3])
records = lambda i: {k: v["records"] for k, v in i["specialSpawner"]["kinds"].items()}
spawners = lambda f: [o for o in json.load(open(sys.argv[3] + f))["objects"] if o.get("name") == "ForestSpawners"]
same = w["maxGoldCheese"] == s["maxGoldCheese"] and records(w) == records(s) and records(w)
same = same and spawners("/Forest.json") == spawners("/ForestWinter.json") != []
sys.exit(0 if same else 1)
PY
exit $fail
