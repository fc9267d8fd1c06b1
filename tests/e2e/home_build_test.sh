#!/usr/bin/env bash
# Black-box runs of the forest hole's storage room and bedroom, from a saved game with 20 corn,
# 5 berries and 5 branches in store (25 food points): the mouse eats a berry out of its heap (R)
# and, in a second run, cancels that eating (Escape); it upgrades the storage at its
# construction site (B) for exactly the first upgrade's 3 branches and 20 food points, the new
# level survives a relaunch, and the second upgrade, out of reach, changes nothing; it repairs a
# half-worn nest (F) for two steps of the nest's price. A storage level authored without
# conditions is built for nothing. Backed up to a wall, the camera stays in the room.
#   home_build_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d`> <file>
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
h, e = d["holes"], d["eater"]
count = lambda kind: [r for r in h["storage"] if r["type"] == kind][0]["curCount"]
site = [s for s in d.get("buildingSites", []) if s["type"] == "Forest_Storage"][0]
near = lambda a, b: abs(a - b) < 1e-3
ok = eval("(" + sys.argv[2] + ")")
if not ok:
    print("   ", json.dumps({"eater": e, "storage": h["storage"][:8], "food": h["food"], "site": site,
                             "buildings": h["buildings"]["Forest_Storage"], "player": d.get("player")}))
sys.exit(0 if ok else 1)
PY
}
# variant <name> <spawn position> <location> [python statements over the hole prefab `hole`]:
# a copy of the content whose mouse starts at that place of the forest hole.
variant() {
    mkdir -p "$work/$1"
    cp -r "$content/." "$work/$1/"
    python3 - "$work/$1" "$2" "$3" "${4:-}" <<'PY'
import json, sys
root = sys.argv[1]
scene = json.load(open(root + "/scenes/Forest.json"))
spawns = json.load(open(root + "/prefabs/forest/SpawnPoints.json"))
hole = json.load(open(root + "/prefabs/ForestHole.json"))
def find(objs, name):
    for o in objs:
        if o.get("name") == name: return o
        r = find(o.get("children", []), name)
        if r: return r
def comp(o, kind): return [c for c in o["components"] if c["type"] == kind][0]["fields"]
find([spawns], "PlayerSpawn_Outside")["position"] = json.loads(sys.argv[2])
comp(find(scene["objects"], "PlayerSpawner"), "PlayerSpawner")["outsideLoc"] = int(sys.argv[3])
exec(sys.argv[4])
json.dump(scene, open(root + "/scenes/Forest.json", "w"))
json.dump(spawns, open(root + "/prefabs/forest/SpawnPoints.json", "w"))
json.dump(hole, open(root + "/prefabs/ForestHole.json", "w"))
PY
}
# save <data dir> [python statements over the holes module `m`]: the saved game.
save() {
    mkdir -p "$1"
    python3 - "$1/SaveData.json" "${2:-}" <<'PY'
import json, sys
m = {"storageResources": [{"type": 1, "curCount": 20, "maxCount": 60},
                          {"type": 2, "curCount": 5, "maxCount": 60},
                          {"type": 4, "curCount": 5, "maxCount": 30},
                          {"type": 128, "curCount": 4, "maxCount": 30}]}
exec(sys.argv[2])
d = {"saveVersion": 4, "appVersion": "0.1.0", "modules": {
    "PlayerManager": {"levelingData": {"curLevel": 2, "curExp": 5.0, "maxExp": 150.0},
                      "curSatietyPercent": 0.5},
    "HolesManager": m,
    "ServiceManager": {"totalPlayTimeSeconds": 60.0}}}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
}
# run <name> <frames> <content> <data dir> <timeline entries after Play>
run() {
    python3 - "$work/$1.input.json" "$5" <<'PY'
import json, sys
entries = [{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}] + eval(sys.argv[2])
json.dump(entries, open(sys.argv[1], "w"))
PY
    "$bin" --headless --frames "$2" --data-dir "$4" --content "$3" --input "$work/$1.input.json" \
        --log "$work/$1.log" --dump-state "$work/$1.json" >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] || bad "$1: exit code $rc"
}
no_errors() {
    if grep -qE "^\[(Error|Exception)\]" "$work/$1.log"; then bad "$1: errors in the log"; else ok "$1: no error logged"; fi
}
# The storage room's front, a step before the berry heap; the storage's construction site; the
# bedroom's nest site.
variant room '[38, -59.5, 0.5]' 4
variant site '[40, -59.5, 0.6]' 4
variant bedroom '[80, -59.5, 3]' 8
to_heap='[{"frame": 300, "key": "W", "down": True}, {"frame": 318, "key": "W", "down": False},
          {"frame": 340, "tap": "R"}]'

# 1. R with an empty mouth by the berry heap: one berry's point comes out and is eaten.
save "$work/eat.data"
run eating 342 "$work/room" "$work/eat.data" "$to_heap"
expect "eating from the heap: the berry is out of the heap and in the mouth" \
    'e["eating"] and e["eatingFood"] == "Berry" and count("Berry") == 4 and h["food"]["curFood"] == 24' \
    "$work/eating.json"
rm -rf "$work/eat.data" && save "$work/eat.data"
run eaten 420 "$work/room" "$work/eat.data" "$to_heap"
expect "eaten from the heap: satiety from 150 up by the berry's 6 % of 300, the point spent" \
    'not e["eating"] and near(e["satiety"], 168) and count("Berry") == 4 and d["heldItem"] is None' \
    "$work/eaten.json"
no_errors eaten

# 2. Escape while eating from the heap: the point goes back, nothing is eaten.
save "$work/undo.data"
run undone 420 "$work/room" "$work/undo.data" "$to_heap"' + [{"frame": 360, "tap": "Escape"}]'
expect "a cancelled heap eating returns the point and applies nothing" \
    'not e["eating"] and near(e["satiety"], 150) and count("Berry") == 5 and d["heldItem"] is None' \
    "$work/undone.json"

# 3. The storage's first upgrade at its site, then a relaunch that tries the second.
save "$work/build.data"
run ready 290 "$work/site" "$work/build.data" '[]'
expect "before the build: level 0, the next level's 3 branches and 20 food points affordable, the ready signal shown" \
    'site["level"] == 0 and site["canUpgrade"] and site["signalShown"] and
     site["nextConditions"] == [{"type": 2, "value": 3}, {"type": 0, "value": 20}]' "$work/ready.json"
rm -rf "$work/build.data" && save "$work/build.data"
run built 330 "$work/site" "$work/build.data" '[{"frame": 300, "tap": "B"}]'
expect "B builds level 1 for exactly 3 branches and 20 food points (16 corn, 4 berries)" \
    'h["buildings"]["Forest_Storage"]["curUpgrade"] == 1 and count("Branch") == 2 and
     count("Corn") == 4 and count("Berry") == 1 and h["food"]["curFood"] == 5 and count("Hay") == 4' \
    "$work/built.json"
expect "after the build the signal is gone: level 2 is out of reach" \
    'site["level"] == 1 and not site["canUpgrade"] and not site["signalShown"]' "$work/built.json"
no_errors built
run relaunched 330 "$work/site" "$work/build.data" '[{"frame": 300, "tap": "B"}]'
expect "the relaunch keeps level 1; B for level 2 is refused and changes nothing" \
    'h["buildings"]["Forest_Storage"]["curUpgrade"] == 1 and count("Branch") == 2 and
     count("Corn") == 4 and count("Berry") == 1 and h["food"]["curFood"] == 5' \
    "$work/relaunched.json"

# 4. F in the nest site repairs a nest worn to 50: two steps of 1 hay and 5 food points.
save "$work/repair.data" 'm["repairableState"] = [{"type": 2, "curDurable": 50.0}]'
run repaired 330 "$work/bedroom" "$work/repair.data" '[{"frame": 300, "tap": "F"}]'
expect "F repairs the nest to 100 for 2 hay and 10 food points" \
    'h["nestDurability"]["Forest_Bedroom_Nest"] == 100 and count("Hay") == 2 and h["food"]["curFood"] == 15' \
    "$work/repaired.json"

# 5. A storage level authored without conditions costs nothing: B builds it, nothing is spent.
variant free '[40, -59.5, 0.6]' 4 '
storage = find([hole], "Storage")
comp(storage, "Storage")["conditionsForUpgrade"][1] = {"conditions": []}'
save "$work/free.data"
run free_ready 290 "$work/free" "$work/free.data" '[]'
expect "free: the next level asks for nothing and the ready signal shows" \
    'site["level"] == 0 and site["nextConditions"] == [] and site["canUpgrade"] and site["signalShown"]' \
    "$work/free_ready.json"
rm -rf "$work/free.data" && save "$work/free.data"
run free_built 330 "$work/free" "$work/free.data" '[{"frame": 300, "tap": "B"}]'
expect "free: B builds level 1 and the store keeps every branch, grain and berry" \
    'h["buildings"]["Forest_Storage"]["curUpgrade"] == 1 and count("Branch") == 5 and
     count("Corn") == 20 and count("Berry") == 5 and h["food"]["curFood"] == 25' "$work/free_built.json"
no_errors free_built

# 6. Backed up to the storage room's south wall, the camera stays in the room: the wall pulls it
#    in instead of letting it look from outside (the wall's inner face is at z = -7).
variant wall '[40, -59.5, -5.5]' 4
save "$work/wall.data"
run wall 300 "$work/wall" "$work/wall.data" '[]'
expect "the room's wall pulls the camera in and keeps it inside the room" \
    'd["camera"]["distance"] < d["camera"]["offsetDistance"] - 0.5 and d["camera"]["position"][2] > -7.0' \
    "$work/wall.json"

exit $fail
