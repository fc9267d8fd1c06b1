#!/usr/bin/env bash
# Black-box runs of the tutorial hints over the real interface.
# 1. With the developer panel unlocked in the menu (seven taps on the version text), the shop is
#    opened from the game's menu; meanwhile experience from the panel queues the cottage hint
#    (level 5) and the spouse hint (level 10), a spouse taken from the panel makes the spouse hint
#    irrelevant, and more experience queues the make-child hint (level 12). Back in the game the
#    make-child hint shows first (higher priority), then the cottage hint; the spouse hint is
#    dropped from the queue and never shows.
# 2. Entering the cottage from its hole four times over two launches shows the cottage-entry
#    hint three times, and the count 3 is saved.
#   hints_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/cards_common.sh"
mkdir -p "$work/loud"
cp -r "$content/." "$work/loud/"
sed -i 's/"logInfo": false/"logInfo": true/' "$work/loud/scenes/Menu.json"
echo '{"remoteConfig": {"delay": 0, "values": {"allowCheatsInBuild": true}}}' >"$work/allow.json"
# in_order <log> <line>...: every line stands in the log, in this order.
in_order() {
    python3 - "$@" <<'PY'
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
taps='[{"frame": 100 + i, "click": "UIRoot/MenuWindow/Panel/Version"} for i in range(7)]'
cheat() { echo "{\"frame\": $1, \"click\": \"UIRoot/CheatsPanel/Panel/$2\"}"; }

save_game "$work/shop.data" 'm["PlayerManager"].update({"levelingData": {"curLevel": 4, "curExp": 0.0, "maxExp": 100.0}, "curLocation": 1, "visitedLocations": 3})'
timeline="$taps"' + [{"frame": 300, "click": "UIRoot/GameWindow/Hud/MenuButton"},
  {"frame": 310, "click": "UIRoot/MenuWindow/Panel/Buttons/ShopButton"},
  '"$(cheat 320 GetExp), $(cheat 321 GetExp), $(cheat 322 ProgressFamily), $(cheat 323 GetExp)"',
  {"frame": 330, "click": "UIRoot/ShopWindow/Panel/BackButton"},
  {"frame": 340, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"},
  {"frame": 360, "click": "UIRoot/IucWindow/Panel/Buttons/Close"}]'
play queued 380 "$work/shop.data" "$timeline" "$work/loud" "$work/allow.json"
log="$work/queued.log"
if in_order "$log" "enqueue: Kind=AuxiliaryCottageFind" "enqueue: Kind=AuxiliaryPotentialWife" \
    "drop-stale: Kind=AuxiliaryPotentialWife, Target=IucWindow, Origin=None, Phase=queue" \
    "enqueue: Kind=AuxiliaryMakeChildHint" "show: Kind=AuxiliaryMakeChildHint" \
    "show: Kind=AuxiliaryCottageFind"; then
    ok "queued behind the shop: make-child first, then the cottage; the spouse hint dropped as stale"
else
    bad "the order of the hints queued behind the shop"
fi
absent "$log" "show: Kind=AuxiliaryPotentialWife" "the spouse hint never shows"
expect "the cottage hint is the card on screen at the end, with its text, and nothing waits" \
    'd["windows"]["opened"] == "IucWindow" and d["hintCard"]["text"].startswith("You are now strong enough") and
     d["reactiveUi"]["pending"] == [] and d["family"]["haveWife"]' "$work/queued.json"
no_errors queued

# Two trips from the cottage down into its hole and back up, the hint closed after each.
trips='[{"frame": a, "key": "S", "down": True} for a in (300, 340, 400, 440)] +
  [{"frame": a + 30, "key": "S", "down": False} for a in (300, 340, 400, 440)] +
  [{"frame": f, "tap": "T"} for f in (335, 375, 435, 475)] +
  [{"frame": f, "click": "UIRoot/IucWindow/Panel/Buttons/Close"} for f in (395, 495)]'
save_game "$work/cottage.data" 'm["PlayerManager"].update({"curLocation": 32, "visitedLocations": 51})'
shows() { grep -c "show: Kind=AuxiliaryFirstBuildEnter" "$work/$1.log"; }
# The trips down the hole; each one ends with the way back up into the cottage.
entries() { grep -c "Location changed: House -> House_Lobby" "$work/$1.log"; }
count() { python3 -c 'import json,sys; print(json.loads(open(sys.argv[1], encoding="utf-8-sig").read())["modules"]["ServiceManager"].get("curhouseEnterIUCCount"))' "$work/cottage.data/SaveData.json"; }
play first 520 "$work/cottage.data" "$trips" "$work/loud"
[[ "$(shows first)" == 2 && "$(entries first)" == 2 && "$(count)" == 2 ]] &&
    ok "first launch: two entries from the hole, two hints, count 2 saved" ||
    bad "first launch: $(shows first) hints over $(entries first) arrivals, count $(count)"
play second 520 "$work/cottage.data" "$trips" "$work/loud"
[[ "$(shows second)" == 1 && "$(entries second)" == 2 && "$(count)" == 3 ]] &&
    ok "second launch: two more entries, one hint (three in all), count 3 saved" ||
    bad "second launch: $(shows second) hints over $(entries second) arrivals, count $(count)"
expect "second launch: the mouse is back in the cottage with no card on screen" \
    'd["places"]["location"] == "House" and d["windows"]["opened"] == "GameWindow"' "$work/second.json"
no_errors second

exit $fail
