#!/usr/bin/env bash
# Black-box run of one day of the mouse, from a saved game whose mouse is half fed, thirsty to
# its last portion and tired: Play from the menu, then scripted keys. The mouse walks to a branch
# and picks it up (E), carries it through the forest hole's entrance into the storage room and
# deposits it (E), walks back out to a berry and eats it (R), drinks at the pond (Q), walks back
# into the hole and on to the bedroom and sleeps in its nest (Z), pressing T at each teleport.
# The content copy keeps the forest's creatures out of the day and stops the needs from falling
# by themselves (their fall over time has its own tests), so every snapshot shows exactly what
# each step did: the branch heap +1, satiety up by the berry's 10 % of 300, hydration refilled
# from one portion to five with a fifth of the water's 5 % of 300 per portion drunk, cheerfulness
# restored by the nest's 100 and the nest down by the 25 of one sleep.
#   home_day_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d`> <file>
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
h, e, s = d["holes"], d["eater"], d["sleeper"]
heap = lambda kind: [r for r in h["storage"] if r["type"] == kind][0]["curCount"]
near = lambda a, b: abs(a - b) < 1e-3
ok = eval("(" + sys.argv[2] + ")")
if not ok:
    print("   ", json.dumps({k: d.get(k) for k in ("player", "picker", "eater", "sleeper", "needs", "location")}))
sys.exit(0 if ok else 1)
PY
}

mkdir -p "$work/steady"
cp -r "$content/." "$work/steady/"
python3 - "$work/steady" <<'PY'
import json, sys
root = sys.argv[1]
menu = json.load(open(root + "/scenes/Menu.json"))
mouse = json.load(open(root + "/prefabs/player.json"))
forest = json.load(open(root + "/scenes/Forest.json"))
def find(objs, kind):
    for o in objs:
        for c in o.get("components", []):
            if c["type"] == kind: return c.setdefault("fields", {})
        r = find(o.get("children", []), kind)
        if r is not None: return r
find(menu["objects"], "PlayerManager").update({"_satietyDecInterval": 1e6, "thirstInterval": 1e6})
find([mouse], "PlayerSleeper")["cheerfulDecInterval"] = 1e6
spawners = [o for o in forest["objects"] if o.get("name") == "Spawners"][0]
spawners["children"] = [o for o in spawners["children"] if o.get("name") != "ForestCreatures"]
json.dump(forest, open(root + "/scenes/Forest.json", "w"))
json.dump(menu, open(root + "/scenes/Menu.json", "w"))
json.dump(mouse, open(root + "/prefabs/player.json", "w"))
PY
# The saved game: satiety 150 of 300, one hydration portion of five, cheerfulness 30 of 100.
mkdir -p "$work/save"
python3 - "$work/save/SaveData.json" <<'PY'
import json, sys
d = {"saveVersion": 4, "appVersion": "0.1.0", "modules": {
    "PlayerManager": {"levelingData": {"curLevel": 2, "curExp": 5.0, "maxExp": 150.0},
                      "curSatietyPercent": 0.5, "curHydration": 0.2, "curCheerfulPercent": 0.3},
    "ServiceManager": {"totalPlayTimeSeconds": 60.0}}}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
day='[{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"},
 {"frame": 300, "key": "W", "down": True},
 {"frame": 310, "click": "UIRoot/IucWindow/Panel/Buttons/Next"},
 {"frame": 311, "click": "UIRoot/IucWindow/Panel/Buttons/Close"},
 {"frame": 335, "key": "W", "down": False},
 {"frame": 370, "tap": "E"},
 {"frame": 380, "key": "W", "down": True}, {"frame": 1270, "tap": "T"},
 {"frame": 1300, "click": "UIRoot/IucWindow/Panel/Buttons/Close"}, {"frame": 1400, "tap": "T"},
 {"frame": 1500, "key": "W", "down": False},
 {"frame": 1540, "tap": "E"},
 {"frame": 1560, "key": "S", "down": True}, {"frame": 1815, "tap": "T"},
 {"frame": 1825, "key": "S", "down": False},
 {"frame": 1835, "key": "W", "down": True}, {"frame": 1950, "tap": "T"},
 {"frame": 2018, "key": "W", "down": False},
 {"frame": 2050, "tap": "R"},
 {"frame": 2120, "key": "W", "down": True}, {"frame": 2510, "key": "W", "down": False},
 {"frame": 2530, "key": "A", "down": True}, {"frame": 2566, "key": "A", "down": False},
 {"frame": 2580, "key": "W", "down": True}, {"frame": 2920, "key": "W", "down": False},
 {"frame": 2960, "tap": "Q"},
 {"frame": 3110, "key": "A", "down": True}, {"frame": 3146, "key": "A", "down": False},
 {"frame": 3170, "key": "A", "down": True}, {"frame": 3206, "key": "A", "down": False},
 {"frame": 3230, "key": "W", "down": True}, {"frame": 3570, "key": "W", "down": False},
 {"frame": 3590, "key": "D", "down": True}, {"frame": 3626, "key": "D", "down": False},
 {"frame": 3660, "key": "W", "down": True}, {"frame": 4180, "key": "W", "down": False},
 {"frame": 4185, "tap": "T"},
 {"frame": 4210, "key": "W", "down": True}, {"frame": 4245, "key": "W", "down": False},
 {"frame": 4260, "key": "D", "down": True}, {"frame": 4296, "key": "D", "down": False},
 {"frame": 4320, "key": "W", "down": True}, {"frame": 4400, "key": "W", "down": False},
 {"frame": 4410, "tap": "T"},
 {"frame": 4430, "key": "W", "down": True}, {"frame": 4500, "key": "W", "down": False},
 {"frame": 4530, "tap": "Z"}]'
python3 -c "import json, sys; json.dump(eval(sys.argv[1]), open(sys.argv[2], 'w'))" \
    "$day" "$work/day.input.json"
# run <name> <frames>: the day up to <frames> from a fresh copy of the save, with a snapshot at
# exit.
run() {
    rm -rf "$work/$1.data"
    cp -r "$work/save" "$work/$1.data"
    "$bin" --headless --frames "$2" --data-dir "$work/$1.data" --content "$work/steady" \
        --input "$work/day.input.json" --log "$work/$1.log" --dump-state "$work/$1.json" \
        >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] || bad "$1: exit code $rc"
}

run picked 380
run carried 1530
run deposited 1550
run eaten 2115
run drunk 3100
run nest 4525
run slept 4545

expect "the branch is picked up with E" \
    'd["picker"]["carrying"] == "Branch_0" and heap("Branch") == 0' "$work/picked.json"
expect "it is carried into the storage room" \
    'd["location"]["current"] == "ForestHole_Storage" and d["picker"]["carrying"] == "Branch_0" and d["picker"]["nearStorage"]' \
    "$work/carried.json"
expect "E deposits it: the branch heap from 0 to 1, nothing carried" \
    'heap("Branch") == 1 and d["picker"]["carrying"] is None and d["heldItem"] is None' \
    "$work/deposited.json"
expect "R eats the berry: satiety from 150 to 180" \
    'near(e["satiety"], 180) and not e["eating"] and d["location"]["current"] == "Forest"' \
    "$work/eaten.json"
expect "Q at the pond drinks four portions: hydration full, satiety 180 + 4 x 3" \
    'e["hydrationParts"] == 5 and near(d["needs"]["hydration"], 1) and near(e["satiety"], 192) and not e["drinking"]' \
    "$work/drunk.json"
expect "Z in the bedroom sleeps in the built nest: cheerfulness from 30 to 100" \
    'd["location"]["current"] == "ForestHole_Bedroom" and s["sleepCount"] == 1 and s["lastSleep"] == {"place": "Nest", "automatic": False, "restoredPercent": 100} and near(s["cheerful"], 100)' \
    "$work/slept.json"
expect "the forest nest is down by one sleep's 25, the house nest untouched" \
    'h["nestDurability"] == {"Forest_Bedroom_Nest": 75, "House_Bedroom_Nest": 100}' \
    "$work/slept.json"
expect "the day's other needs stand where the steps left them" \
    'near(e["satiety"], 192) and e["hydrationParts"] == 5 and heap("Branch") == 1' "$work/slept.json"
# The game screen on the way (the first move's and the first hole's hints closed as they come):
# the storage room's food panel, the deposit's notice a frame later,
# and the nest panel at the nest (built at level 1, whole, a second level to come).
panels='d["hudStatus"]["holePanels"]'
expect "in the storage room the food panel shows the forest side's food as cur\\max" \
    "$panels"'["storage"] == {"shown": True, "text": "0\\160"} and not '"$panels"'["nest"]["shown"]' \
    "$work/carried.json"
expect "the deposit shows its notices a frame later: +1 branch, then the deposit's +5 experience" \
    'd["notices"]["shown"] == ["+1", "+5"]' "$work/deposited.json"
expect "at the nest the panel reads Nest I: repair shown but inert at full durability, upgrade usable" \
    '{k: v for k, v in '"$panels"'["nest"].items() if k != "buildPicture"} == {"shown": True, "title": "Nest I", "build": {"shown": False, "interactable": True},
     "repair": {"shown": True, "interactable": False}, "upgrade": {"shown": True, "interactable": True}}
     and not '"$panels"'["storage"]["shown"]' "$work/nest.json"
for name in picked carried deposited eaten drunk nest slept; do
    if grep -qE "^\[(Error|Exception)\]" "$work/$name.log"; then bad "$name: errors in the log"; fi
done

exit $fail
