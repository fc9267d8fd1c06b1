#!/usr/bin/env bash
# Black-box runs of the game screen's controls over the real interface: Play from the menu, then
# the mouse put in seeded places. The state snapshot's "hud" section shows which button holds the
# action slot and whether it takes taps, the joystick's axes, the badges and the bars. Each slot
# button clicked by its interface path ends in the same snapshot as its key; the joystick is
# pressed and released with the mouse and switched on the settings screen; bad saved tutorial
# counters are reported and read safely.
#   hud_controls_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
hud_path="UIRoot/GameWindow/Hud/HudControls/HudControls"
slot="$hud_path/Controls/Slot"
play='{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}'
# expect <description> <python expression over the snapshot `d` (h: its "hud" section)> <file>
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
h = d.get("hud", {})
ok = eval("(" + sys.argv[2] + ")")
if not ok: print("   ", json.dumps({"hud": h, "location": d.get("location"), "eater": d.get("eater")}))
sys.exit(0 if ok else 1)
PY
}
# save <data dir> <python dict of modules>: a saved game with those modules.
save() {
    mkdir -p "$1"
    python3 - "$1/SaveData.json" "$2" <<'PY'
import json, sys
modules = {"PlayerManager": {"levelingData": {"curLevel": 3, "curExp": 5.0, "maxExp": 150.0}},
           "ServiceManager": {"totalPlayTimeSeconds": 60.0}}
for k, v in eval(sys.argv[2]).items():
    modules.setdefault(k, {}).update(v)
d = {"saveVersion": 4, "appVersion": "0.1.0", "modules": modules}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
}
# variant <name> <python statements over the forest scene `s`, the spawn points `p`>: a copy of
# the content with those changes; `spawn(x, y, z)` moves the mouse's outside spawn.
variant() {
    mkdir -p "$work/$1"
    cp -r "$content/." "$work/$1/"
    python3 - "$work/$1" "$2" <<'PY'
import json, os, sys
root = sys.argv[1]
files = {"s": "/scenes/Forest.json", "p": "/prefabs/forest/SpawnPoints.json"}
docs = {k: json.load(open(root + f)) for k, f in files.items()}
s, p = docs["s"], docs["p"]
def find(objs, name):
    for o in objs:
        if o.get("name") == name: return o
        r = find(o.get("children", []), name)
        if r: return r
def comp(o, kind): return [c for c in o["components"] if c["type"] == kind][0]
def spawn(x, y, z): find(p["children"], "PlayerSpawn_Outside")["position"] = [x, y, z]
spawners = find(s["objects"], "Spawners")
spawners["children"] = [o for o in spawners["children"] if o.get("name") != "ForestCreatures"]
exec(sys.argv[2])
for k, f in files.items(): json.dump(docs[k], open(root + f, "w"))
PY
}
# run <name> <frames> <content> <data dir> <timeline entries after Play> [platform settings]
run() {
    local name="$1" frames="$2" dir="$3" data="$4"
    python3 - "$work/$name.input.json" "$play" "$5" <<'PY'
import json, sys
json.dump([eval(sys.argv[2])] + eval(sys.argv[3]), open(sys.argv[1], "w"))
PY
    echo "${6:-{\}}" >"$work/$name.platform.json"
    "$bin" --headless --frames "$frames" --data-dir "$data" --content "$dir" \
        --platform "$work/$name.platform.json" --input "$work/$name.input.json" \
        --log "$work/$name.log" --dump-state "$work/$name.json" >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] && ok "$name: exit code 0" || bad "$name: exit code $rc"
}

# 1. The slot in seeded places.
variant plain ''
variant pond 'spawn(134, 2.5, 100)'
variant entrance 'spawn(100, 2.5, 150.6)'
variant bedroom 'comp(find(s["objects"], "PlayerSpawner"), "PlayerSpawner")["fields"]["outsideLoc"] = 8'
save "$work/fresh.data" '{}'
save "$work/thirsty.data" '{"PlayerManager": {"curHydration": 0.0}}'
save "$work/child.data" '{"FamilyManager": {"haveWife": True, "curFamilySatiety": 100.0,
    "children": [{"xpPerc": 62.5, "curStage": 1, "curNeed": 512}]}}'
save "$work/rested.data" '{"PlayerManager": {"curCheerfulPercent": 1.0}}'
save "$work/tired.data" '{"PlayerManager": {"curCheerfulPercent": 0.05}}'
run spawn 240 "$work/plain" "$work/spawn.data" '[]'
run pond 240 "$work/pond" "$work/fresh.data" '[]'
run pond_thirsty 240 "$work/pond" "$work/thirsty.data" '[]'
run pond_child 240 "$work/pond" "$work/child.data" '[]'
run entrance 240 "$work/entrance" "$(mktemp -d -p "$work")" '[]'
run bedroom_rested 240 "$work/bedroom" "$work/rested.data" '[]'
run bedroom_tired 240 "$work/bedroom" "$work/tired.data" '[]'
expect "spawn: the eat button holds the slot, dimmed with nothing to eat" \
    'h["slot"]["button"] == "EatButton" and not h["slot"]["interactable"]' "$work/spawn.json"
expect "spawn: level 1, five of five portions, +20% cheerfulness, one free carrying slot" \
    'h["level"] == "1" and h["thirst"]["target"] == 5 and h["thirst"]["max"] == 5 and h["cheerfulBadge"] == "+20%" and h["pickDropBadge"] == 1 and not h["satietyFallIcon"]' \
    "$work/spawn.json"
expect "spawn: the play-time panel is off without the developer cheats" \
    'h["cheatPanels"] is False and h["playTime"] is None' "$work/spawn.json"
expect "spawn: the layout's summon-family button hid itself" 'h["summonFamily"] is False' "$work/spawn.json"
expect "at the pond with full hydration: eat, dimmed with no food" \
    'd["eater"]["nearWater"] and h["slot"]["button"] == "EatButton" and not h["slot"]["interactable"]' \
    "$work/pond.json"
expect "at the pond thirsty: drink, taking taps; the faster-satiety icon shows at 0" \
    'h["slot"] == {"button": "DrinkButton", "interactable": True, "icon": "ui/sprites/action_drink.png"} and h["satietyFallIcon"] and h["thirst"]["target"] == 0' \
    "$work/pond_thirsty.json"
expect "at the pond with full hydration and a child that needs water: drink" \
    'd["eater"]["hydrationParts"] == 5 and h["slot"]["button"] == "DrinkButton" and h["slot"]["interactable"]' \
    "$work/pond_child.json"
expect "the growing child's growth in whole percent (half to even); a third of the family satiety: -25%" \
    'h["growth"] == "%d%%" % round(d["family"]["children"][0]["xpPerc"]) and d["family"]["damageMultiplier"] == 0.75 and h["familyMalus"] == "-25%" and h["familyPanel"]' \
    "$work/pond_child.json"
expect "a spouse following and empty hands: two free carrying slots" 'h["pickDropBadge"] == 2' \
    "$work/pond_child.json"
expect "at the hole's entrance: the home button, showing the way in, with the help arrow" \
    'h["slot"]["button"] == "HomeButton" and h["slot"]["icon"] == "ui/sprites/action_home_in.png" and h["helpArrow"]' \
    "$work/entrance.json"
expect "bedroom, rested: sleep, dimmed while the bonus is above the threshold" \
    'h["slot"]["button"] == "SleepButton" and not h["slot"]["interactable"]' "$work/bedroom_rested.json"
expect "bedroom, tired: sleep, taking taps" \
    'h["slot"]["button"] == "SleepButton" and h["slot"]["interactable"] and h["helpArrow"]' \
    "$work/bedroom_tired.json"

# 2. A button clicked by its path and its key end in the same snapshot.
# same <description> <snapshot> <snapshot> [sections left out]; the sounds and particle effects
# started are always left out, since a click sounds the interface's click and a key does not.
same() {
    if python3 - "$2" "$3" "${4:-}" <<'PY'; then ok "$1"; else bad "$1"; fi
import json, sys
a, b = (json.load(open(f, encoding="utf-8")) for f in sys.argv[1:3])
skip = sys.argv[3].split() + ["effects"]
diff = [k for k in sorted(set(a) | set(b)) if k not in skip and a.get(k) != b.get(k)]
if diff: print("    sections that differ:", diff)
sys.exit(0 if not diff else 1)
PY
}
save "$work/tired_key.data" '{"PlayerManager": {"curCheerfulPercent": 0.05}}'
save "$work/tired_click.data" '{"PlayerManager": {"curCheerfulPercent": 0.05}}'
run sleep_key 300 "$work/bedroom" "$work/tired_key.data" '[{"frame": 250, "tap": "Z"}]'
run sleep_click 300 "$work/bedroom" "$work/tired_click.data" "[{\"frame\": 250, \"click\": \"$slot/SleepButton\"}]"
expect "the sleep click slept" 'd["sleeper"]["sleepCount"] == 1' "$work/sleep_click.json"
# Z is read in the sleeper's own update, which may follow the brain's: its sleep, and the card
# that stops the clock, can come a frame later, so the clock's followers are left out.
same "sleep: the click and Z end in the same snapshot (but the clock's followers)" \
    "$work/sleep_key.json" "$work/sleep_click.json" "clock ads music needs"
save "$work/drink_key.data" '{"PlayerManager": {"curHydration": 0.0}}'
save "$work/drink_click.data" '{"PlayerManager": {"curHydration": 0.0}}'
run drink_key 400 "$work/pond" "$work/drink_key.data" '[{"frame": 250, "tap": "Q"}]'
run drink_click 400 "$work/pond" "$work/drink_click.data" "[{\"frame\": 250, \"click\": \"$slot/DrinkButton\"}]"
expect "the drink click drank" 'd["eater"]["hydrationParts"] == 5' "$work/drink_click.json"
same "drink: the click and Q end in the same snapshot" "$work/drink_key.json" "$work/drink_click.json"
run home_key 400 "$work/entrance" "$work/home_key.data" '[{"frame": 250, "tap": "T"}]'
run home_click 400 "$work/entrance" "$work/home_click.data" "[{\"frame\": 250, \"click\": \"$slot/HomeButton\"}]"
expect "the home click took the mouse into the lobby and counted it" \
    'd["location"]["current"] == "ForestHole_Lobby"' "$work/home_click.json"
same "home: the click and T end in the same snapshot" "$work/home_key.json" "$work/home_click.json"

# 3. Eating: the action bar replaces the experience bar in the satiety bar's colour, the eat
# button dims and the cancel button shows; the cancel button stops the meal as Escape does and
# hides again.
variant berry 'spawn(102, 2.5, 69.3)'
run by_berry 240 "$work/berry" "$work/by_berry.data" '[]'
expect "by a berry: eat, taking taps" \
    'd["eater"]["nearFood"] and h["slot"]["button"] == "EatButton" and h["slot"]["interactable"] and not h["cancelShown"]' \
    "$work/by_berry.json"
run eating 262 "$work/berry" "$work/eating.data" '[{"frame": 250, "tap": "R"}]'
expect "eating: the action bar in the satiety colour instead of the experience bar; eat dimmed; cancel shown" \
    'd["eater"]["eating"] and h["actionBar"]["shown"] and not h["xpBar"]["shown"] and h["actionColour"] == [0.8999999761581421, 0.6000000238418579, 0.20000000298023224] and 0 < h["actionBar"]["value"] < 1 and not h["slot"]["interactable"] and h["cancelShown"]' \
    "$work/eating.json"
run eaten 400 "$work/berry" "$work/eaten.data" '[{"frame": 250, "tap": "R"}]'
expect "eaten: the experience bar is back, the action bar and the cancel button hidden" \
    'not d["eater"]["eating"] and not h["actionBar"]["shown"] and h["xpBar"]["shown"] and not h["cancelShown"]' \
    "$work/eaten.json"
run cancel_click 270 "$work/berry" "$work/cancel_click.data" \
    "[{\"frame\": 250, \"tap\": \"R\"}, {\"frame\": 258, \"click\": \"$hud_path/Controls/CancelButton\"}]"
run cancel_key 270 "$work/berry" "$work/cancel_key.data" '[{"frame": 250, "tap": "R"}, {"frame": 258, "tap": "Escape"}]'
expect "the cancel button stopped the meal and hid" \
    'not d["eater"]["eating"] and not h["cancelShown"] and not h["actionBar"]["shown"]' "$work/cancel_click.json"
same "cancel: the click and Escape end in the same snapshot" "$work/cancel_key.json" "$work/cancel_click.json"

# The carried-items row: a button for the berry the mouse carries, with the food and the player's
# backgrounds; tapping it puts the berry down as E does.
run carry_berry 300 "$work/berry" "$work/carry_berry.data" '[{"frame": 250, "tap": "E"}]'
expect "carrying the berry: one button in the row, the player's, a food" \
    'd["picker"]["carrying"] == "Berry_1" and [(i["item"], i["player"], i["food"], i["icon"]) for i in h["pickedItems"]] == [("Berry_1", True, True, "ui/sprites/item_berry.png")] and h["pickDropBadge"] is None' \
    "$work/carry_berry.json"
run drop_click 340 "$work/berry" "$work/drop_click.data" \
    "[{\"frame\": 250, \"tap\": \"E\"}, {\"frame\": 300, \"click\": \"$hud_path/Controls/PickedItems/PickedItem\"}]"
run drop_key 340 "$work/berry" "$work/drop_key.data" '[{"frame": 250, "tap": "E"}, {"frame": 300, "tap": "E"}]'
expect "the tap put the berry down: the row is empty, the badge back" \
    'd["picker"]["carrying"] is None and h["pickedItems"] == [] and h["pickDropBadge"] == 1' "$work/drop_click.json"
same "dropping: the tap and E end in the same snapshot" "$work/drop_key.json" "$work/drop_click.json"

# The special buttons by the pine cone at the spawn: gnaw, as G does; with a spouse, the family's
# gnaw sends her to gnaw it.
run ruin_click 300 "$work/plain" "$work/ruin_click.data" "[{\"frame\": 250, \"click\": \"$hud_path/Controls/Specials/RuinButton/Button\"}]"
run ruin_key 300 "$work/plain" "$work/ruin_key.data" '[{"frame": 250, "tap": "G"}]'
expect "the gnaw click gnaws" 'd["ruining"]["ruining"] or d["ruining"]["objects"][0]["state"] != "intact"' \
    "$work/ruin_click.json"
same "gnawing: the click and G end in the same snapshot" "$work/ruin_key.json" "$work/ruin_click.json"
save "$work/spouse.data" '{"PlayerManager": {"levelingData": {"curLevel": 12, "curExp": 5.0, "maxExp": 250.0}},
    "FamilyManager": {"haveWife": True, "curFamilySatiety": 100.0}}'
run spouse_by_cone 240 "$content" "$work/spouse.data" '[]'
expect "with a spouse by the pine cone: the gnaw and the family's gnaw buttons show" \
    'h["specials"] == ["RuinButton", "FamilyRuinButton"]' "$work/spouse_by_cone.json"
save "$work/spouse2.data" '{"PlayerManager": {"levelingData": {"curLevel": 12, "curExp": 5.0, "maxExp": 250.0}},
    "FamilyManager": {"haveWife": True, "curFamilySatiety": 100.0}}'
run family_ruin 256 "$content" "$work/spouse2.data" "[{\"frame\": 250, \"click\": \"$hud_path/Controls/Specials/FamilyRuinButton/Button\"}]"
expect "the family's gnaw sends the spouse to gnaw" \
    'd["family"]["followers"][0]["state"] == "RUINING"' "$work/family_ruin.json"

# A berry worth two and a half levels: the experience bar sweeps to full twice, one level each,
# then settles on the new level's half.
variant rich_berry 'spawn(102, 2.5, 69.3)
food = json.load(open(root + "/prefabs/ForestProvisions.json"))
berry = find(food["children"], "Berry_1")
comp(berry, "Food")["fields"]["m_expPerUse"] = 250
json.dump(food, open(root + "/prefabs/ForestProvisions.json", "w"))'
for f in 330 420 520 700; do
    run "sweep_$f" "$f" "$work/rich_berry" "$work/sweep_$f.data" '[{"frame": 250, "tap": "R"}]'
done
expect "the gain of two levels: level 3, two sweeps to come, the bar running to full" \
    'h["level"] == "3" and h["pendingLevelUps"] == 2 and h["xpBar"]["target"] == 1' "$work/sweep_330.json"
expect "the first sweep done: one to come, the bar running to full again from empty" \
    'h["pendingLevelUps"] == 1 and h["xpBar"]["target"] == 1 and h["xpBar"]["value"] < 0.5' \
    "$work/sweep_420.json"
expect "both sweeps done: the bar heads for the new progress, 50 of 100" \
    'h["pendingLevelUps"] == 0 and h["xpBar"]["target"] == 0.5 and d["progress"]["exp"] == 50' \
    "$work/sweep_520.json"
expect "and settles there" 'h["xpBar"]["value"] == 0.5' "$work/sweep_700.json"

# 4. The joystick by the mouse: the fixed one (chosen in the save) pressed at its right rim, held,
# then released; the settings screen swaps the two at once.
save "$work/fixed.data" '{"SettingsManager": {"curJoystickType": 0}}'
run fixed_held 260 "$work/plain" "$work/fixed.data" \
    '[{"frame": 250, "mouse": [280, 170], "button": 0, "down": True}]'
expect "fixed joystick pressed at its right rim: horAxis 1, vertAxis 0" \
    'h["joystick"] == {"type": "Fixed", "horAxis": 1.0, "vertAxis": 0.0}' "$work/fixed_held.json"
save "$work/fixed2.data" '{"SettingsManager": {"curJoystickType": 0}}'
run fixed_released 262 "$work/plain" "$work/fixed2.data" \
    '[{"frame": 250, "mouse": [280, 170], "button": 0, "down": True},
      {"frame": 261, "mouse": [280, 170], "button": 0, "down": False}]'
expect "released: both axes 0 in that frame" \
    'h["joystick"]["horAxis"] == 0 and h["joystick"]["vertAxis"] == 0' "$work/fixed_released.json"
menu="UIRoot/MenuWindow/Panel/Buttons"
run switched 420 "$work/plain" "$work/switched.data" \
    "[{\"frame\": 250, \"click\": \"UIRoot/GameWindow/Hud/MenuButton\"},
      {\"frame\": 270, \"click\": \"$menu/SettingsButton\"},
      {\"frame\": 290, \"click\": \"UIRoot/SettingsWindow/Panel/JoystickTypePanel/FixedButton\"},
      {\"frame\": 310, \"click\": \"UIRoot/SettingsWindow/Panel/BackButton\"},
      {\"frame\": 330, \"click\": \"$menu/PlayButton\"}]"
expect "Fixed chosen on the settings screen: the fixed joystick shows" \
    'h["joystick"]["type"] == "Fixed" and d["windows"]["opened"] == "GameWindow"' "$work/switched.json"
# The floating one chosen on the settings screen over a save with the fixed one (the first-steps
# hint, which the first walk brings, closed): a press in its area at (300, 250) brings the
# joystick there, a drag by (55, 44) reads 55/110 and 1.15 * 44/110 (radius and top 110), and the
# release takes it back to (170, 170), axes 0.
to_mobile="{\"frame\": 250, \"click\": \"UIRoot/GameWindow/Hud/MenuButton\"},
      {\"frame\": 270, \"click\": \"$menu/SettingsButton\"},
      {\"frame\": 290, \"click\": \"UIRoot/SettingsWindow/Panel/JoystickTypePanel/MobileButton\"},
      {\"frame\": 310, \"click\": \"UIRoot/SettingsWindow/Panel/BackButton\"},
      {\"frame\": 330, \"click\": \"$menu/PlayButton\"},
      {\"frame\": 340, \"key\": \"W\", \"down\": True}, {\"frame\": 345, \"key\": \"W\", \"down\": False},
      {\"frame\": 355, \"click\": \"UIRoot/IucWindow/Panel/Buttons/Next\"},
      {\"frame\": 356, \"click\": \"UIRoot/IucWindow/Panel/Buttons/Close\"},
      {\"frame\": 380, \"mouse\": [300, 250], \"button\": 0, \"down\": True}"
drag="{\"frame\": 385, \"mouse\": [355, 294], \"button\": 0, \"down\": True}"
for f in pressed dragged released; do
    save "$work/$f.data" '{"SettingsManager": {"curJoystickType": 0}}'
done
run mobile_pressed 381 "$work/plain" "$work/pressed.data" "[$to_mobile]"
run mobile_dragged 390 "$work/plain" "$work/dragged.data" "[$to_mobile, $drag]"
run mobile_released 392 "$work/plain" "$work/released.data" \
    "[$to_mobile, $drag, {\"frame\": 391, \"mouse\": [355, 294], \"button\": 0, \"down\": False}]"
expect "floating joystick: the press brings it under the finger, knob centred, axes 0" \
    'h["joystick"]["type"] == "Mobile" and h["joystick"]["root"] == [300, 250] and h["joystick"]["knob"] == [0, 0] and h["joystick"]["horAxis"] == 0 and h["joystick"]["vertAxis"] == 0' \
    "$work/mobile_pressed.json"
expect "floating joystick: the drag moves the knob by (55, 44); horAxis 0.5, vertAxis 0.46" \
    'd["windows"]["opened"] == "GameWindow" and h["joystick"]["root"] == [300, 250] and h["joystick"]["knob"] == [55, 44] and abs(h["joystick"]["horAxis"] - 0.5) < 1e-4 and abs(h["joystick"]["vertAxis"] - 0.46) < 1e-4' \
    "$work/mobile_dragged.json"
expect "floating joystick: the release takes it back where it was laid out, axes 0" \
    'h["joystick"]["root"] == [170, 170] and h["joystick"]["knob"] == [0, 0] and h["joystick"]["horAxis"] == 0 and h["joystick"]["vertAxis"] == 0' \
    "$work/mobile_released.json"

# 5. With the developer cheats active (the remote switch on, the content in Development) the
# play-time panel shows the saved minute and the seconds played since, and the frame rate shows.
variant dev 'menu = json.load(open(root + "/scenes/Menu.json"))
txt = json.dumps(menu).replace('"'"'"debugState": 2'"'"', '"'"'"debugState": 0'"'"')
json.dump(json.loads(txt), open(root + "/scenes/Menu.json", "w"))'
save "$work/dev.data" '{}'
run cheats 240 "$work/dev" "$work/dev.data" '[]' \
    '{"remoteConfig": {"delay": 0, "values": {"allowCheatsInBuild": true}}}'
expect "cheats active: the play-time panel shows 00:01:0x and the frame rate 60 FPS" \
    'h["cheatPanels"] and h["playTime"] is not None and h["playTime"].startswith("00:01:0") and h["frameRate"] == "60 FPS"' \
    "$work/cheats.json"
expect "cheats off: no frame rate either" 'h["frameRate"] is None' "$work/spawn.json"

# 6. Bad saved tutorial counters: an error each, read as 0 or the limit; the game plays on.
save "$work/counters.data" '{"ServiceManager": {"curHomeTransitionsCount": -5, "curBuildCount": 2000000000}}'
run counters 240 "$work/entrance" "$work/counters.data" '[]'
check "$work/counters.log" "GameWindow: the saved tutorial counter curHomeTransitionsCount -5 is out of 0..1000000; it is read as 0" \
    "a negative home counter is reported"
check "$work/counters.log" "curBuildCount 2000000000 is out of 0..1000000; it is read as 1000000" \
    "an absurd build counter is reported"
expect "counters: the game window plays on with the help arrow at the entrance" \
    'h["slot"]["button"] == "HomeButton" and h["helpArrow"]' "$work/counters.json"

# 7. A damaged controls layout: a reference to a widget that is not there and a setting of the
# wrong type are reported with the file, and the rest of the screen still works.
variant broken_layout 'lay = json.load(open(root + "/ui/hud_controls.json"))
controls = [c for c in lay["components"] if c["type"] == "GameWindowControls"][0]["fields"]
controls["mainButtonHelpArrow"] = "./Controls/NoSuchArrow"
stick = find(lay["children"], "FixedJoystick")
[c for c in stick["components"] if c["type"] == "JoystickScript"][0]["fields"]["precious"] = "small"
json.dump(lay, open(root + "/ui/hud_controls.json", "w"))'
run broken 240 "$work/broken_layout" "$work/broken.data" '[]'
check "$work/broken.log" "hud_controls.json" "the damaged layout is reported by its file"
check "$work/broken.log" "mainButtonHelpArrow" "the missing help arrow is named"
check "$work/broken.log" "precious" "the wrong-typed joystick setting is named"
expect "broken layout: the slot, the bars and the joystick still work" \
    'h["slot"]["button"] == "EatButton" and h["level"] == "1" and h["joystick"]["type"] == "Mobile" and not h["helpArrow"]' \
    "$work/broken.json"
# A missing controls layout is reported and the rest of the game window still works.
variant no_layout 'os.remove(root + "/ui/hud_controls.json")'
run no_layout 240 "$work/no_layout" "$work/no_layout.data" "[{\"frame\": 230, \"click\": \"UIRoot/GameWindow/Hud/MenuButton\"}]"
check "$work/no_layout.log" "UI layout 'hud_controls.json'" "the missing layout is reported by its name"
expect "without the controls: no hud section, the Menu button still opens the menu" \
    '"hud" not in d and d["windows"]["opened"] == "MenuWindow"' "$work/no_layout.json"

exit $fail
