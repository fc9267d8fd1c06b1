#!/usr/bin/env bash
# Black-box runs of the building window at the forest storage's construction site (level 0): U
# opens it; with 1 of the 3 branches the branch row reads "1/3" in the unmet colour and the
# upgrade button is shown but inert; with 3 branches and 20 food points its click upgrades the
# storage and the game window returns; at the last level U opens nothing. Shift+U at the nest opens
# the repair, usable only on a worn nest. A layout with too few rows is warned about at load.
#   building_window_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/cards_common.sh"
variant site '[40, -59.5, 0.6]' 4
store() { echo "m['HolesManager']['storageResources'] = [{'type': 1, 'curCount': 20, 'maxCount': 60}, {'type': 4, 'curCount': $1, 'maxCount': 30}]; ${2:-}"; }
row='[r for r in d["buildingWindow"]["rows"] if "/3" in r["count"]][0]'
red='[round(c * 255) for c in '"$row"'["color"][:3]] == [255, 94, 94]'
green='[round(c * 255) for c in '"$row"'["color"][:3]] == [117, 255, 94]'

# 1. One branch of three: the window shows the unmet row and an inert upgrade button.
save_game "$work/short.data" "$(store 1)"
play short 320 "$work/short.data" '[{"frame": 300, "tap": "U"}, {"frame": 312, "click": "UIRoot/BuildingWindow/Panel/Buttons/UpgradeButton"}]' "$work/site"
expect "one branch: the window is open in hole mode with 1/3 in the unmet colour" \
    'd["windows"]["opened"] == "BuildingWindow" and d["buildingWindow"]["mode"] == "HoleConstruction" and '"$row"'["count"] == "1/3" and '"$red" \
    "$work/short.json"
expect "one branch: upgrade shown but not usable, build hidden, the click changes nothing" \
    'd["buildingWindow"]["upgrade"] == {"shown": True, "interactable": False} and not d["buildingWindow"]["build"]["shown"] and
     d["holes"]["buildings"]["Forest_Storage"]["curUpgrade"] == 0' "$work/short.json"
expect "one branch: the food row reads 20/20 and is met" \
    'any(r["count"] == "20/20" for r in d["buildingWindow"]["rows"]) and len(d["buildingWindow"]["rows"]) == 2' "$work/short.json"

# 2. Three branches and 20 food points: the click upgrades and the game window returns.
save_game "$work/ready.data" "$(store 3)"
play ready 300 "$work/ready.data" '[{"frame": 290, "tap": "U"}]' "$work/site"
expect "three branches: 3/3 in the met colour and the upgrade usable" \
    '"/3" in '"$row"'["count"] and '"$green"' and d["buildingWindow"]["upgrade"]["interactable"]' "$work/ready.json"
rm -rf "$work/ready.data" && save_game "$work/ready.data" "$(store 3)"
play built 330 "$work/ready.data" '[{"frame": 290, "tap": "U"}, {"frame": 300, "click": "UIRoot/BuildingWindow/Panel/Buttons/UpgradeButton"}]' "$work/site"
expect "the upgrade button builds level 1 and the game window is back" \
    'd["holes"]["buildings"]["Forest_Storage"]["curUpgrade"] == 1 and d["windows"]["opened"] == "GameWindow"' "$work/built.json"
no_errors built

# 3. At the last level U opens nothing.
save_game "$work/top.data" "$(store 3 "m['HolesManager']['buildingsUpgradeState'] = [{'type': 1, 'curUpgrade': 2, 'maxUpgrade': 2}]")"
play top 310 "$work/top.data" '[{"frame": 290, "tap": "U"}]' "$work/site"
expect "at the last level the window stays closed" \
    'd["windows"]["opened"] == "GameWindow" and not d["buildingWindow"]["open"]' "$work/top.json"

# 4. Shift+U at the bedroom's nest opens the repair: a worn nest (50 of 100) shows the two steps'
#    total and a usable repair button whose click repairs it and brings the game window back; a
#    nest at full durability shows the button inert.
variant bedroom '[80, -59.5, 3]' 8
repair='[{"frame": 290, "key": "LeftShift", "down": True}, {"frame": 291, "tap": "U"}, {"frame": 293, "key": "LeftShift", "down": False}]'
worn="$(store 3 "m['HolesManager']['storageResources'].append({'type': 128, 'curCount': 4, 'maxCount': 30}); m['HolesManager']['repairableState'] = [{'type': 2, 'curDurable': 50.0}]")"
save_game "$work/worn.data" "$worn"
play worn 300 "$work/worn.data" "$repair" "$work/bedroom"
expect "a worn nest: repair mode, the repair usable, build and upgrade hidden, two steps of hay asked" \
    'd["buildingWindow"]["mode"] == "NestRepair" and d["buildingWindow"]["repair"] == {"shown": True, "interactable": True} and
     not d["buildingWindow"]["upgrade"]["shown"] and not d["buildingWindow"]["build"]["shown"] and
     any(r["count"] == "4/2" for r in d["buildingWindow"]["rows"])' "$work/worn.json"
rm -rf "$work/worn.data" && save_game "$work/worn.data" "$worn"
play mended 320 "$work/worn.data" "$repair"' + [{"frame": 300, "click": "UIRoot/BuildingWindow/Panel/Buttons/RepairButton"}]' "$work/bedroom"
expect "the repair button mends the nest to 100 and the game window is back" \
    'd["holes"]["nestDurability"]["Forest_Bedroom_Nest"] == 100 and d["windows"]["opened"] == "GameWindow"' "$work/mended.json"
save_game "$work/whole.data" "$(store 3)"
play whole 300 "$work/whole.data" "$repair" "$work/bedroom"
expect "a nest at full durability: the repair button shown but inert" \
    'd["buildingWindow"]["mode"] == "NestRepair" and d["buildingWindow"]["repair"] == {"shown": True, "interactable": False}' "$work/whole.json"

# 5. A layout with fewer rows than a level's conditions: warned at the scene's load, naming the
#    site; the window still opens with the rows it has.
variant rows '[40, -59.5, 0.6]' 4
python3 - "$work/rows/ui/building_window.json" <<'PY'
import json, sys
layout = json.load(open(sys.argv[1]))
rows = next(c for c in layout["children"] if c["name"] == "Conditions")
rows["children"] = rows["children"][:1]
json.dump(layout, open(sys.argv[1], "w"))
PY
save_game "$work/rows.data" "$(store 3)"
play rows 300 "$work/rows.data" '[{"frame": 290, "tap": "U"}]' "$work/rows"
check "$work/rows.log" "[Warning] BuildingWindow: more conditions than rows for Forest_Storage level 1 (2 > 1)" \
    "too few rows: the load warns, naming the site and the level"
expect "too few rows: the window opens with its one row" \
    'd["windows"]["opened"] == "BuildingWindow" and len(d["buildingWindow"]["rows"]) == 1' "$work/rows.json"

exit $fail
