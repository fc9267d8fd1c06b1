#!/usr/bin/env bash
# Black-box run of the places: Play from the menu with a save whose forest hole was visited, so
# the mouse starts at the hole's exit. It backs into the entrance (T), walks the lobby, the storage
# room and the bedroom through their doors (T) and comes back out, takes the way to the cottage
# (C), lands by the cottage's door and backs into its way to the forest (C). A relaunch on the
# same data takes the way again. The log shows every location change in order and the device
# save of each scene change before the old scene goes; the snapshot shows the visited locations
# and the first-visit reward, given once. Short runs stop in the hole's lobby and in the cottage:
# the scene's sky and fog are off underground and on again outdoors.
# The content copy puts the way to the cottage a few steps from the hole's exit.
#   places_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d` (p: places, s: storage counts)>
# <snapshot>
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
p = d.get("places", {})
s = {r["type"]: r["curCount"] for r in d.get("holes", {}).get("storage", [])}
ok = eval("(" + sys.argv[2] + ")")
if not ok: print("   ", json.dumps({"places": p, "storage": s, "player": d.get("player")}))
sys.exit(0 if ok else 1)
PY
}
# in_order <log> <line>...: every line stands in the log, in this order.
in_order() {
    local log="$1"
    shift
    python3 - "$log" "$@" <<'PY'
import sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
at = 0
for want in sys.argv[2:]:
    found = next((i for i in range(at, len(lines)) if want in lines[i]), None)
    if found is None:
        print("    missing after line %d: %s" % (at, want))
        sys.exit(1)
    at = found + 1
PY
}

mkdir -p "$work/content"
cp -r "$content/." "$work/content/"
python3 - "$work/content" <<'PY'
import json, sys
root = sys.argv[1]
places = json.load(open(root + "/prefabs/ForestPlaces.json"))
way = next(c for c in places["children"] if c["name"] == "CottageWay")
way["position"] = [100, 2.7, 142]
json.dump(places, open(root + "/prefabs/ForestPlaces.json", "w"))
PY

# A saved game whose mouse has been in the forest hole: it starts at the hole's exit.
mkdir -p "$work/data"
python3 - "$work/data/SaveData.json" <<'PY'
import json, sys
d = {"saveVersion": 4, "appVersion": "0.1.0", "modules": {
    "PlayerManager": {"levelingData": {"curLevel": 2, "curExp": 5.0, "maxExp": 150.0},
                      "curLocation": 1, "visitedLocations": 3},
    "ServiceManager": {"totalPlayTimeSeconds": 60.0}}}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY

# run <name> <frames> <timeline entries after Play>
run() {
    python3 - "$work/$1.input.json" "$3" <<'PY'
import json, sys
key = lambda k, a, b: [{"frame": a, "key": k, "down": True}, {"frame": b, "key": k, "down": False}]
tap = lambda k, f: [{"frame": f, "tap": k}]
entries = [{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}] + eval("(" + sys.argv[2] + ")")
json.dump(entries, open(sys.argv[1], "w"))
PY
    "$bin" --headless --frames "$2" --data-dir "$work/data" --content "$work/content" \
        --input "$work/$1.input.json" --log "$work/$1.log" --dump-state "$work/$1.json" \
        >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] && ok "$1: exit code 0" || bad "$1: exit code $rc"
}

tour='key("S", 300, 370) + tap("T", 375)
 + key("W", 380, 492) + tap("T", 496)
 + key("S", 502, 535) + tap("T", 540)
 + key("W", 548, 583) + key("A", 590, 626) + key("W", 632, 695) + tap("T", 698)
 + key("S", 706, 740) + tap("T", 745)
 + key("W", 752, 805) + key("A", 810, 852) + key("W", 858, 925) + tap("T", 928)
 + key("W", 935, 975) + tap("C", 980)
 + key("S", 1020, 1065) + tap("C", 1070)'
run tour 1250 "$tour"
log="$work/tour.log"
if in_order "$log" "Location changed: Forest -> ForestHole_Lobby" \
    "Location changed: ForestHole_Lobby -> ForestHole_Storage" \
    "Location changed: ForestHole_Storage -> ForestHole_Lobby" \
    "Location changed: ForestHole_Lobby -> ForestHole_Bedroom" \
    "Location changed: ForestHole_Bedroom -> ForestHole_Lobby" \
    "Location changed: ForestHole_Lobby -> Forest" \
    "Location changed: Forest -> House_Lobby" \
    "[Save] Saved local JSON" \
    "Location changed: House_Lobby -> House" \
    "Location changed: House -> Forest" \
    "[Save] Saved local JSON"; then
    ok "tour: each room's door changes the location, in order, and each scene change saves"
else
    bad "tour: the location changes and the saves of the scene changes"
fi
expect "tour: back in the forest at the cottage's landing point" \
    'p["scene"] == "Forest" and p["location"] == "Forest" and not p["transitionStarted"] and abs(d["player"]["position"][0] - 190) < 1' \
    "$work/tour.json"
expect "tour: every room of the forest hole and the cottage visited" \
    'set(p["visitedLocations"]) == {"Forest", "ForestHole_Lobby", "ForestHole_Storage", "ForestHole_Bedroom", "House", "House_Lobby"}' \
    "$work/tour.json"
expect "tour: the first visit stocked the storages once" \
    'p["houseRewarded"] and (s["Bread"], s["Cheese"], s["CatFood"], s["Paper"], s["Thread"]) == (6, 6, 6, 3, 3)' \
    "$work/tour.json"
expect "tour: the explore areas on the way are explored" \
    '"ForestArea2" in p["exploredAreas"]' "$work/tour.json"
expect "tour: back outdoors the forest has its sky and fog again" \
    'not p["underground"] and p["renderSettings"] == {"sky": True, "fog": True}' "$work/tour.json"
absent "$log" "[Error]" "tour: no error logged"

run hole 420 'key("S", 300, 370) + tap("T", 375)'
expect "hole: in the lobby there is no sky and no fog" \
    'p["location"] == "ForestHole_Lobby" and p["underground"] and p["renderSettings"] == {"sky": False, "fog": False}' \
    "$work/hole.json"

# The relaunch starts at the hole's exit again and takes the way there and back: no second reward.
run again 600 'key("W", 300, 340) + tap("C", 345) + key("S", 380, 425) + tap("C", 430)'
check "$work/again.log" "Location changed: Forest -> House_Lobby" "again: the way to the cottage"
expect "again: the reward was not given a second time" \
    'p["houseRewarded"] and (s["Bread"], s["Paper"]) == (6, 3) and p["scene"] == "Forest"' \
    "$work/again.json"
run cottage 428 'key("W", 300, 340) + tap("C", 345) + key("S", 380, 425)'
expect "cottage: out of its hole's lobby the room has its sky and fog" \
    'p["scene"] == "Cottage" and p["location"] == "House" and p["renderSettings"] == {"sky": True, "fog": True}' \
    "$work/cottage.json"
exit $fail
