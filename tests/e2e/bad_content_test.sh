#!/usr/bin/env bash
# Plays a copy of the real content with bad authored values planted: each is one logged error
# naming the file, the object and the field, the value is left at its default, and the game
# starts, plays from the menu into the forest and walks the mouse without an exception.
#   bad_content_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"

# plant <folder> <python statements over `load(path)` / `save(path, doc)` / `first(doc, key)`>: a
# copy of the content with those changes.
plant() {
    mkdir -p "$1"
    cp -r "$content/." "$1/"
    python3 - "$1" "$2" <<'PY'
import json, sys
root = sys.argv[1]
load = lambda p: json.load(open(root + "/" + p, encoding="utf-8"))
save = lambda p, d: json.dump(d, open(root + "/" + p, "w", encoding="utf-8"), ensure_ascii=False)
def first(node, key):
    """The first object (depth first) that holds `key`."""
    if isinstance(node, dict):
        if key in node: return node
        node = list(node.values())
    if isinstance(node, list):
        for n in node:
            r = first(n, key)
            if r is not None: return r
exec(sys.argv[2])
PY
}
# play <name> <content>: Play at frame 120, W held from frame 300 to 420, a snapshot at exit.
play() {
    printf '[{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"},
      {"frame": 300, "key": "W", "down": true}, {"frame": 420, "key": "W", "down": false}]' \
        >"$work/$1.input.json"
    "$bin" --headless --frames 440 --data-dir "$work/$1" --content "$2" \
        --input "$work/$1.input.json" --log "$work/$1.log" --dump-state "$work/$1.json" \
        >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] && ok "$1: exit code 0" || bad "$1: exit code $rc"
    check "$work/$1.log" "Brambleton exiting after 440 frames." "$1: every frame ran"
    absent "$work/$1.log" "[Exception]" "$1: no exception"
    absent "$work/$1.log" "bad_alloc" "$1: no allocation failure"
    if python3 - "$work/$1.json" <<'PY'; then ok "$1: the mouse walked in the forest"; else bad "$1: the mouse walked in the forest"; fi
import json, math, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
p = d.get("player", {})
sys.exit(0 if d["scene"] == "Forest" and math.dist(p["position"][0::2], (100, 60)) > 1 else 1)
PY
}

# 1. Counts, sizes, a timestep, speeds and a clip length out of range.
plant "$work/values" '
g = load("prefabs/forest/Ground.json")
t = first(g, "grassDensity"); t["resolution"] = 46341; t["size"] = [0, 20, 200]
save("prefabs/forest/Ground.json", g)
sp = load("prefabs/ForestSpawners.json"); first(sp, "maxItemsCount")["maxItemsCount"] = 2000000000
save("prefabs/ForestSpawners.json", sp)
cr = load("prefabs/creatures/ForestCreatures.json"); first(cr, "maxAiCount")["maxAiCount"] = -3
first(cr, "aiType")["aiType"] = 3
save("prefabs/creatures/ForestCreatures.json", cr)
m = load("scenes/Menu.json"); first(m, "maxCount")["maxCount"] = -5
first(m, "_patrolSpeed")["_patrolSpeed"] = 1e308
first(m, "_patrolSpeed")["prefabs"] = []
save("scenes/Menu.json", m)
pr = load("project.json"); pr["fixedTimestep"] = 1e-12; save("project.json", pr)
c = load("animations/mouse/idle.json"); c["length"] = 1e308; save("animations/mouse/idle.json", c)
'
play values "$work/values"
log="$work/values.log"
check "$log" "component 'Terrain' field 'resolution' (int): 46341 is outside 2 .. 4097; left at its default" \
    "values: the drawn terrain's resolution"
check "$log" "component 'Terrain' field 'size' (vec3): 0 is outside 0.001 .. 100000; left at its default" \
    "values: the drawn terrain's size"
check "$log" "'maxItemsCount' (list<ItemSpawnConfig>): 2000000000 is outside 0 .. 1000; left at its default" \
    "values: an item spawner's count"
check "$log" "'maxAiCount' (list<AIBalance>): -3 is outside 0 .. 200; left at its default" \
    "values: a creature spawner's cap"
check "$log" "scenes/Menu.json: HolesManager 'HolesManager': storage record 'Corn' has a negative maxCount -5; 0 is used." \
    "values: a storage's count"
check "$log" "component 'EnemyArchetype' field '_patrolSpeed' (float): 1e+308 is not a finite number; left at its default" \
    "values: a creature's speed"
check "$log" "'aiType' (list<AIBalance>): 3 is not one creature type; left at its default" \
    "values: an unknown creature type"
check "$log" "scenes/Menu.json: object 'Managers/NpcManager/Squirrel': EnemyArchetype for Squirrel has no prefab template" \
    "values: an archetype without a template"
check "$log" "project.json: 'fixedTimestep' 1e-12 is not a number of seconds in 0.001 .. 0.1; the fixed step stays 0.02" \
    "values: the fixed timestep"
check "$log" "Animation clip 'animations/mouse/idle.json' could not be loaded: \"length\" must be a finite number above 0" \
    "values: a clip's length"
for file in prefabs/forest/Ground.json prefabs/ForestSpawners.json prefabs/creatures/ForestCreatures.json scenes/Menu.json; do
    check "$log" "$file: object '" "values: the errors name $file"
done

# 2. Wrong-typed layers in the project file: one error naming it, each unknown layer name once per
#    file instead of once per object.
plant "$work/layers" 'pr = load("project.json"); pr["layers"] = list(pr["layers"].items()); save("project.json", pr)'
printf '[{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}]' >"$work/play.json"
"$bin" --headless --frames 300 --data-dir "$work/layers_data" --content "$work/layers" \
    --input "$work/play.json" --dump-state "$work/layers.json" --log "$work/layers.log" >/dev/null 2>&1
check "$work/layers.log" "project.json: 'layers' must be an object of layer numbers to names, not array" \
    "layers: the project file's error names it"
# The forest's 22 rocks are one prefab placed 22 times, on one layer.
errors=$(grep -c "prefabs/forest/Rock.json: object .*unknown layer" "$work/layers.log")
[[ $errors -eq 1 ]] \
    && ok "layers: the unknown layer of a prefab placed 22 times is named once" \
    || bad "layers: $errors unknown-layer errors for the forest's rock prefab"
check "$work/layers.json" '"scene": "Forest"' "layers: Play still started the game"
check "$work/layers.log" "Brambleton exiting after 300 frames." "layers: every frame ran"

exit $fail
