#!/usr/bin/env bash
# The panels over the forest's places seen from outside: a thirsty mouse sees the pond's marker
# from across the forest and loses it within 3 m, a watered one only within 30 m; the nearest
# hole entrance is marked outdoors, not in a hole room and not while the mouse stands in it; a
# window that stops the game clock freezes every panel; after the way to the cottage only the
# cottage's targets are registered.
#   panels_places_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d` (w: worldPanels, panel(kind):
# the attached panels of a kind, target(kind): its registered targets)> <file>
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
w = d.get("worldPanels", {})
panel = lambda kind: [p for p in w.get("panels", []) if p["kind"] == kind]
target = lambda kind: [t for t in w.get("targets", []) if t["kind"] == kind]
ok = eval(sys.argv[2])
if not ok: print("   ", json.dumps({"panels": w.get("panels"), "targets": [t for t in w.get("targets", []) if t["kind"] not in ("ItemPanel",)], "player": d.get("player"), "location": d.get("location"), "scene": d.get("scene")}))
sys.exit(0 if ok else 1)
PY
}
# spawned_at <name> <position> <location>: the content with the mouse's forest spawn moved.
spawned_at() {
    mkdir -p "$work/$1"
    cp -r "$content/." "$work/$1/"
    python3 - "$work/$1" "$2" "$3" <<'PY'
import json, sys
root, at, loc = sys.argv[1], json.loads(sys.argv[2]), int(sys.argv[3])
spawns = json.load(open(root + "/prefabs/forest/SpawnPoints.json"))
next(o for o in spawns["children"] if o["name"] == "PlayerSpawn_Outside")["position"] = at
json.dump(spawns, open(root + "/prefabs/forest/SpawnPoints.json", "w"))
forest = json.load(open(root + "/scenes/Forest.json"))
def walk(objs):
    for o in objs:
        yield o
        yield from walk(o.get("children", []))
for o in walk(forest["objects"]):
    for c in o.get("components", []):
        if c["type"] == "PlayerSpawner": c["fields"]["outsideLoc"] = loc
json.dump(forest, open(root + "/scenes/Forest.json", "w"))
PY
}
# run <name> <frames> <content> <timeline entries after Play> [hydration [family module]]
run() {
    python3 - "$work/$1.input.json" "$4" <<'PY'
import json, sys
entries = [{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}] + eval(sys.argv[2])
json.dump(entries, open(sys.argv[1], "w"))
PY
    mkdir -p "$work/$1.data"
    if [[ -n "${5:-}" ]]; then
        python3 - "$work/$1.data/SaveData.json" "$5" ${6:+"$6"} <<'PY'
import json, sys
m = {"PlayerManager": {"levelingData": {"curLevel": 15, "curExp": 5.0, "maxExp": 150.0},
                       "curHydration": float(sys.argv[2])}}
if len(sys.argv) > 3: m["FamilyManager"] = json.loads(sys.argv[3])
d = {"saveVersion": 4, "appVersion": "0.1.0", "modules": m}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
    fi
    "$bin" --headless --frames "$2" --data-dir "$work/$1.data" --content "$3" \
        --input "$work/$1.input.json" --log "$work/$1.log" --dump-state "$work/$1.json" \
        >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] || bad "$1: exit code $rc"
    if grep -qE "^\[(Error|Exception)\]" "$work/$1.log"; then bad "$1: errors in the log"; fi
}
shown() { echo "any(p[\"target\"] == \"$1\" and p[\"shown\"] for p in panel(\"$2\"))"; }

# 1. Water: the pond's marker stands 53 m from the spawn.
run thirsty 600 "$content" "[]" 0.2
expect "thirsty: the pond's marker shows from across the forest" "$(shown WaterMarker WaterLocationPanel)" "$work/thirsty.json"
run watered 600 "$content" "[]"
expect "watered: the marker is registered and shows nothing beyond 30 m" \
    "len(target('WaterLocationPanel')) == 1 and not $(shown WaterMarker WaterLocationPanel)" "$work/watered.json"
spawned_at pond "[134.5, 2.5, 112]" 1
run watered_near 600 "$work/pond" "[]"
expect "watered: within 30 m the marker shows" "$(shown WaterMarker WaterLocationPanel)" "$work/watered_near.json"
spawned_at at_pond "[134.5, 2.5, 103]" 1
run thirsty_at 600 "$work/at_pond" "[]" 0.2
expect "thirsty: within 3 m of the marker it hides" \
    "len(target('WaterLocationPanel')) == 1 and not $(shown WaterMarker WaterLocationPanel)" "$work/thirsty_at.json"

# 2. Hole entrances.
run outdoors 300 "$content" "[]"
expect "outdoors: one entrance marked, the nearest (the hole's door)" \
    "len(target('HoleEnterPanel')) == 1 and $(shown EntrancePassage HoleEnterPanel)" "$work/outdoors.json"
spawned_at room "[40, -59.5, -2]" 4
run room 300 "$work/room" "[]"
expect "in a hole room: no entrance marked" "not target('HoleEnterPanel')" "$work/room.json"
spawned_at door "[100, 2.5, 151]" 1
run door 300 "$work/door" "[]"
expect "standing in the entrance: no entrance marked" "not target('HoleEnterPanel')" "$work/door.json"
run door_left 500 "$work/door" "[{'frame': 320, 'key': 'S', 'down': True}, {'frame': 380, 'key': 'S', 'down': False}]"
expect "stepping out of it: marked again within one recalculation" \
    "len(target('HoleEnterPanel')) == 1" "$work/door_left.json"

# 3. The menu stops the game clock: every panel stands still.
menu="{'frame': 400, 'click': 'UIRoot/GameWindow/Hud/MenuButton'}"
turn="{'frame': 300, 'key': 'D', 'down': True}"
run paused_a 420 "$content" "[$turn, $menu]"
run paused_b 520 "$content" "[$turn, $menu]"
python3 - "$work/paused_a.json" "$work/paused_b.json" <<'PY' && ok "paused: the panels are frozen" || bad "paused: the panels are frozen"
import json, sys
a, b = (json.load(open(f, encoding="utf-8")) for f in sys.argv[1:])
pick = lambda d: [(p["target"], p["alpha"], p["scale"], p["screen"]) for p in d["worldPanels"]["panels"]]
ok = a["windows"]["timeScale"] == 0 and b["windows"]["timeScale"] == 0 and pick(a) == pick(b) and len(pick(a)) > 3
if not ok: print("   ", a["windows"], b["windows"], pick(a)[:4], pick(b)[:4])
sys.exit(0 if ok else 1)
PY

# 4. The way to the cottage: only the cottage's targets afterwards.
spawned_at way "[196, 2.5, 100]" 1
run cottage 900 "$work/way" "[{'frame': 300, 'tap': 'C'}]"
expect "after the scene change: the cottage's way back is registered, nothing of the forest" \
    "d['scene'] == 'Cottage' and [t['target'] for t in target('LocationChangePanel')] == ['ForestWay'] and not target('WaterLocationPanel') and all(t['target'] != 'CottageWay' for t in w['targets']) and len(target('NpcPanel')) == len(d['creatures']['spawned'])" \
    "$work/cottage.json"

# 5. The family: candidates marked at level 15 without a spouse; the spouse and the children
#    carry their panels, every one showing the satiety demand once the family's satiety is empty.
run candidates 400 "$content" "[]" 1 '{}'
expect "candidates: every candidate out is registered and one near the spawn is marked" \
    "len(target('PotentialSpousePanel')) == len(d['family']['candidates']) > 0 and any(p['shown'] for p in panel('PotentialSpousePanel'))" \
    "$work/candidates.json"
adults='{"haveWife": true, "wasHaveChild": true, "curFamilySatiety": SATIETY, "children": [{"curStage": 2, "xpPerc": 100}, {"curStage": 2, "xpPerc": 60}]}'
run family 400 "$content" "[]" 1 "${adults/SATIETY/300}"
expect "family: the spouse and both children hold panels, no demand while fed" \
    "len(panel('FamilyMemberPanel')) == 3 and all(p['face'] == 'none' for p in panel('FamilyMemberPanel')) and not target('PotentialSpousePanel')" \
    "$work/family.json"
run hungry_family 400 "$content" "[]" 1 "${adults/SATIETY/0}"
expect "family: with the satiety empty every member shows the satiety demand" \
    "len(panel('FamilyMemberPanel')) == 3 and all(p['face'] == 'satiety' for p in panel('FamilyMemberPanel'))" \
    "$work/hungry_family.json"

exit $fail
