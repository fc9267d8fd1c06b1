#!/usr/bin/env bash
# What the player hears and sees at the sharp moments, over the real content: the mouse's bites
# (V) sound on the mouse, the creatures' attacks and deaths sound on the creatures, and a spouse
# fighting beside the mouse bites with the mouse's sounds on her own source; walking through a
# golden cheese rings its chime and bursts its sparkle; a bad mushroom eaten (R) puffs its cloud
# and retches. The snapshot's "effects" section counts every clip started, by source object, and
# every particle effect started, by object.
#   feedback_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d` (s: sounds by source, fx:
# particles; heard(part, sources) counts the clips containing `part` on those sources, every
# source when none are named)> <name>
expect() {
    if python3 - "$work/$3.json" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
s, fx = d["effects"]["sounds"], d["effects"]["particles"]
def heard(part, sources=None):
    return sum(n for src, clips in s.items() if sources is None or src in sources
               for clip, n in clips.items() if part in clip)
ok = eval("(" + sys.argv[2] + ")")
if not ok: print("   ", json.dumps({"effects": d["effects"], "player": d.get("player")}))
sys.exit(0 if ok else 1)
PY
}
# variant <name> <python statements over the menu `menu`, the spawn points `spawns` and the forest
# habitats `habitats`, with `walk` and `fields` to reach objects and components>
variant() {
    mkdir -p "$work/$1"
    cp -r "$content/." "$work/$1/"
    python3 - "$work/$1" "$2" <<'PY'
import json, sys
root = sys.argv[1]
files = {"menu": "/scenes/Menu.json", "spawns": "/prefabs/forest/SpawnPoints.json",
         "habitats": "/prefabs/creatures/ForestCreatures.json"}
docs = {k: json.load(open(root + f)) for k, f in files.items()}
menu, spawns, habitats = docs["menu"], docs["spawns"], docs["habitats"]
def walk(objs):
    for o in objs:
        yield o
        yield from walk(o.get("children", []))
def fields(objs, kind):
    for o in walk(objs):
        for c in o.get("components", []):
            if c["type"] == kind: yield c.setdefault("fields", {})
def spawn_at(position, yaw=0):
    o = next(o for o in walk([spawns]) if o.get("name") == "PlayerSpawn_Outside")
    o["position"], o["rotation"] = position, [0, yaw, 0]
exec(sys.argv[2])
for k, f in files.items(): json.dump(docs[k], open(root + f, "w"))
PY
}
# save <name> <family module as JSON>: a saved game at level 15 with that family.
save() {
    mkdir -p "$work/$1.data"
    python3 - "$work/$1.data/SaveData.json" "$2" <<'PY'
import json, sys
d = {"saveVersion": 4, "appVersion": "0.1.0", "modules": {
    "PlayerManager": {"levelingData": {"curLevel": 15, "curExp": 5.0, "maxExp": 150.0}},
    "ServiceManager": {"totalPlayTimeSeconds": 60.0},
    "FamilyManager": json.loads(sys.argv[2])}}
open(sys.argv[1], "wb").write(json.dumps(d).encode("utf-8"))
PY
}
# run <name> <frames> <timeline entries after Play>: the copy <name>, data folder <name>.data.
run() {
    python3 - "$work/$1.input.json" "$3" <<'PY'
import json, sys
entries = [{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}] + eval(sys.argv[2])
json.dump(entries, open(sys.argv[1], "w"))
PY
    "$bin" --headless --frames "$2" --data-dir "$work/$1.data" --content "$work/$1" \
        --input "$work/$1.input.json" --log "$work/$1.log" --dump-state "$work/$1.json" \
        >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] && ok "$1: exit code 0" || bad "$1: exit code $rc"
    absent "$work/$1.log" "[Error]" "$1: no errors"
}

# 1. A fight beside the spouse: every forest creature lives around the mouse and attacks on sight,
#    weakly, and dies of a few bites.
variant fight '
for f in fields(menu["objects"], "NpcManager"): f["_hitPowerLevelMod"] = 0
for f in fields(menu["objects"], "EnemyArchetype"): f["_isAlwaysAggressive"] = True
for f in fields(menu["objects"], "EnemyScheme"): f["_baseHitPower"], f["_baseHealth"] = 2, 300
thicket = [o["position"] for o in next(o for o in walk([habitats]) if o.get("name") == "Thicket")["children"]]
for h in next(o for o in walk([habitats]) if o.get("name") == "Habitats")["children"]:
    for z, at in zip(h["children"], thicket): z["position"] = at
spawn_at([72, 4, 74])'
save fight '{"haveWife": true, "curFamilySatiety": 300}'
bites=$(python3 -c 'print(", ".join("{\"frame\": %d, \"tap\": \"V\"}" % f for f in range(700, 1500, 20)))')
run fight 1500 "[$bites]"
expect "fight: the mouse's bites sound on the mouse" 'heard("sounds/bite_", ["PlayerMouse"]) >= 5' fight
expect "fight: the creatures' attacks sound on the creatures, in their own voices" \
    'heard("sounds/attack_") >= 1 and heard("sounds/attack_", ["PlayerMouse", "OneShot"]) == 0' fight
expect "fight: the killed creatures' deaths sound" \
    'heard("sounds/creature_die_") >= 1 and d["progress"]["exp"] + d["progress"]["level"] > 15' fight
expect "fight: the spouse bites with the mouse's sounds on her own source" \
    'heard("sounds/bite_") > heard("sounds/bite_", ["PlayerMouse"])' fight

# 2. The forest's first golden cheese lies 3 m ahead of the mouse, which walks 6 m through it.
variant cheese 'spawn_at([13.22, 4.5, 56.6])'
run cheese 300 "[{'frame': 200, 'key': 'W', 'down': True}, {'frame': 260, 'key': 'W', 'down': False}]"
expect "cheese: one chime on the mouse and one sparkle" \
    'heard("sounds/gold_cheese", ["OneShot"]) == 1 and heard("sounds/gold_cheese") == 1 and fx.get("GoldCollect") == 1 and d["progress"]["exp"] == 10' cheese

# 3. The forest's bad mushroom lies at the mouse's nose; the mouse eats it.
variant poison 'spawn_at([95, 2.6, 73.5])'
run poison 400 "[{'frame': 200, 'tap': 'R'}]"
expect "poison: one cloud and one retch, and the mouse is hurt" \
    'fx.get("Poison") == 1 and heard("sounds/poison", ["Poison"]) == 1 and heard("sounds/poison") == 1 and d["player"]["health"] < d["player"]["maxHealth"]' poison
# Walking about without eating anything bad shows and sounds none of it.
expect "cheese: no cloud, no retch" 'fx.get("Poison") is None and heard("sounds/poison") == 0' cheese

exit $fail
