#!/usr/bin/env bash
# Black-box runs of what the family does on command, over the real content (changed only where a
# run needs a setting the content does not have): the spouse carries what the mouse cannot pick
# and deposits it in the storage room, a growing child eats the berries it needs (or from the
# storage heap), grows to adulthood by itself, the family drinks at the pond, and the spouse joins the mouse's fight, the
# kill counting once.
#   family_tasks_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d` (f: family, w: followers by kind,
# heap(kind): that storage heap's count)> <file>
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
f = d.get("family", {})
w = {}
for x in f.get("followers", []): w.setdefault(x["kind"], []).append(x)
heap = lambda kind: sum(r["curCount"] for r in d["holes"]["storage"] if r["type"] == kind)
ok = eval("(" + sys.argv[2] + ")")
if not ok: print("   ", json.dumps({k: d.get(k) for k in ("family", "picker", "progress", "corpses")}))
sys.exit(0 if ok else 1)
PY
}
# save <data dir> <level> <family module> [player manager module]: a saved game.
save() {
    mkdir -p "$1"
    python3 - "$1/SaveData.json" "$2" "$3" "${4:-{\}}" <<'PY'
import json, sys
pm = {"levelingData": {"curLevel": int(sys.argv[2]), "curExp": 5.0, "maxExp": 150.0}}
pm.update(json.loads(sys.argv[4]))
d = {"saveVersion": 4, "appVersion": "0.1.0", "modules": {"PlayerManager": pm,
     "ServiceManager": {"totalPlayTimeSeconds": 60.0}, "FamilyManager": json.loads(sys.argv[3])}}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
}
# variant <name> <python statements over `menu`, `provisions`, `spawns`, `habitats` and the
# helpers walk(objs) and fields(objs, kind)>: a copy of the content changed by them.
variant() {
    mkdir -p "$work/$1"
    cp -r "$content/." "$work/$1/"
    python3 - "$work/$1" "$2" <<'PY'
import json, sys
root = sys.argv[1]
files = {"menu": "/scenes/Menu.json", "provisions": "/prefabs/ForestProvisions.json",
         "spawns": "/prefabs/forest/SpawnPoints.json",
         "habitats": "/prefabs/creatures/ForestCreatures.json"}
docs = {k: json.load(open(root + p)) for k, p in files.items()}
menu, provisions, spawns, habitats = (docs[k] for k in files)
def walk(objs):
    for o in objs:
        yield o
        yield from walk(o.get("children", []))
def fields(objs, kind):
    for o in walk(objs):
        for c in o.get("components", []):
            if c["type"] == kind: yield c.setdefault("fields", {})
def named(doc, name): return next(o for o in walk([doc]) if o.get("name") == name)
exec(sys.argv[2])
for k, p in files.items(): json.dump(docs[k], open(root + p, "w"))
PY
}
# run <name> <frames> <content> <data dir> <timeline entries after Play>
run() {
    python3 - "$work/$1.input.json" "$5" <<'PY'
import json, sys
entries = [{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}] + eval(sys.argv[2])
json.dump(entries, open(sys.argv[1], "w"))
PY
    rm -rf "$work/$1.data" && cp -r "$4" "$work/$1.data"
    "$bin" --headless --frames "$2" --data-dir "$work/$1.data" --content "$3" \
        --input "$work/$1.input.json" --log "$work/$1.log" --dump-state "$work/$1.json" \
        >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] && ok "$1: exit code 0" || bad "$1: exit code $rc"
}
saved() { python3 -c "import json,sys; print(json.dumps(json.load(open(sys.argv[1], encoding='utf-8-sig'))['modules'].get('FamilyManager')))" "$1/SaveData.json"; }

# 1. The mouse picks a branch (E), walks towards the hole and, mouth full, presses E beside a
#    second branch: the spouse carries it. Inside, the storage room takes the spouse's branch by
#    itself; the mouse's own stays in its mouth.
save "$work/spouse.save" 15 '{"haveWife": true, "curFamilySatiety": 150}'
route='[{"frame": 300, "key": "W", "down": True}, {"frame": 335, "key": "W", "down": False},
 {"frame": 370, "tap": "E"}, {"frame": 380, "key": "W", "down": True}, {"frame": 1140, "tap": "E"},
 {"frame": 1270, "tap": "T"}, {"frame": 1400, "tap": "T"}, {"frame": 1500, "key": "W", "down": False}]'
run carry 1260 "$content" "$work/spouse.save" "$route"
expect "carry: mouth full, E sends the spouse for the second branch; both stand in the registry" \
    'd["picker"]["carrying"] == "Branch_0" and w["wife"][0]["carriedItem"] == "Branch_3" and w["wife"][0]["itemInMouth"] and sorted((e["holder"], e["item"]) for e in f["pickedItems"]) == [("player", "Branch_0"), ("wife", "Branch_3")]' \
    "$work/carry.json"
run deposit 1499 "$content" "$work/spouse.save" "$route"
expect "deposit: in the storage room the spouse's branch goes into the heap, the mouse keeps its own" \
    'd["location"]["current"] == "ForestHole_Storage" and heap("Branch") == 1 and w["wife"][0]["carriedItem"] is None and d["picker"]["carrying"] == "Branch_0" and [e["holder"] for e in f["pickedItems"]] == ["player"]' \
    "$work/deposit.json"

# 2. A growing child that needs berries (the forest's only need here), with a berry and a corn
#    side by side in reach: Shift+R sends the child to the berry; its need is met (+2 growth
#    points, 70 experience and half the berry's 4), the corn stays.
variant berries 'next(fields(menu["objects"], "FamilyManager"))["childForestNeeds"] = 2
named(provisions, "Berry_1")["position"] = [100.25, 2.15, 70.2]
named(provisions, "Corn_0")["position"] = [99.75, 2.15, 70.2]'
save "$work/growing.save" 15 '{"haveWife": true, "wasHaveChild": true, "curFamilySatiety": 100, "children": [{"curStage": 1, "xpPerc": 10, "curNeed": 2}]}'
feed='[{"frame": 300, "key": "W", "down": True}, {"frame": 400, "key": "W", "down": False},
 {"frame": 430, "key": "LeftShift", "down": True}, {"frame": 432, "tap": "R"},
 {"frame": 436, "key": "LeftShift", "down": False}]'
run feeding 500 "$work/berries" "$work/growing.save" "$feed"
expect "feeding: the child, not the spouse, walks to the berry" \
    'w["child"][0]["state"] == "EATING" and w["wife"][0]["state"] != "EATING"' "$work/feeding.json"
run fed 700 "$work/berries" "$work/growing.save" "$feed"
expect "fed: berry eaten, need met, 2 points grown, 70 + 2 experience, the corn still there" \
    'f["children"][0]["curNeed"] == "None" and 12.0 <= f["children"][0]["xpPerc"] < 12.3 and d["progress"]["exp"] == 5 + 70 + 2 and d["picker"]["nearItems"] == ["Corn_0"]' \
    "$work/fed.json"

# 3. In the storage room, at the mushroom heap (the only heap in reach, 5 points, a mushroom
#    takes 2): a child that needs mushrooms is fed from it; one that needs berries is not, and a
#    follower drawn at random eats a mushroom instead.
heapday='[{"frame": 300, "key": "W", "down": True}, {"frame": 1270, "tap": "T"}, {"frame": 1400, "tap": "T"},
 {"frame": 1500, "key": "W", "down": False}, {"frame": 1540, "key": "LeftShift", "down": True},
 {"frame": 1542, "tap": "R"}, {"frame": 1546, "key": "LeftShift", "down": False}]'
mushrooms='{"HolesManager": {"storageResources": [{"type": 32, "curCount": 5, "maxCount": 60}]}}'
for need in 4 2; do
    save "$work/heap$need.save" 15 '{"haveWife": true, "wasHaveChild": true, "curFamilySatiety": 100, "children": [{"curStage": 1, "xpPerc": 10, "curNeed": '$need'}]}'
    python3 - "$work/heap$need.save/SaveData.json" "$mushrooms" <<'PY'
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8-sig"))
d["modules"].update(json.loads(sys.argv[2]))
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
    run heap$need 1800 "$content" "$work/heap$need.save" "$heapday"
done
expect "heap: the child that needs mushrooms eats one from the heap, its need met" \
    'd["location"]["current"] == "ForestHole_Storage" and heap("MushroomGood") == 3 and f["children"][0]["curNeed"] == "None" and 12.0 <= f["children"][0]["xpPerc"] < 12.7' \
    "$work/heap4.json"
expect "heap: with no heap of the needed kind, a follower eats a mushroom, the need stays" \
    'heap("MushroomGood") == 3 and f["children"][0]["curNeed"] == "BERRY" and f["children"][0]["xpPerc"] < 11' \
    "$work/heap2.json"

# 4. A child 0.1 point from adulthood grows by itself (100 points in 90 minutes): 5.4 s later it
#    is an adult, in the snapshot and in the saved file.
save "$work/almost.save" 15 '{"haveWife": true, "wasHaveChild": true, "curFamilySatiety": 300, "children": [{"curStage": 1, "xpPerc": 99.9}]}'
run growing 300 "$content" "$work/almost.save" "[]"
cross=$(python3 -c "
import json, math; x = json.load(open('$work/growing.json'))['family']['children'][0]['xpPerc']
print(300 + math.ceil((100 - x) * 90 * 60 * 60 / 100) + 2 if 99.9 < x < 100 else 0)")
expect "growing: still growing, passive growth under way" \
    'f["children"][0]["curStage"] == 1 and 99.9 < f["children"][0]["xpPerc"] < 100' "$work/growing.json"
run grown "$cross" "$content" "$work/almost.save" "[]"
expect "grown: at the predicted frame the child is an adult" \
    'f["children"][0]["curStage"] == 2 and f["children"][0]["adult"]' "$work/grown.json"
case "$(saved "$work/grown.data")" in
    *'"curStage": 2'*) ok "grown: the saved file holds stage 2" ;;
    *) bad "grown: the saved file holds stage 2" ;;
esac

# 5. At the pond with a thirsty child: Q, the mouse drinks and every follower drinks at its own
#    spot; the child's water need is met.
variant pond 'named(spawns, "PlayerSpawn_Outside")["position"] = [134.5, 4, 100]'
save "$work/thirsty.save" 15 '{"haveWife": true, "wasHaveChild": true, "curFamilySatiety": 300, "children": [{"curStage": 1, "xpPerc": 10, "curNeed": 512}, {"curStage": 2, "xpPerc": 60}]}' '{"curHydration": 0.2}'
run drinking 430 "$work/pond" "$work/thirsty.save" '[{"frame": 400, "tap": "Q"}]'
expect "drinking: the mouse and all three followers drink" \
    'd["eater"]["drinking"] and [x["state"] for x in f["followers"]] == ["DRINKING"] * 3' "$work/drinking.json"
run drunk 600 "$work/pond" "$work/thirsty.save" '[{"frame": 400, "tap": "Q"}]'
expect "drunk: the child's water need is met, 2 points grown" \
    'f["children"][0]["curNeed"] == "None" and 12.0 <= f["children"][0]["xpPerc"] < 12.3 and all(x["state"] in ("FOLLOWING", "IDLE") for x in f["followers"])' \
    "$work/drunk.json"

# 6. Aggressive creatures around the mouse, each kill worth 7: one bite (V) pulls the spouse into
#    the fight; she finishes the spider, and its 7 count once.
variant fight 'for x in fields(menu["objects"], "NpcManager"): x["_hitPowerLevelMod"] = 0
for x in fields(menu["objects"], "EnemyArchetype"): x["_isAlwaysAggressive"] = True
for x in fields(menu["objects"], "EnemyScheme"): x.update(_baseHitPower=5, _baseHealth=300, _baseExperience=7)
thicket = [o["position"] for o in named(habitats, "Thicket")["children"]]
for h in named(habitats, "Habitats")["children"]:
    for z, at in zip(h["children"], thicket): z["position"] = at
named(spawns, "PlayerSpawn_Outside")["position"] = [72, 4, 74]'
run pursuit 730 "$work/fight" "$work/spouse.save" '[{"frame": 700, "tap": "V"}]'
expect "pursuit: the mouse's bite pulls the spouse into the fight" \
    'w["wife"][0]["state"] in ("PURSUIT", "ATTACK")' "$work/pursuit.json"
run victory 1000 "$work/fight" "$work/spouse.save" '[{"frame": 700, "tap": "V"}]'
expect "victory: one creature died and its 7 experience came once" \
    'len(d["corpses"]["edible"]) + d["corpses"]["plain"] == 1 and d["progress"]["exp"] == 5 + 7' \
    "$work/victory.json"
for name in carry deposit fed heap4 heap2 grown drunk victory; do
    absent "$work/$name.log" "[Error]" "$name: no errors"
done

exit $fail
