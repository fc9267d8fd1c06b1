#!/usr/bin/env bash
# Black-box run of a mouse's week from a new game over the real content, stage by stage through
# one data folder, each stage a launch of its own timeline (data/week*.json) with a snapshot at
# exit:
#   1. the menu on a Russian system speaks Russian;
#   2. English chosen in the settings, Play, and the first day with the game screen's buttons:
#      the branch picked with the pick/drop button, carried into the hole (home button), stored by
#      a tap on its carried-item button, the berry eaten with the eat button; the first quest
#      appears and its reward lands in the experience bar and the notices; at the pond the mouse
#      turns to the hornet that attacks it, bites it to death with the attack button and drinks
#      with the drink button;
#   3. the developer panel (seven taps on the version text) lifts the mouse past level 10: a
#      spouse joins and a child is born; by the berry outside the family-eat button sends the
#      spouse to eat; the panel grows the child to stage 2;
#   4. a walk round the hole's mound through a golden cheese; food from the panel, the sphynx
#      skin bought in the shop from the game's menu and worn (its speed and health in the
#      snapshot); the achievements are reported to the signed-in game service;
#   5. a rewarded ad from the menu: the clock stands still during the show, the reward comes once;
#   6. the season's clock saved at its end: into the hole and its bedroom (home button), tired by
#      the developer panel, a sleep in the nest (sleep button) turns the season to winter and
#      reloads the forest; the loading card closed, the sleep card, then the game;
#   7. in the cottage a spider drawn by a bite (V) and bitten to death with the attack button;
#   8. a starving mouse saved in the cottage dies there: the event card, the cloud save, the
#      respawn;
#   9. Quit from the game's menu; the relaunch brings every saved module back.
# The week runs twice headless, and the menu, the day, the ad, the night and the relaunches once
# more in a window with fixed frames from the data folder the first week had before them: the
# same snapshots byte for byte.
#   week_test.sh BIN CONTENT DATA
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
data="$3"
# stage table: <name>:<frames>:<timeline or -> in order.
stages=(menu:100:- day:4100:week2_day.json family:1100:week3_family.json shop:860:week4_shop.json
    ad:600:week5_ad.json night:1200:week6_night.json brawl:700:week7_brawl.json
    cottage:1300:week7_cottage.json
    quit:2000:week8_quit.json again:60:- relaunch:330:week_relaunch.json)
names=("${stages[@]%%:*}")
# launch <chain> <stage> <frames> [timeline]: one launch on the chain's data folder, headless or
# (a chain named w_*) in a window stepping fixed frames; $lang, when set, is the system's language.
launch() {
    local args=(--frames "$3" --data-dir "$work/$1.data" --content "$content"
        --platform "$data/week_platform.json" --log "$work/$1.$2.log" --dump-state "$work/$1.$2.json")
    [[ -n "${4:-}" && "$4" != - ]] && args+=(--input "$data/$4")
    local system=(env ${lang:+-u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=$lang})
    if [[ $1 == w_* ]]; then
        # The display's libraries leave allocations the leak checker cannot attribute.
        "${system[@]}" ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}" SDL_VIDEODRIVER=x11 \
            xvfb-run -a -s "-screen 0 1280x720x24" "$bin" --fixed-step "${args[@]}" >/dev/null 2>&1
    else
        "${system[@]}" "$bin" --headless "${args[@]}" >/dev/null 2>&1
    fi
    echo $? >"$work/$1.$2.rc"
}
# copy <from> <to>: a data folder with its cloud folder beside it.
copy() {
    rm -rf "$work/$2.data" "$work/$2.data-cloud"
    for suffix in .data .data-cloud; do
        [[ -d "$work/$1$suffix" ]] && cp -r "$work/$1$suffix" "$work/$2$suffix"
    done
    return 0
}
# seed <chain> <python statements over the saved modules `m`>: the saved game changed in place.
seed() {
    python3 - "$work/$1.data/SaveData.json" "$2" <<'PY'
import json, sys
d = json.loads(open(sys.argv[1], "rb").read()[3:])
m = d["modules"]
exec(sys.argv[2])
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
}
# The stages played once more in a window (a window costs many times a headless frame).
in_window=" menu day ad night again relaunch "
# week <chain>: every stage in order on one data folder, the first two on a Russian system, the
# saved game seeded where the table's stage needs it. Chain `a` keeps each stage's data folder as
# it was before the stage (pre.<stage>) and plays the window's stages from it once more in a
# window stepping fixed frames, two windows at a time beside the chain.
week() {
    local c="$1" entry name frames timeline lang
    for entry in "${stages[@]}"; do
        IFS=: read -r name frames timeline <<<"$entry"
        case $name in
            night) seed "$c" 'm.setdefault("SeasonManager", {})["curSeasonCoolodwn"] = 900.0' ;;
            brawl) seed "$c" 'm["PlayerManager"].update(curLocation=16)' ;;
            cottage) seed "$c" 'm["PlayerManager"].update(curLocation=16, curSatietyPercent=0.0, curHealthPercent=0.01)' ;;
        esac
        lang=
        [[ $name == menu || $name == day ]] && lang=ru_RU.UTF-8
        if [[ $c == a ]]; then
            copy a "pre.$name"
            if ((windowed)) && [[ $in_window == *" $name "* ]]; then
                copy "pre.$name" "w_$name"
                lang=$lang launch "w_$name" "$name" "$frames" "$timeline" &
            fi
        fi
        lang=$lang launch "$c" "$name" "$frames" "$timeline"
        [[ $name == quit || $name == again ]] && cp "$work/$c.data/SaveData.json" "$work/$c.$name.save"
        while (($(jobs -rp | wc -l) >= 2)); do wait -n; done
    done
    wait
}
# glimpse <name> <stage> <frames>: the stage from its start, stopped early to look at a moment.
glimpse() {
    copy "pre.$2" "$1"
    local entry
    for entry in "${stages[@]}"; do [[ ${entry%%:*} == "$2" ]] && launch "$1" "$2" "$3" "${entry##*:}"; done
}
windowed=0
command -v xvfb-run >/dev/null && windowed=1
week b &
week a
glimpse eating family 850 &
glimpse showing ad 400 &
glimpse dying cottage 905 &
wait

# expect <description> <python expression over the snapshots `d` (this stage) and `b` (the one
# before)> <stage> [stage before]
expect() {
    if python3 - "$work/a.$3.json" "$work/a.${4:-$3}.json" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d, b = (json.load(open(f, encoding="utf-8")) for f in sys.argv[1:3])
heap = lambda s, kind: [r for r in s["holes"]["storage"] if r["type"] == kind][0]["curCount"]
ok = eval("(" + sys.argv[3] + ")")
if not ok:
    keys = ("scene", "windows", "progress", "quest", "notices", "family", "skins", "ads", "player")
    print("   ", json.dumps({k: d.get(k) for k in keys})[:3000])
sys.exit(0 if ok else 1)
PY
}
for run in "${names[@]/#/a.}" eating.family showing.ad dying.cottage; do
    [[ "$(cat "$work/$run.rc")" == 0 ]] || bad "$run: exit code $(cat "$work/$run.rc")"
    if grep -qE "^\[(Error|Exception)\]" "$work/$run.log"; then
        bad "$run: errors in the log"
        grep -E "^\[(Error|Exception)\]" "$work/$run.log" | head -5
    fi
done

# 1. The menu.
expect "menu: a Russian system starts the game in Russian, in the main menu" \
    'd["scene"] == "Menu" and d["settings"]["stored"]["curLanguage"] == 30 and d["settings"]["stored"]["isLanguageDetected"]' \
    menu
# 2. The first day.
expect "day: English chosen in the settings, the hint cards in English" \
    'd["settings"]["stored"]["curLanguage"] == 10 and d["hintCard"]["text"].startswith("This is your hole!")' day
expect "day: the first quest (the hole) done, its 60 experience and the kill's 30 brought level 2, in the bar" \
    'd["quest"]["lastCompletedQuestExp"] == 60 and d["quest"]["current"]["id"] == "ForestHoleNest" and d["progress"]["level"] == 2 and abs(d["hud"]["xpBar"]["target"] - d["progress"]["exp"] / d["progress"]["maxExp"]) < 1e-6' \
    day
expect "day: the hornet bitten to death with the attack button, the mouse alive and out of combat" \
    'd["corpses"]["plain"] == 1 and not any(c["kind"] == "Hornet" and not c["culled"] for c in d["creatures"]["spawned"]) and d["player"]["alive"] and not d["player"]["inCombat"]' \
    day
expect "day: drunk at the pond with the drink button" \
    'd["eater"]["hydrationParts"] == 5 and d["needs"]["hydration"] > 0.95' day
expect "day: the branch stored with the carried-item button, the berry eaten with the eat button" \
    'heap(d, "Branch") == 1 and d["picker"]["carrying"] is None and d["achievements"]["record"]["eatCount"] == 1 and d["location"]["current"] == "Forest"' \
    day
expect "day: the notices showed the gains" 'd["notices"]["pending"] == 0 and len(d["notices"]["shown"]) >= 1' day
# 3. The family.
expect "family: past level 10 by the panel's experience" 'd["progress"]["level"] >= 10' family
expect "family: the spouse and the grown child follow, the child at stage 2" \
    'd["family"]["haveWife"] and [(c["curStage"], c["adult"]) for c in d["family"]["children"]] == [(2, True)] and sorted(f["kind"] for f in d["family"]["followers"]) == ["child", "wife"]' \
    family
if python3 - "$work/eating.family.json" <<'PY'; then ok "family: the family-eat button sends the spouse to the berry"; else bad "family: the family-eat button sends the spouse to the berry"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
sys.exit(0 if ("wife", "EATING") in [(f["kind"], f["state"]) for f in d["family"]["followers"]] else 1)
PY
# 4. The shop and the achievements.
expect "shop: the sphynx skin bought for food and worn, +10% speed and -10% health" \
    'd["skins"]["curSkin"] == "Sphynx" and "Sphynx" in d["skins"]["owned"] and abs(d["skins"]["moveSpeedMultiplier"] - 1.1) < 1e-6 and d["skins"]["maxHealth"] < b["skins"]["maxHealth"] and d["holes"]["food"]["curFood"] < 350' \
    shop family
expect "shop: a golden cheese walked through, 10 experience, one of the collection counted and reported" \
    'd["items"]["curGoldCheese"] == 1 and b["items"]["curGoldCheese"] == 0 and d["items"]["goldCheeseSpawner"]["shown"] == 29 and d["achievements"]["reported"]["achievement_gold_rush"] > 0' \
    shop family
expect "achievements: marriage and responsible parents reported to the signed-in service" \
    'd["achievements"]["signedIn"] and d["achievements"]["reported"]["achievement_marriage"] == 100 and d["achievements"]["reported"]["achievement_responsible_parents"] == 100' \
    family
# 5. The rewarded ad.
if python3 - "$work/showing.ad.json" <<'PY'; then ok "ad: during the show the clock stands still"; else bad "ad: during the show the clock stands still"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
sys.exit(0 if d["ads"]["showing"] and d["ads"]["timeScale"] == 0 and d["clock"]["time"] < d["clock"]["unscaledTime"] - 3 else 1)
PY
expect "ad: after the close the clock runs, 30 extra food and half a level of experience, once" \
    'not d["ads"]["showing"] and d["ads"]["timeScale"] == 1 and d["holes"]["food"]["extraFoodPoints"] == b["holes"]["food"]["extraFoodPoints"] + 30 and d["progress"]["exp"] + (d["progress"]["level"] - b["progress"]["level"]) * b["progress"]["maxExp"] == b["progress"]["exp"] + b["progress"]["maxExp"] / 2 and d["ads"]["boundRewards"] == 0' \
    ad shop
# 6. The night.
expect "night: slept in the bedroom's nest, which lost a sleep's wear" \
    'd["holes"]["nestDurability"]["Forest_Bedroom_Nest"] == b["holes"]["nestDurability"]["Forest_Bedroom_Nest"] - 25' \
    night ad
expect "night: the season turned to winter and the forest was loaded again, the game window back" \
    'b["season"]["curSeason"] == 1 and d["season"] == {"curSeason": 2, "curSeasonCoolodwn": 0.0, "isTimeChangeSeason": False} and d["scene"] == "Forest" and d["windows"]["opened"] == "GameWindow"' \
    night ad
check "$work/a.night.log" "Location changed: ForestHole_Lobby -> ForestHole_Bedroom" "night: into the bedroom"
# 7. The cottage: a fight, a death and a respawn.
expect "brawl: in the cottage a spider, drawn by a bite, bitten to death with the attack button" \
    'd["scene"] == "Cottage" and d["corpses"]["plain"] == 1 and not any(c["kind"] == "Spider" and not c["culled"] for c in d["creatures"]["spawned"]) and d["player"]["alive"] and not d["player"]["inCombat"] and d["progress"] != b["progress"]' \
    brawl night
absent "$work/a.brawl.log" "not clickable: 'UIRoot/GameWindow/Hud/HudControls/HudControls/Controls/Slot/AttackButton'" \
    "brawl: the attack button was up in the fight"
if python3 - "$work/dying.cottage.json" <<'PY'; then ok "cottage: the mouse dies of hunger there, the death card is up"; else bad "cottage: the mouse dies of hunger there, the death card is up"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
card = d["hudStatus"]["eventCard"]
sys.exit(0 if d["scene"] == "Cottage" and card["deathPicture"] and card["text"] == "You died..." else 1)
PY
expect "cottage: after the card the mouse plays on in the cottage, alive, the clock running" \
    'd["scene"] == "Cottage" and d["player"]["alive"] and d["windows"]["opened"] != "ImportantEventsWindow" and d["windows"]["timeScale"] == 1' \
    cottage
check "$work/a.cottage.log" "PlayerSpawner: the player died and is back at the main home exit." \
    "cottage: the mouse is back at the hole's exit"
if grep -A3 -F "the player died" "$work/a.cottage.log" | grep -qF "[Save] Committed JSON to Google slot"; then
    ok "cottage: the death saves to the cloud"
else bad "cottage: the death saves to the cloud"; fi
# 9. Quit and relaunch.
check "$work/a.quit.log" "Brambleton exiting after 41" "quit: Quit in the game's menu leaves at once"
expect "relaunch: level, experience, family, skins, stores, achievements and settings come back" \
    'all(d[k] == b[k] for k in ("progress", "skins", "settings")) and all(d["family"][k] == b["family"][k] for k in ("haveWife", "children", "wasHaveChild")) and all(d["holes"][k] == b["holes"][k] for k in ("storage", "buildings", "food", "nestDurability")) and d["achievements"]["record"] == b["achievements"]["record"] and d["location"]["visited"] == b["location"]["visited"] and d["scene"] == "Cottage"' \
    relaunch quit
if python3 - "$work/a.quit.save" "$work/a.again.save" <<'PY'; then ok "again: a second launch saves back every module as it was (but the play time)"; else bad "again: a second launch saves back every module as it was"; fi
import json, sys
a, b = (json.loads(open(f, "rb").read()[3:])["modules"] for f in sys.argv[1:3])
for m in (a, b): m["ServiceManager"].pop("totalPlayTimeSeconds", None)
diff = [k for k in sorted(set(a) | set(b)) if a.get(k) != b.get(k)]
for k in diff:
    print("    %s:" % k, {f for f in set(a.get(k, {})) | set(b.get(k, {})) if a[k].get(f) != b[k].get(f)})
sys.exit(0 if not diff else 1)
PY

# The same week again, and in a window: the same snapshots.
same=1
for s in "${names[@]}"; do
    cmp -s "$work/a.$s.json" "$work/b.$s.json" || { bad "replay: $s differs"; same=0; }
done
((same)) && ok "replay: every stage's snapshot is the same byte for byte"
if ((windowed)); then
    same=1
    for s in $in_window; do
        if ! cmp -s "$work/a.$s.json" "$work/w_$s.$s.json"; then
            bad "window: $s differs"
            same=0
            python3 -c 'import json,sys; a,b=(json.load(open(f)) for f in sys.argv[1:]); print("    ", [k for k in a if a[k] != b.get(k)])' \
                "$work/a.$s.json" "$work/w_$s.$s.json"
        fi
    done
    ((same)) && ok "window: the stages${in_window}end as headless"
fi
exit $fail
