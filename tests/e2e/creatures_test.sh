#!/usr/bin/env bash
# The forest's creatures seen from outside: after the warm-up the population follows the balance
# row of the mouse's level (1, and 15 in a variant) and every creature stands on the ground of the
# forest and on its navigation mesh; broken creature content is named in the log and the game
# goes on.
#   creatures_test.sh <brambleton binary> <content folder>
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
c = d.get("creatures", {})
s = c.get("spawned", [])
corpses = d.get("corpses", {})
ok = eval(sys.argv[2])
if not ok: print("   ", json.dumps(c))
sys.exit(0 if ok else 1)
PY
}
echo '[{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}]' >"$work/input.json"
run() {
    "$bin" --headless --frames "$2" --data-dir "$work/$1" --content "$3" --input "${4:-$work/input.json}" \
        --log "$work/$1.log" --dump-state "$work/$1.json" >/dev/null 2>&1 || bad "$1: exit code $?"
}
variant() {
    mkdir -p "$work/$1"
    cp -r "$content/." "$work/$1/"
    python3 - "$work/$1" "$2" <<'PY'
import json, sys
root = sys.argv[1]
menu = json.load(open(root + "/scenes/Menu.json"))
habitats = json.load(open(root + "/prefabs/creatures/ForestCreatures.json"))
def find(objs, name):
    for o in objs:
        if o.get("name") == name: return o
        f = find(o.get("children", []), name)
        if f: return f
exec(sys.argv[2])
json.dump(menu, open(root + "/scenes/Menu.json", "w"))
json.dump(habitats, open(root + "/prefabs/creatures/ForestCreatures.json", "w"))
PY
}

run forest 900 "$content"
expect "the warm-up fills the level-1 row" 'c["warmupCompleted"] and len(s) == 5' "$work/forest.json"
expect "only the kinds of the level-1 row" \
    'all(x["kind"] in ("Squirrel", "Mouse", "Spider", "Hornet") for x in s)' "$work/forest.json"
expect "creatures stand inside the forest at its ground" \
    'all(0 < x["position"][0] < 200 and 0 < x["position"][2] < 200 and 1 < x["position"][1] < 12 for x in s)' \
    "$work/forest.json"
expect "levels of a level-1 mouse with full health" \
    'all(x["level"] in (1, 2) and x["health"] == x["maxHealth"] for x in s)' "$work/forest.json"
expect "creatures stand on the navigation mesh" \
    'all(0 <= x["navMeshDistance"] < 0.3 for x in s)' "$work/forest.json"
expect "every creature object is out or pooled, none made twice" \
    'c["created"] == len(s) + c["pooled"]' "$work/forest.json"
expect "no corpse without a death" 'corpses["plain"] == 0 and corpses["edible"] == []' \
    "$work/forest.json"
absent "$work/forest.log" "[Error]" "the forest's creatures log no error"

variant veteran 'def holder(objs):
    for o in objs:
        for c in o.get("components", []):
            if c["type"] == "PlayerManager": return c
        f = holder(o.get("children", []))
        if f: return f
holder(menu["objects"])["fields"]["levelingData"]["curLevel"] = 15'
run veteran 900 "$work/veteran"
expect "a level-15 mouse meets the six of its row" \
    'c["warmupCompleted"] and len(s) == 6 and all(x["kind"] in
     ("Squirrel", "Mouse", "Spider", "Hornet", "Snake", "Weasel") for x in s)' "$work/veteran.json"
expect "at levels 12 to 18 on the navigation mesh" \
    'all(12 <= x["level"] <= 18 and 0 <= x["navMeshDistance"] < 0.3 for x in s)' \
    "$work/veteran.json"

variant broken 'find(menu["objects"], "Spider")["children"] = []
find(habitats["children"], "Glade")["children"] = []'
run broken 900 "$work/broken"
check "$work/broken.log" "NpcManager: Simple scheme is not assigned for Spider." "an archetype without schemes is named"
check "$work/broken.log" 'AISpawner: habitat "Glade" has no grounded zones' "a habitat without zones is named"
check "$work/broken.log" "exiting after 900 frames" "the game goes on"
expect "the other kinds still come" 'len(s) == 5 and all(x["kind"] != "Spider" for x in s)' "$work/broken.json"

# Frail, peaceful squirrels and spiders around the mouse's start, refilled at once: the mouse
# strikes (V) every half second.
variant hunt 'f = habitats["components"][0]["fields"]
f["aiBalances"] = [{"minPlayerLevel": 1, "maxPlayerLevel": 100, "maxAiCount": 3,
                    "aiAllocations": [{"aiType": 1, "priority": 1}, {"aiType": 4, "priority": 1}]}]
f["_minAiCountPerc"] = 100
for i, h in enumerate(find(habitats["children"], "Habitats")["children"]):
    for j, z in enumerate(h["children"]):
        z["position"] = [98.5 + 0.6 * i, 2.3, 62.0 + 0.5 * j]
        z["components"][0].setdefault("fields", {})["radius"] = 1.0
def tune(objs):
    for o in objs:
        for c in o.get("components", []):
            if c["type"] == "NpcManager":
                c["fields"]["_spawnPointStanTime"] = 1
                for r in c["fields"]["_aggroRanges"]: r["aggroModifier"] = 0
            if c["type"] == "EnemyScheme":
                c["fields"]["_baseHealth"] = 1
                c["fields"]["_baseHitPower"] = 1
        tune(o.get("children", []))
tune(menu["objects"])'
python3 - "$work/hunt_input.json" <<'PY'
import json, sys
steps = [{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}]
for f in range(300, 2400, 30):
    steps += [{"frame": f, "key": "V", "down": True}, {"frame": f + 2, "key": "V", "down": False}]
json.dump(steps, open(sys.argv[1], "w"))
PY
run hunt 2500 "$work/hunt" "$work/hunt_input.json"
expect "the struck creatures died into corpses" \
    'corpses["plain"] + len(corpses["edible"]) >= 2' "$work/hunt.json"
expect "squirrels leave food, spiders a plain corpse" \
    'all(k == "Squirrel" for k in corpses["edible"])' "$work/hunt.json"
expect "the dead came back from the pool" \
    'len(s) == 3 and c["created"] <= 3 + c["pooled"] and c["created"] < 3 + corpses["plain"] + len(corpses["edible"])' \
    "$work/hunt.json"
absent "$work/hunt.log" "death animation fallback timeout" "each death ends with its animation"

exit $fail
