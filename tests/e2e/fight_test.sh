#!/usr/bin/env bash
# The mouse's fight seen from outside. Every creature of the forest lives around the mouse's
# spawn and attacks on sight: a mouse standing still loses health in whole strikes and stays in
# combat; strong strikes kill it, it comes back at the main home exit with 40 percent of its
# health and the game goes on; weak creatures die from its bites (V) and give it experience.
#   fight_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d` (p: player)> <file>
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, math, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
p, s = d.get("player", {}), d.get("creatures", {}).get("spawned", [])
ok = eval(sys.argv[2])
if not ok: print("   ", json.dumps({"player": p, "creatures": s, "progress": d.get("progress")}))
sys.exit(0 if ok else 1)
PY
}
# variant <name> <hit power> <creature health>: every habitat's zones around the mouse's spawn,
# every kind aggressive on sight with that hit power (at every level) and health.
variant() {
    mkdir -p "$work/$1"
    cp -r "$content/." "$work/$1/"
    python3 - "$work/$1" "$2" "$3" <<'PY'
import json, sys
root, power, health = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
menu = json.load(open(root + "/scenes/Menu.json"))
spawns = json.load(open(root + "/prefabs/forest/SpawnPoints.json"))
habitats = json.load(open(root + "/prefabs/creatures/ForestCreatures.json"))
def walk(objs):
    for o in objs:
        yield o
        yield from walk(o.get("children", []))
def fields(objs, kind):
    for o in walk(objs):
        for c in o.get("components", []):
            if c["type"] == kind: yield c.setdefault("fields", {})
for f in fields(menu["objects"], "NpcManager"): f["_hitPowerLevelMod"] = 0
for f in fields(menu["objects"], "EnemyArchetype"): f["_isAlwaysAggressive"] = True
for f in fields(menu["objects"], "EnemyScheme"): f["_baseHitPower"], f["_baseHealth"] = power, health
thicket = [o["position"] for o in next(o for o in walk([habitats]) if o.get("name") == "Thicket")["children"]]
for h in next(o for o in walk([habitats]) if o.get("name") == "Habitats")["children"]:
    for z, at in zip(h["children"], thicket): z["position"] = at
next(o for o in walk([spawns]) if o.get("name") == "PlayerSpawn_Outside")["position"] = [72, 4, 74]
json.dump(menu, open(root + "/scenes/Menu.json", "w"))
json.dump(spawns, open(root + "/prefabs/forest/SpawnPoints.json", "w"))
json.dump(habitats, open(root + "/prefabs/creatures/ForestCreatures.json", "w"))
PY
}
# run <name> <frames> <timeline entries after Play>: a headless run with a snapshot at exit.
run() {
    python3 - "$work/$1.input.json" "$3" <<'PY'
import json, sys
entries = [{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}] + eval(sys.argv[2])
json.dump(entries, open(sys.argv[1], "w"))
PY
    "$bin" --headless --frames "$2" --data-dir "$work/$1.data" --content "$work/$1" \
        --input "$work/$1.input.json" --log "$work/$1.log" --dump-state "$work/$1.json" \
        >/dev/null 2>&1 || bad "$1: exit code $?"
}

variant attacked 4 100000
run attacked 1500 "[]"
expect "attacked: the still mouse is in combat and alive" 'p["inCombat"] and p["alive"]' "$work/attacked.json"
expect "attacked: it lost health in whole strikes of 4" \
    'p["health"] < p["maxHealth"] and abs((p["maxHealth"] - p["health"]) / 4 - round((p["maxHealth"] - p["health"]) / 4)) < 1e-3' \
    "$work/attacked.json"
absent "$work/attacked.log" "[Error]" "attacked: no errors"

variant killed 1000 100000
run killed 1700 "[]"
check "$work/killed.log" "PlayerSpawner: the player died and is back at the main home exit." "killed: the mouse died and came back"
expect "killed: alive again with at least 40 percent" \
    'p["alive"] and p["health"] >= 0.4 * p["maxHealth"] - 1e-3' "$work/killed.json"
check "$work/killed.log" "exiting after 1700 frames" "killed: the game goes on"

variant bitten 5 100
run bitten 1500 "[$(python3 -c 'print(", ".join("{\"frame\": %d, \"tap\": \"V\"}" % f for f in range(700, 1500, 20)))')]"
expect "bitten: the mouse's bites killed creatures for their experience" \
    'd["progress"]["exp"] > 0 or d["progress"]["level"] > 1' "$work/bitten.json"
absent "$work/bitten.log" "[Error]" "bitten: no errors"

exit $fail
