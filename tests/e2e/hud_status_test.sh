#!/usr/bin/env bash
# Black-box runs of the game screen's status elements over the real interface: the sleep and the
# death cards (each asks for a cloud save at once, waits for the card queue, holds the game clock
# for 3 s of real time and gives the game window back), the quest card's arrow on a new save's
# first quest and never again after a relaunch, the card closed by 3 s of walking, the loading
# advice in turn across launches and the forest map.
#   hud_status_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d` (w: windows, c: event card,
# q: quest card)> <file>
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
w, hud = d["windows"], d["hudStatus"]
c, q = hud["eventCard"], hud["quest"]
ok = eval("(" + sys.argv[2] + ")")
if not ok: print("   ", json.dumps({"windows": w, "clock": d["clock"], "hudStatus": hud, "notices": d.get("notices")}, ensure_ascii=False))
sys.exit(0 if ok else 1)
PY
}
# save <data dir> <PlayerManager fields as JSON> [SettingsManager fields]: a saved game.
save() {
    mkdir -p "$1"
    python3 - "$1/SaveData.json" "$2" "${3:-{\}}" <<'PY'
import json, sys
pm = {"levelingData": {"curLevel": 2, "curExp": 5.0, "maxExp": 150.0}}
pm.update(json.loads(sys.argv[2]))
d = {"saveVersion": 4, "appVersion": "0.1.0", "modules": {
    "PlayerManager": pm, "SettingsManager": json.loads(sys.argv[3]),
    "ServiceManager": {"totalPlayTimeSeconds": 60.0}}}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
}
# spawn_variant <name> <python statements over the forest scene `s` and its spawn points `p`, with
# `find(objects, name)` and `spawn(x, y, z, location)`, which moves the mouse's outside spawn and
# counts it as that location>: a copy of the content with those changes.
spawn_variant() {
    mkdir -p "$work/$1"
    cp -r "$content/." "$work/$1/"
    python3 - "$work/$1" "$2" <<'PY'
import json, sys
root = sys.argv[1]
files = {"s": "/scenes/Forest.json", "p": "/prefabs/forest/SpawnPoints.json"}
docs = {k: json.load(open(root + f)) for k, f in files.items()}
s, p = docs["s"], docs["p"]
def find(objs, name):
    for o in objs:
        if o.get("name") == name: return o
        r = find(o.get("children", []), name)
        if r: return r
def spawn(x, y, z, location=1):
    if x is not None: find(p["children"], "PlayerSpawn_Outside")["position"] = [x, y, z]
    spawner = find(s["objects"], "PlayerSpawner")
    [c for c in spawner["components"] if c["type"] == "PlayerSpawner"][0]["fields"]["outsideLoc"] = location
exec(sys.argv[2])
for k, f in files.items(): json.dump(docs[k], open(root + f, "w"))
PY
}
# The mouse's outside spawn counted as the forest bedroom, whose nest stands in the hole's prefab.
spawn_variant bedroom 'spawn(None, 0, 0, 8)'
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
# before <log> <first text> <second text> <description>: both stand in the log, the first earlier.
before() {
    local a b
    a=$(grep -nF -- "$2" "$1" | head -1 | cut -d: -f1)
    b=$(grep -nF -- "$3" "$1" | tail -1 | cut -d: -f1)
    if [[ -n "$a" && -n "$b" && "$a" -lt "$b" ]]; then ok "$4"; else bad "$4 ($2 / $3)"; fi
}
Z='[{"frame": 260, "tap": "Z"}]'
cloud="Committed JSON to Google slot 'SaveData'"
sleep_en="Do not close the game while sleeping, as it is being saved automatically."

# 1. Sleeping in the bedroom: the picture and the cloud save at once, then the card over a stopped
#    clock, then the game window again after 3 s of real time.
save "$work/sleep.data" '{"curCheerfulPercent": 0.0}'
cp -r "$work/sleep.data" "$work/sleep2.data"
run sleep_open 300 "$work/bedroom" "$work/sleep.data" "$Z"
expect "sleep: the card shows over a stopped clock with the picture and its text" \
    'w == {"opened": "ImportantEventsWindow", "timeScale": 0.0} and c["sleepPicture"] and c["running"] and c["text"] == "'"$sleep_en"'"' \
    "$work/sleep_open.json"
run sleep_done 470 "$work/bedroom" "$work/sleep2.data" "$Z"
expect "sleep: after 3 s of real time the game window is back, the clock runs, the picture is gone" \
    'w == {"opened": "GameWindow", "timeScale": 1.0} and not c["sleepPicture"] and not c["running"] and
     abs(d["clock"]["unscaledTime"] - d["clock"]["time"] - 3) < 0.05' "$work/sleep_done.json"
check "$work/sleep_done.log" "$cloud" "sleep: the sleep asked for a cloud save"

# 2. A starving mouse dies: the death card likewise, with its own cloud save.
save "$work/death.data" '{"curSatietyPercent": 0.0, "curHealthPercent": 0.001}'
run death 1100 "$content" "$work/death.data" '[]'
before "$work/death.log" "the player died" "$cloud" "death: the cloud save follows the death"
expect "death: the card was shown for 3 s of real time and ended" \
    'w == {"opened": "GameWindow", "timeScale": 1.0} and c["text"] == "You died..." and not c["deathPicture"] and
     abs(d["clock"]["unscaledTime"] - d["clock"]["time"] - 3) < 0.05' "$work/death.json"

# 3. Russian: the sleep card's text in the player's language.
save "$work/ru.data" '{"curCheerfulPercent": 0.0}' '{"curLanguage": 30, "isLanguageDetected": true}'
run sleep_ru 300 "$work/bedroom" "$work/ru.data" "$Z"
expect "sleep in Russian: the card's text" \
    'c["text"] == "Не закрывайте игру во время сна, так как происходит автоматическое сохранение."' \
    "$work/sleep_ru.json"

# 4. The quest arrow: shown on a new save's first quest, saved, never again after a relaunch.
run arrow_first 700 "$content" "$work/arrow.data" '[]'
expect "arrow: shown on the first quest of a new save, the marker blinking" \
    'q["arrow"] and q["signal"] and not q["opened"] and q["name"] != ""' "$work/arrow_first.json"
if python3 -c 'import json,sys; d=json.load(open(sys.argv[1], encoding="utf-8-sig")); sys.exit(0 if d["modules"]["QuestManager"]["isQuestArrowShowed"] is True else 1)' \
    "$work/arrow.data/SaveData.json"; then ok "arrow: the flag is saved"; else bad "arrow: the flag is saved"; fi
run arrow_again 700 "$content" "$work/arrow.data" '[]'
run banner 460 "$content" "$work/banner.data" '[]'
expect "banner: the new quest's banner shows its name, alone" \
    'hud["banners"] == {"Aggression": False, "NewLevel": False, "NewQuest": True} and q["name"] == "Find your hole"' \
    "$work/banner.json"
expect "arrow: never shown after a relaunch" 'not q["arrow"] and q["name"] != ""' "$work/arrow_again.json"

# 5. Walking with the card open: 3 s close it; letting go until the mouse stands starts the count
#    again.
# The first step brings the introduction's two hint cards, paged through and closed at once.
open_card='{"frame": 560, "click": "UIRoot/GameWindow/Hud/Status/HudStatus/Quest/OpenButton"},
    {"frame": 605, "click": "UIRoot/IucWindow/Panel/Buttons/Next"},
    {"frame": 606, "click": "UIRoot/IucWindow/Panel/Buttons/Close"}'
run walk_close 800 "$content" "$work/walk.data" "[$open_card, {\"frame\": 600, \"key\": \"W\", \"down\": True}]"
expect "walking: 3 s with the card open close it" 'not q["opened"] and not q["arrow"]' "$work/walk_close.json"
run walk_pause 800 "$content" "$work/pause.data" "[$open_card, {\"frame\": 600, \"key\": \"W\", \"down\": True},
    {\"frame\": 700, \"key\": \"W\", \"down\": False}, {\"frame\": 730, \"key\": \"W\", \"down\": True}]"
expect "walking: a still frame restarts the count, the card stays open" 'q["opened"]' "$work/walk_pause.json"

# 5b. The quest's help: the first quest, a single one, hides the chain's part and opens its
#     description in the hint-card window; closing it gives the game back.
quest_card='UIRoot/GameWindow/Hud/Status/HudStatus/Quest'
run quest_help 640 "$content" "$work/help.data" "[{\"frame\": 560, \"click\": \"$quest_card/OpenButton\"},
    {\"frame\": 600, \"click\": \"$quest_card/Card/HelpButton\"}]"
expect "help: the single quest's card shows no chain and opens its description" \
    'q["help"] and q["helpAlpha"] == 1 and not q["chain"]["shown"] and d["hintCard"]["open"] and
     d["hintCard"]["text"] == "Find the entrance to your hole and go inside." and d["hintCard"]["cards"] == 1' \
    "$work/quest_help.json"
run quest_help_closed 700 "$content" "$work/help2.data" "[{\"frame\": 560, \"click\": \"$quest_card/OpenButton\"},
    {\"frame\": 600, \"click\": \"$quest_card/Card/HelpButton\"},
    {\"frame\": 640, \"click\": \"UIRoot/IucWindow/Panel/Buttons/Close\"}]"
expect "help: closing the description gives the game window back" \
    'not d["hintCard"]["open"] and w["opened"] == "GameWindow" and q["opened"]' "$work/quest_help_closed.json"

# 6. Five advice cards and a saved index of 7: the last card shows while the forest loads and the
#    index 0 is saved; the relaunch shows the first card. The map opened in the forest puts the
#    mouse at its spawn (100, 60) at half the width and 0.3 of the height, the hole's entrance
#    (100, 151) above it and the pond's water place to the right.
mkdir -p "$work/five"
cp -r "$content/." "$work/five/"
python3 - "$work/five/ui/loading_advice.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
panel = [c for c in d["components"] if c["type"] == "LoadingPanel"][0]["fields"]
panel["IUCs"] = panel["IUCs"][:5]
json.dump(d, open(sys.argv[1], "w"), ensure_ascii=False)
PY
save "$work/advice.data" '{"curLoadingAdvice": 7}'
map='{"frame": 400, "click": "UIRoot/GameWindow/Hud/Status/HudStatus/MapButton"}'
run advice_last 420 "$work/five" "$work/advice.data" "[$map]"
expect "advice: the saved index 7 of five cards shows the last card, closable once loaded" \
    'hud["advice"]["shown"] and hud["advice"]["card"] == 4 and hud["advice"]["next"] == 0 and hud["advice"]["closable"] and
     hud["advice"]["text"].startswith("Some quests come in chains")' "$work/advice_last.json"
expect "map: opened from the forest, the mouse at (100, 60) of 200 m on a 540 x 540 picture" \
    'w["opened"] == "MapWindow" and hud["map"]["button"] and hud["map"]["pointer"] == [270, 162] and hud["map"]["size"] == [540, 540] and
     [[round(v, 1) for v in e] for e in hud["map"]["entrances"]] == [[270, 407.7]]' \
    "$work/advice_last.json"
expect "map: the pond's water place marked for the map at (134.5, 100)" \
    'abs(hud["map"]["water"][0] - 363.15) < 0.01 and abs(hud["map"]["water"][1] - 270) < 0.01' \
    "$work/advice_last.json"
if python3 -c 'import json,sys; d=json.load(open(sys.argv[1], encoding="utf-8-sig")); sys.exit(0 if d["modules"]["PlayerManager"]["curLoadingAdvice"] == 0 else 1)' \
    "$work/advice.data/SaveData.json"; then ok "advice: index 0 saved"; else bad "advice: index 0 saved"; fi
close='{"frame": 380, "click": "UIRoot/LoadingAdvice/Advice/Card/Frame/Close"}'
run advice_again 400 "$work/five" "$work/advice.data" "[$close]"
expect "advice: the relaunch showed the first card, closed by its button into the game" \
    'not hud["advice"]["shown"] and hud["advice"]["next"] == 1 and w["opened"] == "GameWindow"' "$work/advice_again.json"

# 7. Bad saved values: a wrong-typed arrow flag and advice index are named and read as their
#    defaults; the arrow shows, the first card shows, the rest of the save (the level) stands.
mkdir -p "$work/bad.data"
python3 - "$work/bad.data/SaveData.json" <<'PY'
import json, sys
d = {"saveVersion": 4, "appVersion": "0.1.0", "modules": {
    "PlayerManager": {"levelingData": {"curLevel": 2, "curExp": 5.0, "maxExp": 150.0}, "curLoadingAdvice": "seven"},
    "QuestManager": {"isQuestArrowShowed": "yes"}, "ServiceManager": {"totalPlayTimeSeconds": 60.0}}}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
run bad_save 700 "$content" "$work/bad.data" '[]'
check "$work/bad_save.log" "Field isQuestArrowShowed has an invalid saved value" "bad save: the arrow flag is named"
check "$work/bad_save.log" "Field curLoadingAdvice has an invalid saved value" "bad save: the advice index is named"
expect "bad save: the defaults hold, the arrow and the first card show, the level stands" \
    'q["arrow"] and hud["advice"]["card"] == 0 and d["progress"]["level"] == 2' "$work/bad_save.json"

# 8. A hunting quest forced by the quests' debug mode at level 5: the card's line is the hunt line
#    with the spider's picture; without the spider's entry in the interface registry the picture
#    hides and the error names the kind and the quest.
hunt_variant() {
    mkdir -p "$work/$1"
    cp -r "$content/." "$work/$1/"
    python3 - "$work/$1" "$2" <<'PY'
import json, sys
root = sys.argv[1]
menu = open(root + "/scenes/Menu.json", encoding="utf-8").read()
menu = menu.replace('"questChainCancelPenalty": 3,', '"questChainCancelPenalty": 3, "_debug": true,')
exec(sys.argv[2])
open(root + "/scenes/Menu.json", "w", encoding="utf-8").write(menu)
p = json.load(open(root + "/prefabs/Quests.json", encoding="utf-8"))
[c for c in p["children"] if c["name"] == "HuntSpiders"][0]["components"][0]["fields"]["_debugExclusivePriority"] = True
json.dump(p, open(root + "/prefabs/Quests.json", "w", encoding="utf-8"), ensure_ascii=False)
PY
}
hunt_variant hunt ''
hunt_variant hunt_noicon 'menu = menu.replace('"'"'{"id": 4, "sprite": "ui/sprites/panels/npc_spider.png"},'"'"', "")'
lvl5='{"levelingData": {"curLevel": 5, "curExp": 5.0, "maxExp": 300.0}}'
save "$work/hunt.data" "$lvl5"
save "$work/hunt_noicon.data" "$lvl5"
run hunt 600 "$work/hunt" "$work/hunt.data" '[]'
run hunt_noicon 600 "$work/hunt_noicon" "$work/hunt_noicon.data" '[]'
expect "hunt: the hunting quest's line shows the spider's picture" \
    'd["quest"]["current"]["id"] == "Hunting" and q["progressPanel"] == "Hunt" and q["progressIcons"] == ["ui/sprites/panels/npc_spider.png"]' \
    "$work/hunt.json"
expect "hunt without the spider's entry: the picture hides" \
    'q["progressPanel"] == "Hunt" and q["progressIcons"] == []' "$work/hunt_noicon.json"
check "$work/hunt_noicon.log" "Не найден NpcUiInfo для квестовой иконки Spider у квеста Hunting" \
    "hunt without the spider's entry: the error names the kind and the quest"

# 9. The heart on the map button: hidden at level 9, shown from the level-up to 10 (a berry of the
#    last experience point, eaten with R), shown at once for a saved level 10, and hidden once the
#    spouse is taken beside a candidate (H).
spawn_variant berry 'spawn(102, 2.5, 69.3)'
lvl9='{"levelingData": {"curLevel": 9, "curExp": 899.0, "maxExp": 900.0}}'
lvl10='{"levelingData": {"curLevel": 10, "curExp": 5.0, "maxExp": 900.0}}'
save "$work/heart9.data" "$lvl9"
save "$work/heart_up.data" "$lvl9"
save "$work/heart10.data" "$lvl10"
save "$work/heart_taken.data" "$lvl10"
run heart9 245 "$work/berry" "$work/heart9.data" '[{"frame": 250, "tap": "R"}]'
run heart_up 340 "$work/berry" "$work/heart_up.data" '[{"frame": 250, "tap": "R"}]'
run heart10 290 "$content" "$work/heart10.data" '[]'
run heart_taken 302 "$content" "$work/heart_taken.data" '[{"frame": 300, "tap": "H"}]'
expect "heart: hidden below the spouse level" \
    'd["progress"]["level"] == 9 and hud["map"]["button"] and hud["map"]["heart"] is False' "$work/heart9.json"
expect "heart: shown on the level-up to the spouse level" \
    'd["progress"]["level"] == 10 and hud["map"]["heart"] is True' "$work/heart_up.json"
expect "heart: shown for a saved game at the spouse level" 'hud["map"]["heart"] is True' "$work/heart10.json"
expect "heart: hidden once the spouse is taken" \
    'd["family"]["haveWife"] and hud["map"]["heart"] is False' "$work/heart_taken.json"

# 10. The storage room's counters drawn over the scene: the mouse's outside spawn put in the forest
#     storage room with corn 24 of 60 and berries 45 of 60 stored; each heap's "cur\max" and the
#     food heaps' bars stand on the screen, the storages' food total above them. In the forest none
#     shows.
spawn_variant storage 'spawn(40, -59.5, -4.5, 4)'
mkdir -p "$work/stored.data"
python3 - "$work/stored.data/SaveData.json" <<'PY'
import json, sys
d = {"saveVersion": 4, "appVersion": "0.1.0", "modules": {
    "PlayerManager": {"levelingData": {"curLevel": 2, "curExp": 5.0, "maxExp": 150.0}},
    "ServiceManager": {"totalPlayTimeSeconds": 60.0},
    "HolesManager": {"storageResources": [{"type": 1, "curCount": 24, "maxCount": 60},
                                          {"type": 2, "curCount": 45, "maxCount": 60}]}}}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
run counters 300 "$work/storage" "$work/stored.data" '[]'
counters='{(c["on"], "fill" in c): c for c in hud["counters"]}'
expect "storage room: each heap's count stands on the screen, the food heaps' bars filled" \
    'd["location"]["current"] == "ForestHole_Storage" and all(c["shown"] and 0 <= c["at"][0] <= 1280 and 0 <= c["at"][1] <= 720 for c in hud["counters"]) and
     (lambda k: k[("Heap_Corn", False)]["text"] == "24\\60" and k[("Heap_Berry", False)]["text"] == "45\\60" and k[("Heap_Branch", False)]["text"] == "0\\30"
      and abs(k[("Heap_Corn", True)]["fill"] - 0.4) < 1e-6 and abs(k[("Heap_Berry", True)]["fill"] - 0.75) < 1e-6
      and k[("Storage", False)]["text"].startswith("69\\") and k[("Heap_Corn", True)]["at"][1] > k[("Heap_Corn", False)]["at"][1])('"$counters"')' \
    "$work/counters.json"
expect "forest: no counter shows" 'hud["counters"] and not any(c["shown"] for c in hud["counters"])' "$work/banner.json"

for f in sleep_open sleep_done death sleep_ru arrow_first arrow_again banner walk_close walk_pause quest_help quest_help_closed advice_last advice_again hunt heart_up heart_taken counters; do
    if grep -qE "^\[(Error|Exception)\]" "$work/$f.log"; then bad "$f: errors in the log"; grep -E "^\[(Error|Exception)\]" "$work/$f.log" | head -3; fi
done
exit $fail
