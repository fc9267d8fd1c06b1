#!/usr/bin/env bash
# Black-box runs of the collections and the cottage's statues over the real content: the mouse
# walks through a golden cheese of the forest (10 experience, one cheese counted, its flag saved
# and still taken after a relaunch); a save with the first mousetrap part found, started in the
# cottage, keeps the duck toy there and every saved list of the forest, and a save of the former
# one-list layout still loads; a mousetrap part put in store closes its collection; the moneybag,
# sponge-duck and mousetrap statues are built from stored coins, sponges, handkerchiefs and the
# special finds; the cottage lays out its coins, sponges and handkerchiefs, and a coin is carried
# home into the house storage.
#   collections_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d` (i: items, p: progress) and the
# saved items module `m`> <name>
expect() {
    if python3 - "$work/$3.json" "$work/$3.data/SaveData.json" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
m = json.load(open(sys.argv[2], encoding="utf-8-sig"))["modules"].get("ItemsManager", {})
i, p, h = d.get("items", {}), d.get("progress", {}), d.get("holes", {})
count = lambda kind: [r for r in h["storage"] if r["type"] == kind][0]["curCount"]
ok = eval("(" + sys.argv[3] + ")")
if not ok: print("   ", json.dumps({"scene": d.get("scene"), "items": i, "progress": p, "saved": m}))
sys.exit(0 if ok else 1)
PY
}
# variant <name> <scene> <position> <yaw> [python statements over the scene `s`]: a copy of the
# content whose mouse starts outside at that pose.
variant() {
    mkdir -p "$work/$1"
    cp -r "$content/." "$work/$1/"
    python3 - "$work/$1/scenes/$2.json" "$3" "$4" "${5:-}" <<'PY'
import json, os, sys
s = json.load(open(sys.argv[1]))
def find(objs, name):
    for o in objs:
        if o.get("name") == name: return o
        r = find(o.get("children", []), name)
        if r: return r
# The forests place their spawn points from the shared layout.
spawns_file = os.path.join(os.path.dirname(sys.argv[1]), "..", "prefabs", "forest", "SpawnPoints.json")
spawns = None
o = find(s["objects"], "PlayerSpawn_Outside")
if o is None:
    spawns = json.load(open(spawns_file))
    o = find([spawns], "PlayerSpawn_Outside")
o["position"], o["rotation"] = json.loads(sys.argv[2]), [0, float(sys.argv[3]), 0]
exec(sys.argv[4])
json.dump(s, open(sys.argv[1], "w"))
if spawns is not None: json.dump(spawns, open(spawns_file, "w"))
PY
}
# spawners <variant> <prefab> <python statements over the prefab `p`>: edits a prefab of a copy.
spawners() {
    python3 - "$work/$1/prefabs/$2.json" "$3" <<'PY'
import json, sys
p = json.load(open(sys.argv[1]))
def find(o, name):
    if o.get("name") == name: return o
    for c in o.get("children", []):
        r = find(c, name)
        if r: return r
exec(sys.argv[2])
json.dump(p, open(sys.argv[1], "w"))
PY
}
# save <name> <python statements over the modules `d`>: the saved game of a run.
save() {
    mkdir -p "$work/$1.data"
    python3 - "$work/$1.data/SaveData.json" "$2" <<'PY'
import json, sys
d = {"PlayerManager": {"levelingData": {"curLevel": 2, "curExp": 5.0, "maxExp": 150.0}},
     "ServiceManager": {"totalPlayTimeSeconds": 60.0}}
exec(sys.argv[2])
open(sys.argv[1], "wb").write(json.dumps({"saveVersion": 4, "appVersion": "0.1.0", "modules": d}).encode())
PY
}
# run <name> <content> <frames> <timeline entries after Play>; the data folder is <name>.data.
run() {
    python3 - "$work/$1.input.json" "$4" <<'PY'
import json, sys
json.dump([{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}] + eval(sys.argv[2]),
          open(sys.argv[1], "w"))
PY
    "$bin" --headless --frames "$3" --data-dir "$work/$1.data" --content "$2" \
        --input "$work/$1.input.json" --log "$work/$1.log" --dump-state "$work/$1.json" >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] && ok "$1: exit code 0" || bad "$1: exit code $rc"
    if grep -qE "^\[(Error|Exception)\]" "$work/$1.log"; then
        bad "$1: errors in the log"
        grep -E "^\[(Error|Exception)\]" "$work/$1.log" | head -5
    fi
}
walk() { echo "[{'frame': 200, 'key': 'W', 'down': True}, {'frame': $1, 'key': 'W', 'down': False}]"; }

# 1. Golden cheese: the forest's first cheese lies 3 m ahead; the mouse walks 6 m through it.
variant cheese Forest '[13.22, 4.5, 56.6]' 0
run cheese "$work/cheese" 300 "$(walk 260)"
expect "cheese: 10 experience, one cheese counted, the piece gone" \
    'p["exp"] == 10 and i["curGoldCheese"] == 1 and i["goldCheeseSpawner"] == {"points": 30, "shown": 29}' cheese
expect "cheese: the saved flag of the first point is taken, the others there" \
    'm["goldCheeseState"] == [False] + [True] * 29' cheese
# The same walk after a relaunch: nothing there to pick, nothing gained.
cp -r "$work/cheese.data" "$work/cheese-again.data"
run cheese-again "$work/cheese" 300 "$(walk 260)"
expect "relaunch: the cheese stays taken and gives nothing again" \
    'p["exp"] == 10 and i["curGoldCheese"] == 1 and i["goldCheeseSpawner"]["shown"] == 29 and
     m["goldCheeseState"] == [False] + [True] * 29' cheese-again

# 2. The first mousetrap part found in the forest, the game started in the cottage: the duck toy
#    waits on its three places, and the forest's three lists stay as saved beside the duck's.
save apart 'd["PlayerManager"].update({"curLocation": 16, "visitedLocations": 17})
d["ItemsManager"] = {"specialItemsActiveState": [{"type": 32768, "state": False}, {"type": 65536, "state": True},
                                                 {"type": 131072, "state": True}, {"type": 524288, "state": True}],
                     "specialItemsUsingState": [[True] * 3, [False, True, False], [False] * 3]}'
run apart "$content" 300 "[]"
expect "cottage: the duck toy is still to find on its three places" \
    'd["scene"] == "Cottage" and i["specialItemsActive"]["DuckToy"] and not i["specialItemsActive"]["MousetrapPart1"] and
     i["specialSpawner"]["kinds"] == {"DuckToy": {"records": 3, "shown": 3}}' apart
expect "cottage: the saved lists keep the forest's three and add the duck's" \
    'm["specialItemsUsingState"] == [[True] * 3, [False, True, False], [False] * 3, [False] * 3]' apart
# A save of the former layout, last written in the cottage (one list, the duck's), still loads in
# the forest: the three parts open on their places, the lists grown to theirs.
save former 'd["ItemsManager"] = {"specialItemsUsingState": [[False] * 3]}'
run former "$content" 300 "[]"
expect "former save: the forest's parts wait on their places" \
    'd["scene"] == "Forest" and all(k["records"] == 3 for k in i["specialSpawner"]["kinds"].values()) and
     m["specialItemsUsingState"] == [[False] * 3] * 3' former

# 3. A mousetrap part lies at the mouse's feet in the forest hole's storage: E takes it, E puts
#    it in store; the part's collection closes and its other pieces are gone for good.
variant trap Forest '[38, -59.5, 0.5]' 0 '
spawner = find(s["objects"], "PlayerSpawner")["components"][0]["fields"]
spawner["outsideLoc"] = 4'
spawners trap ForestSpawners 'find(p, "MousetrapPart1_0")["position"] = [38, -60, 1.1]'
save trap ''
run trap "$work/trap" 420 "[{'frame': 300, 'tap': 'E'}, {'frame': 340, 'tap': 'E'}]"
expect "trap: the part is in store and its collection closed, no piece of it left" \
    'count("MousetrapPart1") == 1 and not i["specialItemsActive"]["MousetrapPart1"] and
     i["specialSpawner"]["kinds"]["MousetrapPart1"] == {"records": 0, "shown": 0} and
     i["specialSpawner"]["kinds"]["MousetrapPart2"]["records"] == 3 and m["specialItemsUsingState"][0] == [True] * 3' trap

# 4. The cottage's statues, each built at its site (B) out of what the cottage gives: coins for the
#    moneybag (which pays 300 food points), sponges and the duck toy for the sponge duck, the
#    mousetrap parts and handkerchiefs for the mousetrap.
statue() {
    local name="$1" site="$2" kind="$3" level="$4" store="$5" spent="$6"
    variant "$name" Cottage "$site" 0 '
sp = find(s["objects"], "Spawners")
sp["children"] = [x for x in sp["children"] if x.get("name") != "CottageCreatures"]'
    save "$name" 'd["PlayerManager"].update({"curLocation": 16, "visitedLocations": 17,
                  "levelingData": {"curLevel": '"$level"', "curExp": 0.0, "maxExp": 500.0}})
d["HolesManager"] = {"extraFoodPoints": 400, "storageResources": ['"$store"']}'
    run "$name" "$work/$name" 330 "[{'frame': 300, 'tap': 'B'}]"
    expect "$name: built at its site, its price taken" \
        'h["buildings"]["'"$kind"'"]["curUpgrade"] == 0 and '"$spent" "$name"
}
statue moneybag '[6, 0.5, -11.5]' House_Moneybag_Statue 6 '{"type": 8, "curCount": 12, "maxCount": 20}' \
    'count("Coin") == 2 and h["food"]["extraFoodPoints"] == 400 - 200 + 300'
statue spoungeduck '[-6, 0.5, -11.5]' House_SpoungeDuck_Statue 8 \
    '{"type": 16384, "curCount": 5, "maxCount": 5}, {"type": 524288, "curCount": 1, "maxCount": 1}' \
    'count("Spounge") == 0 and count("DuckToy") == 0 and h["food"]["extraFoodPoints"] == 400 - 120'
statue mousetrap '[3, 0.5, 12]' House_Mousetrap_Statue 5 \
    '{"type": 8192, "curCount": 4, "maxCount": 10}, {"type": 32768, "curCount": 1, "maxCount": 1},
     {"type": 65536, "curCount": 1, "maxCount": 1}, {"type": 131072, "curCount": 1, "maxCount": 1}' \
    'count("Handkerchief") == 1 and count("MousetrapPart3") == 0 and h["food"]["extraFoodPoints"] == 400 - 100'

# 5. The cottage's coins, sponges and handkerchiefs: a new visit stocks each kind to its maximum,
#    and a coin picked up by the mouse hole is carried through the lobby into the storage.
save stock 'd["PlayerManager"].update({"curLocation": 16, "visitedLocations": 17})'
run stock "$content" 400 "[]"
expect "cottage: coins, sponges and handkerchiefs lie about, each kind at its maximum" \
    'all(i["spawner"]["kinds"][k]["spawned"] == i["spawner"]["kinds"][k]["max"] > 0
         for k in ("Coin", "Spounge", "Handkerchief"))' stock
variant coin Cottage '[0, 0.5, -12.5]' 180 '
sp = find(s["objects"], "Spawners")
sp["children"] = [x for x in sp["children"] if x.get("name") != "CottageCreatures"]'
spawners coin CottageSpawners '
coins = find(p, "CoinPoints")
coins["children"] = coins["children"][:1]
coins["children"][0]["position"] = [0, 0, -13.1]
next(c for c in find(p, "ItemSpawner")["components"][0]["fields"]["itemSpawnConfigs"]
     if c["item"].endswith("Coin.json"))["maxItemsCount"] = 1'
save coin 'd["PlayerManager"].update({"curLocation": 16, "visitedLocations": 17})'
run coin "$work/coin" 500 "[{'frame': 190, 'tap': 'E'}, {'frame': 200, 'key': 'W', 'down': True},
 {'frame': 240, 'key': 'W', 'down': False}, {'frame': 240, 'tap': 'T'}, {'frame': 245, 'key': 'W', 'down': True},
 {'frame': 380, 'key': 'W', 'down': False}, {'frame': 382, 'tap': 'T'}, {'frame': 400, 'key': 'W', 'down': True},
 {'frame': 450, 'key': 'W', 'down': False}, {'frame': 460, 'tap': 'E'}]"
expect "coin: carried from the cottage into the house storage" \
    'd["location"]["current"] == "House_Storage" and count("Coin") == 1 and d["heldItem"] is None' coin

exit $fail
