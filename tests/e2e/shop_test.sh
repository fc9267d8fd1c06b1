#!/usr/bin/env bash
# Black-box runs of the skin shop from seeded saves, opened from the game's menu: at level 4 the
# level-6 sphynx skin reads 4/6 in the missing colour with no buy panel; at level 6 with one food
# point too few the buy panel is at half alpha and inert; with exactly the price the purchase
# spends it all, puts the skin on, closes the shop to the game window and saves to the cloud. In
# the main menu a purchase keeps the shop open on the worn skin. Paging wraps both ways. The
# golden collection completed in play queues one skin-unlock card that opens the shop on the
# golden skin; a scene change before it shows drops it.
#   shop_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/cards_common.sh"
shop='UIRoot/ShopWindow/Panel'
# to_sphynx <first frame>: from the game, the menu, the shop and six pages on to the sphynx skin.
to_sphynx() {
    echo "[{'frame': $1, 'click': 'UIRoot/GameWindow/Hud/MenuButton'},
      {'frame': $1 + 10, 'click': 'UIRoot/MenuWindow/Panel/Buttons/ShopButton'}] +
     [{'frame': $1 + 20 + i, 'click': '$shop/Pager/Next'} for i in range(6)]"
}
seed() { echo "m['PlayerManager']['levelingData'] = {'curLevel': $1, 'curExp': 0.0, 'maxExp': 160.0}; m['HolesManager']['extraFoodPoints'] = $2"; }

# 1. Level 4: the level condition is missing, no buy panel.
save_game "$work/l4.data" "$(seed 4 500)"
play level4 340 "$work/l4.data" "$(to_sphynx 300)"
expect "level 4: the sphynx page shows 4/6 in (255, 94, 94) and no buy panel" \
    'd["shop"]["open"] and d["shop"]["page"] == "Sphynx" and d["shop"]["pager"] == "7/16" and
     d["shop"]["level"] == {"text": "4/6", "color": [255, 94, 94]} and d["shop"]["buy"] is None' "$work/level4.json"

# 2. Level 6, one food point short of the price 300: the buy panel at half alpha and inert.
save_game "$work/poor.data" "$(seed 6 299)"
play poor 350 "$work/poor.data" "$(to_sphynx 300)"' + [{"frame": 335, "click": "'"$shop"'/BuyPanel/BuyButton"}]'
expect "level 6 with 299 food: buy shown at alpha 0.5, not usable, the price in the missing colour; nothing bought" \
    'd["shop"]["level"] is None and d["shop"]["buy"] == {"interactable": False, "alpha": 0.5} and
     d["shop"]["price"] == {"text": "300", "color": [255, 94, 94]} and d["skins"]["curSkin"] == "Simple" and
     "Sphynx" not in d["skins"]["owned"] and d["holes"]["food"]["curFood"] == 299' "$work/poor.json"

# 3. Exactly the price: bought, worn, the game window back, the save sent to the cloud.
save_game "$work/rich.data" "$(seed 6 300)"
play bought 420 "$work/rich.data" "$(to_sphynx 300)"' + [{"frame": 335, "click": "'"$shop"'/BuyPanel/BuyButton"}]'
expect "level 6 with 300 food: the sphynx skin bought for all the food and worn, the game window back" \
    'd["skins"]["curSkin"] == "Sphynx" and "Sphynx" in d["skins"]["owned"] and d["holes"]["food"]["curFood"] == 0 and
     d["windows"]["opened"] == "GameWindow" and not d["shop"]["open"]' "$work/bought.json"
check "$work/bought.log" "[Save] Committed JSON to Google slot 'SaveData'" "the purchase is saved to the cloud"
no_errors bought

# 4. In the main menu the shop stays open after a purchase, now on the worn skin.
save_game "$work/menu.data" "$(seed 6 300)"
MENU=1 play menu 150 "$work/menu.data" "[{'frame': 100, 'click': 'UIRoot/MenuWindow/Panel/Buttons/ShopButton'}] +
    [{'frame': 110 + i, 'click': '$shop/Pager/Next'} for i in range(6)] + [{'frame': 130, 'click': '$shop/BuyPanel/BuyButton'}]"
expect "main menu: the purchase keeps the shop open on the sphynx page with the worn marker" \
    'd["shop"]["open"] and d["shop"]["page"] == "Sphynx" and d["shop"]["dressed"] and not d["shop"]["dress"] and
     d["skins"]["curSkin"] == "Sphynx" and d["shop"]["buy"] is None' "$work/menu.json"

# 5. Paging wraps: back from the first page is the last, forward from there the first again.
save_game "$work/pages.data"
MENU=1 play back 112 "$work/pages.data" "[{'frame': 100, 'click': 'UIRoot/MenuWindow/Panel/Buttons/ShopButton'}, {'frame': 105, 'click': '$shop/Pager/Prev'}]"
expect "back from the first page: the last page (King, 16/16)" \
    'd["shop"]["page"] == "King" and d["shop"]["pager"] == "16/16" and d["shop"]["kingCats"]["text"] == "0/3"' "$work/back.json"
MENU=1 play round 112 "$work/pages.data" "[{'frame': 100, 'click': 'UIRoot/MenuWindow/Panel/Buttons/ShopButton'}, {'frame': 105, 'click': '$shop/Pager/Prev'}, {'frame': 106, 'click': '$shop/Pager/Next'}]"
expect "forward from the last page: the first page (Simple, 1/16)" \
    'd["shop"]["page"] == "Simple" and d["shop"]["pager"] == "1/16"' "$work/round.json"

save_game "$work/gold.data" 'm["ItemsManager"] = {"goldCheeseState": [False] * 12 + [True] * 18}'
MENU=1 play gold 112 "$work/gold.data" "[{'frame': 100, 'click': 'UIRoot/MenuWindow/Panel/Buttons/ShopButton'}, {'frame': 105, 'click': '$shop/Pager/Prev'}, {'frame': 106, 'click': '$shop/Pager/Prev'}]"
expect "the golden skin's page: 12/30 golden cheeses in the missing colour, no buy panel" \
    'd["shop"]["page"] == "Gold" and d["shop"]["gold"] == {"text": "12/30", "color": [255, 94, 94]} and d["shop"]["buy"] is None' "$work/gold.json"

# 6. The last golden cheese picked up in play: one skin-unlock card opens the shop on the golden
#    skin. The forest's first cheese lies 3 m ahead of the start; the other 29 are collected. The
#    first step shows the two-card intro hint, paged through and closed before the walk.
mkdir -p "$work/loud"
cp -r "$content/." "$work/loud/"
python3 - "$work/loud" <<'PY'
import json, sys
root = sys.argv[1]
menu = open(root + "/scenes/Menu.json").read().replace('"logInfo": false', '"logInfo": true')
open(root + "/scenes/Menu.json", "w").write(menu)
spawns = json.load(open(root + "/prefabs/forest/SpawnPoints.json"))
def find(o, name):
    if o.get("name") == name: return o
    for c in o.get("children", []):
        r = find(c, name)
        if r: return r
start = find(spawns, "PlayerSpawn_Outside")
start["position"], start["rotation"] = [13.22, 4.5, 56.6], [0, 0, 0]
json.dump(spawns, open(root + "/prefabs/forest/SpawnPoints.json", "w"))
PY
# The same with the hint card leaving the clock running and the way to the cottage 6 m ahead.
cp -r "$work/loud" "$work/away"
python3 - "$work/away" <<'PY'
import json, sys
root = sys.argv[1]
iuc = json.load(open(root + "/prefabs/ui/IucWindow.json"))
next(c for c in iuc["components"] if c["type"] == "IucWindow")["fields"]["PauseTimeWhileOpen"] = False
json.dump(iuc, open(root + "/prefabs/ui/IucWindow.json", "w"))
places = json.load(open(root + "/prefabs/ForestPlaces.json"))
next(c for c in places["children"] if c["name"] == "CottageWay")["position"] = [13.22, 4.5, 62.6]
json.dump(places, open(root + "/prefabs/ForestPlaces.json", "w"))
PY
last='m["ItemsManager"] = {"goldCheeseState": [True] + [False] * 29}'
iuc='UIRoot/IucWindow/Panel/Buttons'
walk='[{"frame": 300, "key": "W", "down": True}, {"frame": 302, "key": "W", "down": False},
       {"frame": 310, "click": "'"$iuc"'/Next"}, {"frame": 315, "click": "'"$iuc"'/Close"},
       {"frame": 320, "key": "W", "down": True}, {"frame": 380, "key": "W", "down": False}]'
save_game "$work/last.data" "$last"
play unlocked 400 "$work/last.data" "$walk" "$work/loud"
expect "the collection completed in play: the golden skin owned and the shop open from the game on its page" \
    '"Gold" in d["skins"]["owned"] and d["windows"]["opened"] == "ShopWindow" and d["shop"]["page"] == "Gold"' "$work/unlocked.json"
[[ $(grep -c "show: Kind=SkinUnlock" "$work/unlocked.log") == 1 ]] && ok "exactly one skin-unlock card shown" ||
    bad "skin-unlock cards shown: $(grep -c "show: Kind=SkinUnlock" "$work/unlocked.log")"
no_errors unlocked

# 7. The unlock happens while the intro hint is still on screen, then the mouse takes the way to
#    the cottage; the hint closed there, the skin-unlock card is dropped as stale.
away='[{"frame": 300, "key": "W", "down": True}, {"frame": 360, "key": "W", "down": False}, {"frame": 365, "tap": "C"},
       {"frame": 560, "click": "'"$iuc"'/Next"}, {"frame": 565, "click": "'"$iuc"'/Close"}]'
save_game "$work/away.data" "$last"
play away 600 "$work/away.data" "$away" "$work/away"
check "$work/away.log" "drop-stale: Kind=SkinUnlock, Target=ShopWindow, Origin=None, Phase=queue" \
    "a scene change first: the skin-unlock card is dropped"
expect "a scene change first: the golden skin owned, the shop never opened, the game window in the cottage" \
    '"Gold" in d["skins"]["owned"] and d["scene"] == "Cottage" and d["windows"]["opened"] == "GameWindow"' "$work/away.json"
absent "$work/away.log" "show: Kind=SkinUnlock" "a scene change first: no skin-unlock card shown"

exit $fail
