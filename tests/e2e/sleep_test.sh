#!/usr/bin/env bash
# Black-box runs of sleeping: Play from the menu, then the sleep key in the forest bedroom's nest,
# the same key outside the holes, an exhausted mouse that falls asleep by itself, and a nest with
# broken content that is reported while the game plays on. The state snapshot shows the
# cheerfulness, the last sleep and the nest's durability.
#   sleep_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d` (s: sleeper, h: holes)> <file>
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
s, h = d.get("sleeper", {}), d.get("holes", {})
ok = eval("(" + sys.argv[2] + ")")
if not ok: print("   ", json.dumps({"sleeper": s, "needs": d.get("needs"), "nests": h.get("nestDurability")}))
sys.exit(0 if ok else 1)
PY
}
# save <data dir> <cheerfulness share>: a saved game whose mouse has that cheerfulness.
save() {
    mkdir -p "$1"
    python3 - "$1/SaveData.json" "$2" <<'PY'
import json, sys
d = {"saveVersion": 4, "appVersion": "0.1.0", "modules": {
    "PlayerManager": {"levelingData": {"curLevel": 2, "curExp": 5.0, "maxExp": 150.0},
                      "curCheerfulPercent": float(sys.argv[2])},
    "ServiceManager": {"totalPlayTimeSeconds": 60.0}}}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
}
# variant <name> <python statements over the forest scene `s`, the mouse `m` and the nest `n`>:
# a copy of the content with those changes.
variant() {
    mkdir -p "$work/$1"
    cp -r "$content/." "$work/$1/"
    python3 - "$work/$1" "$2" <<'PY'
import json, sys
root = sys.argv[1]
files = {"s": "/scenes/Forest.json", "m": "/prefabs/player.json", "n": "/prefabs/Nest.json"}
docs = {k: json.load(open(root + f)) for k, f in files.items()}
s, m, n = docs["s"], docs["m"], docs["n"]
def find(objs, name):
    for o in objs:
        if o.get("name") == name: return o
        r = find(o.get("children", []), name)
        if r: return r
def comp(o, kind): return [c for c in o["components"] if c["type"] == kind][0]
exec(sys.argv[2])
for k, f in files.items(): json.dump(docs[k], open(root + f, "w"))
PY
}
# The mouse's outside spawn counted as the forest bedroom, whose nest stands in the hole's prefab.
in_bedroom='comp(find(s["objects"], "PlayerSpawner"), "PlayerSpawner")["fields"]["outsideLoc"] = 8'
# run <name> <frames> <content> <data dir> <timeline entries after Play>
run() {
    local name="$1" frames="$2" dir="$3" data="$4"
    python3 - "$work/$name.input.json" "$5" <<'PY'
import json, sys
entries = [{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}] + eval(sys.argv[2])
json.dump(entries, open(sys.argv[1], "w"))
PY
    "$bin" --headless --frames "$frames" --data-dir "$data" --content "$dir" \
        --input "$work/$name.input.json" --log "$work/$name.log" --dump-state "$work/$name.json" \
        >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] && ok "$name: exit code 0" || bad "$name: exit code $rc"
}
Z='[{"frame": 260, "tap": "Z"}]'

# 1. An exhausted mouse in the bedroom presses Z in its built nest: back to full, the nest worn.
variant bedroom "$in_bedroom"
save "$work/bedroom.data" 0.0
run bedroom 320 "$work/bedroom" "$work/bedroom.data" "$Z"
expect "bedroom: one sleep, in the nest, by choice" \
    's["sleepCount"] == 1 and s["lastSleep"] == {"place": "Nest", "automatic": False, "restoredPercent": 100}' \
    "$work/bedroom.json"
expect "bedroom: cheerfulness restored by the nest's 100" \
    's["cheerful"] == 100 and d["needs"]["cheerfulness"] == 1' "$work/bedroom.json"
expect "bedroom: the forest nest down by 25, the house nest untouched" \
    'h["nestDurability"] == {"Forest_Bedroom_Nest": 75, "House_Bedroom_Nest": 100}' "$work/bedroom.json"
if grep -qE "^\[(Error|Exception)\]" "$work/bedroom.log"; then bad "bedroom: errors in the log"; else ok "bedroom: no error logged"; fi

# 2. Outside the holes the sleep key does nothing.
save "$work/outside.data" 0.2
run outside 320 "$content" "$work/outside.data" "$Z"
expect "outside: no sleep, cheerfulness unchanged, nests whole" \
    's["sleepCount"] == 0 and abs(s["cheerful"] - 20) < 1e-3 and not s["inHole"] and
     h["nestDurability"]["Forest_Bedroom_Nest"] == 100' "$work/outside.json"

# 3. Cheerfulness that runs out puts the mouse to sleep where it is: half, outside a hole.
variant tired 'comp(m, "PlayerSleeper")["fields"].update({"cheerfulDecInterval": 1, "cheerfulDecValue": -2})'
save "$work/tired.data" 0.02
run tired 260 "$work/tired" "$work/tired.data" '[]'
expect "tired: fell asleep by itself outside the holes" \
    's["sleepCount"] == 1 and s["lastSleep"] == {"place": "OutsideHole", "automatic": True, "restoredPercent": 50} and 44 <= s["cheerful"] <= 50 and not s["sleepRequested"]' \
    "$work/tired.json"
expect "tired: a sleep outside the holes wears no nest" \
    'h["nestDurability"]["Forest_Bedroom_Nest"] == 100' "$work/tired.json"

# 4. Broken nest content: each fault named, the mouse still sleeps and the game plays on.
variant broken "$in_bedroom"'
nest = comp(n, "Nest")["fields"]
nest["maxDurability"] = -5
nest["conditionsForUpgrade"] = []
nest["conditionsForRepair"] = {"conditions": []}'
save "$work/broken.data" 0.0
run broken 320 "$work/broken" "$work/broken.data" "$Z"
check "$work/broken.log" "Nest 'ForestNest' (Forest_Bedroom_Nest): maxDurability -5" "broken: the negative maximum is named"
check "$work/broken.log" "ConstructionSite 'Site' (Forest_Bedroom_Nest): the building has no upgrade conditions" "broken: the site without conditions is named"
check "$work/broken.log" "RepairSite 'Site' (Forest_Bedroom_Nest): the building has no repair conditions" "broken: the repair without conditions is named"
check "$work/broken.log" "exiting after 320 frames" "broken: the game plays on"
expect "broken: the mouse still sleeps, the nest cannot go below 0" \
    's["sleepCount"] == 1 and h["nestDurability"]["Forest_Bedroom_Nest"] == 0' "$work/broken.json"

exit $fail
