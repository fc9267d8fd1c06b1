#!/usr/bin/env bash
# Black-box runs of carrying in the forest and of the forest hole's storage room: E picks up the
# branch by the spawn, E drops it and E picks it up again; R by a berry with the branch in the
# mouth drops the branch, eats the berry and picks the branch up again; in the storage room the
# shelf stops the mouse in front of it, the whole mouse short of the shelf's back, at every
# level.
#   carry_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d`> <file>
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
p, k, e = d.get("player", {}), d.get("picker", {}), d.get("eater", {})
storage = [s for s in d.get("storages", []) if s["type"] == "Forest_Storage"]
ok = eval("(" + sys.argv[2] + ")")
if not ok: print("   ", json.dumps({"player": p, "picker": k, "eater": e, "camera": d.get("camera"), "storages": storage}))
sys.exit(0 if ok else 1)
PY
}
# variant <name> <python statements over the forest scene `s`, the hole `hole` and the placed
# items `items`>: a copy of the content with those changes; `find` and `spawn_at` help.
variant() {
    mkdir -p "$work/$1"
    cp -r "$content/." "$work/$1/"
    python3 - "$work/$1" "$2" <<'PY'
import json, os, sys
root = sys.argv[1]
files = {"s": "scenes/Forest.json", "hole": "prefabs/ForestHole.json", "items": "prefabs/ForestProvisions.json"}
# The forest's spawn points stand in the scene or in a prefab of their own.
if os.path.exists(root + "/prefabs/forest/SpawnPoints.json"): files["spawns"] = "prefabs/forest/SpawnPoints.json"
data = {k: json.load(open(root + "/" + f)) for k, f in files.items()}
s, hole, items = data["s"], data["hole"], data["items"]
def find(objs, name):
    for o in objs:
        if o.get("name") == name: return o
        r = find(o.get("children", []), name)
        if r: return r
def spawn_at(position, location):
    find([data["spawns"]] if "spawns" in data else s["objects"], "PlayerSpawn_Outside")["position"] = position
    spawner = find(s["objects"], "PlayerSpawner")
    [c for c in spawner["components"] if c["type"] == "PlayerSpawner"][0]["fields"]["outsideLoc"] = location
exec(sys.argv[2])
for k, f in files.items(): json.dump(data[k], open(root + "/" + f, "w"))
PY
}
# save <data dir> <python statements over the modules `m`>: a saved game.
save() {
    mkdir -p "$1"
    python3 - "$1/SaveData.json" "$2" <<'PY'
import json, sys
m = {"PlayerManager": {"levelingData": {"curLevel": 2, "curExp": 5.0, "maxExp": 150.0},
                       "curSatietyPercent": 0.5}}
exec(sys.argv[2])
d = {"saveVersion": 4, "appVersion": "0.1.0", "modules": m}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
}
# run <name> <frames> <content> <timeline entries after Play> [data dir]
run() {
    python3 - "$work/$1.input.json" "$4" <<'PY'
import json, sys
entries = [{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}] + eval(sys.argv[2])
json.dump(entries, open(sys.argv[1], "w"))
PY
    "$bin" --headless --frames "$2" --data-dir "${5:-$work/$1.data}" --content "$3" \
        --input "$work/$1.input.json" --log "$work/$1.log" --dump-state "$work/$1.json" \
        >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] || bad "$1: exit code $rc"
    if grep -qE "^\[(Error|Exception)\]" "$work/$1.log"; then bad "$1: errors in the log"; fi
}
# To the branch by the spawn and E.
pick='{"frame": 300, "key": "W", "down": True}, {"frame": 335, "key": "W", "down": False}, {"frame": 370, "tap": "E"}'

# 1. E drops the carried branch where the mouse stands; E picks it up again.
run dropped 420 "$content" "[$pick, {'frame': 400, 'tap': 'E'}]"
expect "E drops the branch within the mouse's reach" \
    'k["carrying"] is None and k["nearItems"] == ["Branch_0"]' "$work/dropped.json"
run picked_again 460 "$content" "[$pick, {'frame': 400, 'tap': 'E'}, {'frame': 440, 'tap': 'E'}]"
expect "E picks the dropped branch up again" 'k["carrying"] == "Branch_0"' "$work/picked_again.json"

# 2. R by a berry with the branch in the mouth: the branch is put down, the berry eaten and the
#    branch taken up again once the eating is over.
variant berry 'find(items["children"], "Berry_1")["position"] = [100.4, 2.15, 68.1]'
eat="[$pick, {'frame': 380, 'key': 'W', 'down': True}, {'frame': 420, 'key': 'W', 'down': False}, {'frame': 440, 'tap': 'R'}]"
save "$work/eating.data" ''
run eating 445 "$work/berry" "$eat" "$work/eating.data"
expect "R with the branch carried: the branch put down, the berry being eaten" \
    'e["eating"] and e["eatingFood"] == "Berry_1" and k["carrying"] == "Berry_1" and k["nearItems"] == ["Branch_0"]' "$work/eating.json"
save "$work/ate.data" ''
run ate 540 "$work/berry" "$eat" "$work/ate.data"
expect "after the eating the branch is in the mouth again and satiety is up" \
    'not e["eating"] and k["carrying"] == "Branch_0" and e["satiety"] > 150' "$work/ate.json"

# 3. W held from the storage room's middle towards the shelf, at each level of the storage: the
#    mouse stops with its nose (0.65 m ahead of its centre) short of the shelf's back.
variant room 'spawn_at([40, -59.5, -2], 4)'
for level in 0 1 2; do
    save "$work/shelf$level.data" "m['HolesManager'] = {'buildingsUpgradeState': [{'type': 1, 'curUpgrade': $level, 'maxUpgrade': 2}]}"
    run "shelf$level" 500 "$work/room" "[{'frame': 300, 'key': 'W', 'down': True}]" "$work/shelf$level.data"
    expect "level $level: the shelf stops the mouse, its whole body short of the shelf's back" \
        "storage[0]['shownModels'] == ['Level$level'] and 2.5 < p['position'][2] and p['position'][2] + 0.65 <= 4.1 and abs(p['position'][0] - 40) < 0.01" \
        "$work/shelf$level.json"
done

exit $fail
