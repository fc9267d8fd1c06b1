#!/usr/bin/env bash
# The panels over the forest seen from outside: creature cards and item icons over the real
# forest in English and Russian, nothing shown for targets off the screen or behind the camera;
# a fight: the mouse's target shows its full card at full opacity, the others their short face,
# dimmed unless they fight too, and dead creatures hold no panel; the carried branch and a bad
# mushroom show none, the berry being eaten shows its bar emptying at the mouse's mouth.
#   panels_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d` (w: worldPanels, panels: its
# panels, npc / items: the creature and item panels)> <file>
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
w = d.get("worldPanels", {})
panels = w.get("panels", [])
npc = [p for p in panels if p["kind"] == "NpcPanel"]
items = [p for p in panels if p["kind"] == "ItemPanel"]
spawned = d.get("creatures", {}).get("spawned", [])
on_screen = lambda p: 0 <= p["screen"][0] <= 1280 and 0 <= p["screen"][1] <= 720
ok = eval(sys.argv[2])
if not ok: print("   ", json.dumps({"panels": panels, "player": d.get("player"), "eater": d.get("eater"), "picker": d.get("picker")}))
sys.exit(0 if ok else 1)
PY
}
# variant <name> <python statements over the menu `menu`, the placed items `items`, the spawn
# points `spawns` and the habitats `habitats`>: a copy of the content with those changes.
variant() {
    mkdir -p "$work/$1"
    cp -r "$content/." "$work/$1/"
    python3 - "$work/$1" "$2" <<'PY'
import copy, json, sys
root = sys.argv[1]
files = {"menu": "scenes/Menu.json", "items": "prefabs/ForestProvisions.json",
         "spawns": "prefabs/forest/SpawnPoints.json", "habitats": "prefabs/creatures/ForestCreatures.json"}
data = {k: json.load(open(root + "/" + f)) for k, f in files.items()}
menu, items, spawns, habitats = data["menu"], data["items"], data["spawns"], data["habitats"]
def walk(objs):
    for o in objs:
        yield o
        yield from walk(o.get("children", []))
def find(objs, name): return next(o for o in walk(objs) if o.get("name") == name)
def fields(objs, kind):
    for o in walk(objs):
        for c in o.get("components", []):
            if c["type"] == kind: yield c.setdefault("fields", {})
exec(sys.argv[2])
for k, f in files.items(): json.dump(data[k], open(root + "/" + f, "w"))
PY
}
# run <name> <frames> <content> <timeline entries after Play> [env assignments]
run() {
    python3 - "$work/$1.input.json" "$4" <<'PY'
import json, sys
entries = [{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}] + eval(sys.argv[2])
json.dump(entries, open(sys.argv[1], "w"))
PY
    env ${5:+-u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=$5} \
        "$bin" --headless --frames "$2" --data-dir "$work/$1.data" --content "$3" \
        --input "$work/$1.input.json" --log "$work/$1.log" --dump-state "$work/$1.json" \
        >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] || bad "$1: exit code $rc"
    if grep -qE "^\[(Error|Exception)\]" "$work/$1.log"; then bad "$1: errors in the log"; fi
}

# 1. The real forest, in English and in Russian.
run forest 600 "$content" "[]"
expect "forest: every spawned creature and the placed and spawned items are registered" \
    'sum(t["kind"] == "NpcPanel" for t in w["targets"]) == len(spawned) and sum(t["kind"] == "ItemPanel" for t in w["targets"]) >= 20' \
    "$work/forest.json"
expect "forest: creature cards and item icons are shown" \
    'any(p["shown"] and p["alpha"] > 0.3 for p in npc) and sum(p["shown"] and p["alpha"] > 0.3 and bool(p["content"]["icon"]) for p in items) >= 3' \
    "$work/forest.json"
expect "forest: the squirrel's card names it and gives its level" \
    'any(p["content"]["name"] == "Squirrel" and p["content"]["level"].isdigit() and p["content"]["icon"].endswith("npc_squirrel.png") for p in npc)' \
    "$work/forest.json"
expect "forest: a panel off the screen or behind the camera has no alpha" \
    'all(p["alpha"] == 0 for p in panels if not on_screen(p)) and any(not on_screen(p) for p in panels)' \
    "$work/forest.json"
run russian 600 "$content" "[]" ru_RU.UTF-8
expect "russian: the squirrel's card reads Белка" 'any(p["content"]["name"] == "Белка" for p in npc)' "$work/russian.json"

# 2. A fight around the spawn: every kind aggressive, weak, at the spawn's thicket.
fight='
for f in fields(menu["objects"], "NpcManager"): f["_hitPowerLevelMod"] = 0
for f in fields(menu["objects"], "EnemyArchetype"): f["_isAlwaysAggressive"] = True
for f in fields(menu["objects"], "EnemyScheme"): f["_baseHitPower"], f["_baseHealth"] = 4, HEALTH
thicket = [o["position"] for o in find([habitats], "Thicket")["children"]]
for h in find([habitats], "Habitats")["children"]:
    for z, at in zip(h["children"], thicket): z["position"] = at
find([spawns], "PlayerSpawn_Outside")["position"] = [72, 4, 74]'
variant fight "${fight/HEALTH/100000}"
bites=$(python3 -c 'print(", ".join("{\"frame\": %d, \"tap\": \"V\"}" % f for f in range(700, 1500, 20)))')
run fight 1500 "$work/fight" "[$bites]"
expect "fight: the mouse fights" 'd["player"]["inCombat"]' "$work/fight.json"
expect "fight: the priority target shows its full card at full opacity" \
    'any(p["content"]["fightInfo"] for p in npc) and all(p["face"] == "full" and p["alpha"] == 1 for p in npc if p["content"]["fightInfo"] and p["shown"])' \
    "$work/fight.json"
expect "fight: the others show the short face, dimmed to 0.5 unless they fight too" \
    'all(p["face"] in ("short", "none") and (p["content"]["inCombat"] or p["alpha"] <= 0.5 + 1e-4) for p in npc if not p["content"]["fightInfo"])' \
    "$work/fight.json"
variant bitten "${fight/HEALTH/100}"
run bitten 1500 "$work/bitten" "[$bites]"
expect "bitten: creatures died, and only the living hold registrations and panels" \
    '(d["progress"]["exp"] > 0 or d["progress"]["level"] > 1) and sum(t["kind"] == "NpcPanel" for t in w["targets"]) == len(spawned) and len(npc) <= len(spawned)' \
    "$work/bitten.json"

# 3. Items: the carried branch and a bad mushroom show nothing; the berry being eaten shows its bar.
pick='{"frame": 300, "key": "W", "down": True}, {"frame": 335, "key": "W", "down": False}, {"frame": 370, "tap": "E"}'
variant items '
berry = find([items], "Berry_1")
berry["position"] = [100.4, 2.15, 68.1]
bad = copy.deepcopy(berry)
bad["name"], bad["position"] = "BadMushroom", [101, 2.15, 66]
for c in bad["components"]:
    if "m_type" in c.get("fields", {}): c["fields"]["m_type"] = 64
items["children"].append(bad)
for f in fields(menu["objects"], "UIManager"):
    for r in f["itemUiInfoList"]:
        if r["id"] == 64: r["sprite"] = "ui/sprites/item_mushroomgood.png"'
run carried 460 "$work/items" "[$pick]"
expect "carried: the mouse carries the branch and it holds no shown panel" \
    'd["picker"]["carrying"] == "Branch_0" and not any(p["target"] == "Branch_0" and p["shown"] for p in items)' \
    "$work/carried.json"
expect "a bad mushroom in view is registered and holds no panel" \
    'any(t["target"] == "BadMushroom" for t in w["targets"]) and not any(p["target"] == "BadMushroom" for p in items)' \
    "$work/carried.json"
eat="[$pick, {'frame': 380, 'key': 'W', 'down': True}, {'frame': 420, 'key': 'W', 'down': False}, {'frame': 440, 'tap': 'R'}]"
for f in 450 475; do
    run "eating$f" "$f" "$work/items" "$eat"
done
expect "eating: the berry's panel shows its bar at the mouse's mouth" \
    'd["eater"]["eatingFood"] == "Berry_1" and any(p["target"] == "Berry_1" and p["shown"] and p["content"]["eatBar"] and sum((a - b) ** 2 for a, b in zip(p["content"]["at"], d["player"]["position"])) < 1.0 for p in items)' \
    "$work/eating450.json"
python3 - "$work/eating450.json" "$work/eating475.json" <<'PY' && ok "eating: the bar empties as the eating goes on" || bad "eating: the bar empties as the eating goes on"
import json, sys
left = []
for f in sys.argv[1:]:
    d = json.load(open(f, encoding="utf-8"))
    p = [p for p in d["worldPanels"]["panels"] if p["target"] == "Berry_1"]
    left.append(p[0]["content"]["eatLeft"] if p else None)
print("    eat bar left:", left)
sys.exit(0 if None not in left and 1 > left[0] > left[1] else 1)
PY

# 4. Bad authored panels: the creature template points at the item panel, the pond's marker has a
#    negative range, the hole has no tags. Each fault is named once with its file and field; the
#    creatures show nothing, the marker keeps its default range, no entrance is marked, the rest
#    goes on.
mkdir -p "$work/broken"
cp -r "$content/." "$work/broken/"
python3 - "$work/broken" <<'PY'
import json, sys
root = sys.argv[1]
panels = json.load(open(root + "/prefabs/WorldPanels.json"))
for c in panels["components"]:
    if c["type"] == "SimpleExternalPanelsSource": c["fields"]["npcPanelTemplate"] = "./Templates/ItemPanel"
json.dump(panels, open(root + "/prefabs/WorldPanels.json", "w"))
pond = json.load(open(root + "/prefabs/forest/Pond.json"))
marker = next(o for o in pond["children"] if o["name"] == "WaterMarker")
marker["components"][0]["fields"]["VisibilityRange"] = -5
json.dump(pond, open(root + "/prefabs/forest/Pond.json", "w"))
hole = json.load(open(root + "/prefabs/ForestHole.json"))
hole.pop("tag", None)
json.dump(hole, open(root + "/prefabs/ForestHole.json", "w"))
PY
echo '[{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}]' > "$work/broken.input.json"
"$bin" --headless --frames 600 --data-dir "$work/broken.data" --content "$work/broken" \
    --input "$work/broken.input.json" --log "$work/broken.log" --dump-state "$work/broken.json" \
    >/dev/null 2>&1 || bad "broken: exit code $?"
[[ $(grep -c "'npcPanelTemplate' holds no NpcPanel" "$work/broken.log") == 1 ]] &&
    ok "broken: the wrong template is named once" || bad "broken: the wrong template is named once"
check "$work/broken.log" "prefabs/WorldPanels.json" "broken: the template's error names its file"
[[ $(grep -c "prefabs/forest/Pond.json.*'VisibilityRange'" "$work/broken.log") == 1 ]] &&
    ok "broken: the negative range is named once with its file" || bad "broken: the negative range is named once with its file"
check "$work/broken.log" "exiting after 600 frames" "broken: the game goes on"
expect "broken: no creature panels, item icons as ever, no entrance marked, the marker at its default range" \
    'not npc and len(items) > 3 and not any(t["kind"] in ("NpcPanel", "HoleEnterPanel") for t in w["targets"]) and any(t["target"] == "WaterMarker" and not t["hasPanel"] for t in w["targets"])' \
    "$work/broken.json"

exit $fail
