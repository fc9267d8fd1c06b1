#!/usr/bin/env bash
# Black-box runs of the mouse in the forest: Play from the menu, then scripted keys; the state
# snapshot shows where the mouse went, whether it stands on the terrain, its jump, a tree in its
# way, the forest's edges holding it in and the camera pulled in by a hill; broken content is
# logged and the game goes on.
#   player_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d` (p: player, c: camera)> <file>
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, math, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
p, c = d.get("player", {}), d.get("camera", {})
on_terrain = lambda: p["grounded"] and abs(p["feetHeight"] - p["terrainHeight"]) <= p["skinWidth"] + 1e-3
# At the terrain's border the height sample is coarser than the skin width.
near_terrain = lambda: p["grounded"] and abs(p["feetHeight"] - p["terrainHeight"]) < 0.1
ok = eval(sys.argv[2])
if not ok: print("   ", json.dumps({"player": p, "camera": c}))
sys.exit(0 if ok else 1)
PY
}
# timeline <file> <python list of extra entries>: Play at frame 120, then the given entries.
timeline() {
    python3 - "$1" "$2" <<'PY'
import json, sys
entries = [{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}] + eval(sys.argv[2])
json.dump(entries, open(sys.argv[1], "w"))
PY
}
# run <name> <frames> <content> <timeline entries>: a headless run with a snapshot at exit.
run() {
    local name="$1" frames="$2" dir="$3"
    timeline "$work/$name.input.json" "$4"
    "$bin" --headless --frames "$frames" --data-dir "$work/$name" --content "$dir" \
        --input "$work/$name.input.json" --log "$work/$name.log" --dump-state "$work/$name.json" \
        >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] || bad "$name: exit code $rc"
}
# variant <name> <python statements over the forest scene `s`, its trees `t` and the mouse template
# `m`>: a copy of the content with those changes.
variant() {
    mkdir -p "$work/$1"
    cp -r "$content/." "$work/$1/"
    python3 - "$work/$1" "$2" <<'PY'
import json, sys
root = sys.argv[1]
s = json.load(open(root + "/scenes/Forest.json"))
t = json.load(open(root + "/prefabs/forest/Trees.json"))
m = json.load(open(root + "/prefabs/player.json"))
def find(objs, name):
    for o in objs:
        if o.get("name") == name: return o
        r = find(o.get("children", []), name)
        if r: return r
exec(sys.argv[2])
json.dump(s, open(root + "/scenes/Forest.json", "w"))
json.dump(t, open(root + "/prefabs/forest/Trees.json", "w"))
json.dump(m, open(root + "/prefabs/player.json", "w"))
PY
}
speed=$(python3 -c "import json; m=json.load(open('$content/prefabs/player.json')); print([c for c in m['components'] if c['type']=='PlayerMove'][0]['fields']['moveSpeed'])")
spawn='(100, 60)'  # the outside spawn, facing +z along the path
W='{"frame": 300, "key": "W", "down": True}, {"frame": 420, "key": "W", "down": False}'
turn_jump="$W"', {"frame": 420, "key": "D", "down": True}, {"frame": 450, "key": "D", "down": False}, {"frame": 470, "tap": "Space"}'

# 1. W held for 2 s: forward by moveSpeed x 2 s, on the terrain, nothing else running.
run walk 440 "$content" "[$W]"
expect "walk: in the forest" 'd["scene"] == "Forest"' "$work/walk.json"
expect "walk: forward by moveSpeed x 2 s" \
    "abs(math.dist(p['position'][0::2], $spawn) - $speed * 2) < 0.05 * $speed * 2 and abs(p['position'][0] - 100) < 0.01" "$work/walk.json"
expect "walk: grounded on the terrain within the skin width" 'on_terrain()' "$work/walk.json"
expect "walk: the move command is current" 'p["currentCommand"] == "Move" and not p["commandExecuting"]' "$work/walk.json"

# 2. Then a turn and a jump, seen in the air and after landing.
run jump_up 480 "$content" "[$turn_jump]"
expect "jump: in the air, well above the terrain" \
    'not p["grounded"] and p["jumping"] and p["feetHeight"] - p["terrainHeight"] > 0.3' "$work/jump_up.json"
run jump_down 560 "$content" "[$turn_jump]"
expect "jump: landed on the terrain again" 'on_terrain() and not p["jumping"]' "$work/jump_down.json"
expect "jump: turned right by the held D" '20 < p["heading"] < 120' "$work/jump_down.json"

# 3. A tree in the way stops the mouse in front of its trunk.
variant tree 't["children"].append({"name": "InTheWay", "layer": "Tree",
    "position": [100, 2, 72], "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.8,
    "height": 10, "center": [0, 5, 0]}}]})'
run tree 440 "$work/tree" "[$W]"
expect "tree: stopped before the trunk" \
    'p["position"][2] < 72 - 0.8 - 0.29 and p["position"][2] > 68 and abs(p["position"][0] - 100) < 0.3' "$work/tree.json"
expect "tree: still on the terrain" 'on_terrain()' "$work/tree.json"

# 4. The camera: behind and above the mouse on open ground; pulled in by a mound of terrain\n#    behind the mouse.
expect "camera: behind and above, at its authored distance" \
    'c["position"][2] < p["position"][2] - 1 and c["position"][1] > p["position"][1] + 0.5 and abs(c["distance"] - c["offsetDistance"]) < 1e-3' "$work/walk.json"
variant hill 'find(s["objects"], "Environment")["children"].append({"name": "Mound", "layer": "Terrain",
    "position": [100, 2, 57], "scale": [4.8, 4.8, 4.8], "components": [{"type": "SphereCollider",
    "fields": {"radius": 0.5}}, {"type": "PrimitiveRenderer", "fields": {"shape": "Sphere",
    "color": [0.36, 0.52, 0.26, 1]}}]})'
run hill 200 "$work/hill" "[]"
expect "camera: a hill between camera and mouse pulls it in" \
    'c["distance"] < c["offsetDistance"] - 0.2' "$work/hill.json"

# 5. The forest's edges hold the mouse in: walking backwards from the spawn for 25 s reaches the
#    south edge at z = 0 and stops there on the terrain, in summer and in winter.
S='{"frame": 300, "key": "S", "down": True}'
run edge 1800 "$content" "[$S]"
expect "edge: stopped at the forest's south edge, on the terrain" \
    'near_terrain() and 0 < p["position"][2] < 1 and abs(p["position"][0] - 100) < 0.3' \
    "$work/edge.json"
variant winter 's = json.load(open(root + "/scenes/ForestWinter.json"))'
run winter_edge 1800 "$work/winter" "[$S]"
expect "edge: the winter forest holds the mouse in too" \
    'near_terrain() and 0 < p["position"][2] < 1' \
    "$work/winter_edge.json"

# 6. Broken content: the errors are logged and the game goes on.
variant nocontroller 'm["components"] = [x for x in m["components"] if x["type"] != "CharacterController"]'
run nocontroller 300 "$work/nocontroller" "[]"
check "$work/nocontroller.log" "Null ref: PlayerMove Start" "a template without its controller is reported"
check "$work/nocontroller.log" "exiting after 300 frames" "the game goes on without a controller"
variant nospawner 's["objects"] = [o for o in s["objects"] if o["name"] != "Spawners"]'
run nospawner 300 "$work/nospawner" "[]"
check "$work/nospawner.log" "GameplaySceneStarter: the scene has no active PlayerSpawner" "a scene without a player spawner is reported"
check "$work/nospawner.log" "exiting after 300 frames" "the game goes on without a player"
expect "no player without a spawner" '"player" not in d and d["scene"] == "Forest"' "$work/nospawner.json"

exit $fail
