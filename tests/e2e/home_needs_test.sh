#!/usr/bin/env bash
# Black-box runs of the mouse's daily round: Play from the menu, then scripted keys. The mouse
# walks to a branch and picks it up (E), carries it through the forest hole's entrance and the
# lobby into the storage room (T at each teleport) and deposits it (E), walks back out to a berry
# and eats it (R), then drinks at the pond (Q). Snapshots taken just before and just after each
# step show its effect: the branch heap's count +1, satiety up by the berry's share and hydration
# refilled with the water's satiety. The content copy raises the needs' fall so that both can be
# seen rising, and keeps the forest's creatures out of the round; a heap of a kind without a
# storage record is logged by name and the round still plays.
#   home_needs_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over snapshots a (before) and b (after)> <a> <b>
expect() {
    if python3 - "$3" "$4" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
a = json.load(open(sys.argv[1], encoding="utf-8"))
b = json.load(open(sys.argv[2], encoding="utf-8"))
heap = lambda d, kind: [r for r in d["holes"]["storage"] if r["type"] == kind][0]["curCount"]
ok = eval(sys.argv[3])
if not ok:
    for d in (a, b):
        print("   ", json.dumps({k: d.get(k) for k in ("player", "picker", "eater", "needs", "location")}))
sys.exit(0 if ok else 1)
PY
}
# The content with faster needs: thirst in 30 s, satiety falling by 40 units every 10 s.
variant() {
    mkdir -p "$work/$1"
    cp -r "$content/." "$work/$1/"
    python3 - "$work/$1" "$2" <<'PY'
import json, sys
root = sys.argv[1]
menu = json.load(open(root + "/scenes/Menu.json"))
hole = json.load(open(root + "/prefabs/ForestHole.json"))
forest = json.load(open(root + "/scenes/Forest.json"))
def find(objs, pred):
    for o in objs:
        if pred(o): return o
        r = find(o.get("children", []), pred)
        if r: return r
pm = find(menu["objects"], lambda o: any(c["type"] == "PlayerManager" for c in o.get("components", [])))
fields = [c for c in pm["components"] if c["type"] == "PlayerManager"][0].setdefault("fields", {})
fields["thirstInterval"] = 30
fields["_satietyDecValue"] = -40
spawners = find(forest["objects"], lambda o: o.get("name") == "Spawners")
spawners["children"] = [o for o in spawners["children"] if o.get("name") != "ForestCreatures"]
exec(sys.argv[2])
json.dump(forest, open(root + "/scenes/Forest.json", "w"))
json.dump(menu, open(root + "/scenes/Menu.json", "w"))
json.dump(hole, open(root + "/prefabs/ForestHole.json", "w"))
PY
}
# run <name> <frames> <content>: the round up to <frames>, with a snapshot at exit.
round='[{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"},
 {"frame": 300, "key": "W", "down": True}, {"frame": 335, "key": "W", "down": False},
 {"frame": 370, "tap": "E"},
 {"frame": 380, "key": "W", "down": True}, {"frame": 1270, "tap": "T"}, {"frame": 1400, "tap": "T"},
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
 {"frame": 2960, "tap": "Q"}]'
run() {
    local name="$1" frames="$2" dir="$3"
    python3 -c "import json, sys; json.dump(eval(sys.argv[1]), open(sys.argv[2], 'w'))" \
        "$round" "$work/$name.input.json"
    "$bin" --headless --frames "$frames" --data-dir "$work/$name" --content "$dir" \
        --input "$work/$name.input.json" --log "$work/$name.log" --dump-state "$work/$name.json" \
        >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] || bad "$name: exit code $rc"
}

variant fast ''
s="$work"
run picked 380 "$work/fast"
run carried 1530 "$work/fast"
run deposited 1550 "$work/fast"
run before_eat 2049 "$work/fast"
run eaten 2115 "$work/fast"
run before_drink 2955 "$work/fast"
run drunk 3100 "$work/fast"

expect "the branch is picked up with E" \
    'b["picker"]["carrying"] == "Branch_0" and b["heldItem"]["name"] == "Branch_0"' "$s/picked.json" "$s/picked.json"
expect "it is carried into the storage room" \
    'b["location"]["current"] == "ForestHole_Storage" and b["picker"]["carrying"] == "Branch_0" and b["picker"]["nearStorage"]' \
    "$s/carried.json" "$s/carried.json"
expect "E deposits it: the branch heap +1, nothing carried" \
    'heap(b, "Branch") == heap(a, "Branch") + 1 and b["picker"]["carrying"] is None and b["heldItem"] is None' \
    "$s/carried.json" "$s/deposited.json"
expect "R eats the berry: satiety up by 10 % of 300" \
    'a["eater"]["nearFood"] and abs(b["eater"]["satiety"] - a["eater"]["satiety"] - 30) < 1e-3 and not b["eater"]["eating"]' \
    "$s/before_eat.json" "$s/eaten.json"
expect "the berry is gone" 'b["picker"]["nearItems"] == [] and b["heldItem"] is None' \
    "$s/eaten.json" "$s/eaten.json"
expect "Q at the pond drinks: hydration from empty to all five portions, satiety up by 5 % of 300" \
    'a["eater"]["nearWater"] and a["eater"]["hydrationParts"] == 0 and b["eater"]["hydrationParts"] == 5 and b["needs"]["hydration"] > 0.98 and abs(b["eater"]["satiety"] - a["eater"]["satiety"] - 15) < 1e-3 and not b["eater"]["drinking"]' \
    "$s/before_drink.json" "$s/drunk.json"

# A heap of a kind that has no storage record: logged by name, and the round still deposits.
variant orphan '
storage = find([hole], lambda o: o.get("name") == "Storage")
orphan = json.loads(json.dumps(find([storage], lambda o: o.get("name") == "Heap_Hay")))
orphan["name"] = "Heap_Orphan"
[c for c in orphan["components"] if c["type"] == "StorageHeap"][0]["fields"]["type"] = 16
storage["children"].append(orphan)'
run orphan 1550 "$work/orphan"
if grep -q "StorageHeap '.*Heap_Orphan': no storage record for kind" "$work/orphan.log"; then
    ok "the orphan heap is logged by name"
else
    bad "the orphan heap is logged by name"
fi
expect "the rest of the storage plays" 'heap(b, "Branch") == 1' "$s/orphan.json" "$s/orphan.json"

exit $fail
