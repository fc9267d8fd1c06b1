#!/usr/bin/env bash
# Black-box runs of the settings and the main menu over the real content: stored settings applied
# (clamped where they must be) from a seeded save, the first-run language of a Ukrainian system
# and a later English choice that survives a relaunch, a slider move, the menu's counters, Save
# and Quit writing the save at once, and the service buttons only while signed in.
#   settings_menu_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d` (and the save `s`)> <dump> [save]
expect() {
    if python3 - "$2" "$3" "${4:-}" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[2], encoding="utf-8"))
s = json.loads(open(sys.argv[3], "rb").read()[3:]) if sys.argv[3] else {}
st = d["settings"]["stored"]
ap = d["settings"]["applied"]
near = lambda a, b: a is not None and abs(a - b) < 1e-3
ok = eval("(" + sys.argv[1] + ")")
if not ok: print("   ", json.dumps({k: d.get(k) for k in ("settings", "menu", "scene")}))
sys.exit(0 if ok else 1)
PY
}
# run <name> <data dir> <frames> <timeline entries> [flags...]: a headless run.
run() {
    local name="$1" dir="$2" frames="$3"
    echo "$4" >"$work/$name.input.json"
    shift 4
    env ${system_lang:+-u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=$system_lang} \
        "$bin" --headless --frames "$frames" --data-dir "$dir" --content "$content" \
        --input "$work/$name.input.json" --log "$work/$name.log" --dump-state "$work/$name.json" \
        "$@" >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] || bad "$name: exit code $rc"
}
# seed <save file>: the menu's example progress and settings outside their ranges.
seed() {
    python3 - "$1" <<'PY'
import json, sys
text = open(sys.argv[1], "rb").read()
d = json.loads(text[3:])
m = d["modules"]
m["SettingsManager"].update({"curVolume": 1.7, "curMusic": -1, "curMaxFps": 0.999, "curGrass": 0.09})
m["ItemsManager"]["goldCheeseState"] = [False, False] + [True] * 28
m["HolesManager"]["extraFoodPoints"] = 1540
left = 7
for u in m["HolesManager"]["buildingsUpgradeState"]:
    take = min(u.get("maxUpgrade", 0) + 1, left)
    u["curUpgrade"] = take - 1
    left -= take
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
}
saves() { grep -cF "[Save] Saved local JSON" "$1"; }
# lang <LANG value> run ...: a run on a system of that language.
lang() {
    system_lang="$1"
    "${@:2}"
    system_lang=
}
system_lang=
menu=UIRoot/MenuWindow/Panel
settings=UIRoot/SettingsWindow/Panel
play="{\"frame\": 120, \"click\": \"$menu/Buttons/PlayButton\"}"

# 1. A seeded save: volumes clamped when stored, frame rate and grass stored as loaded and applied
#    clamped; the grass reaches the forest's terrain once the mouse spawns there.
run fresh "$work/d1" 60 '[]'
seed "$work/d1/SaveData.json"
run seeded_menu "$work/d1" 200 '[]'
expect "the seeded settings: sfx 0 dB (stored 1), music -80 dB (stored 0), 59 fps, fps and grass stored as loaded" \
    'near(ap["sfxDb"], 0) and near(st["curVolume"], 1) and near(ap["musicDb"], -80) and near(st["curMusic"], 0) and ap["fps"] == 59 and near(st["curMaxFps"], 0.999) and near(st["curGrass"], 0.09)' \
    "$work/seeded_menu.json"
expect "the menu's counters read 2/30 golden cheeses, 1540 food points, 7 of the buildings' levels" \
    'd["menu"]["goldCheese"] == "2/30" and d["menu"]["food"] == "1540" and d["menu"]["buildings"].startswith("7/") and d["menu"]["level"] == "1"' \
    "$work/seeded_menu.json"
cp -r "$work/d1" "$work/d2"
run seeded_forest "$work/d2" 330 "[$play]"
expect "in the forest a grass setting of 0.09 gives no grass" \
    'd["scene"] == "Forest" and ap["grass"] == 0' "$work/seeded_forest.json"

# 2. A slider move stores and applies at once and requests no save.
run slider "$work/d3" 200 "[{\"frame\": 100, \"click\": \"$menu/Buttons/SettingsButton\"},
    {\"frame\": 110, \"slider\": \"$settings/MusicPanel/Slider\", \"value\": 0.5}]"
expect "the music slider at 0.5 gives -6.02 dB" 'near(st["curMusic"], 0.5) and near(ap["musicDb"], -6.0206)' \
    "$work/slider.json"
[[ $(saves "$work/slider.log") -eq 1 ]] && ok "a settings change requests no save" ||
    bad "a settings change requests no save ($(saves "$work/slider.log") saves)"

# 3. A first run on a Ukrainian system selects Russian; English chosen and the game quit from the
#    menu stays English on the next launch.
lang uk_UA.UTF-8 run uk_first "$work/d4" 200 '[]'
expect "a first run on a Ukrainian system selects Russian" \
    'st["curLanguage"] == 30 and st["isLanguageDetected"]' "$work/uk_first.json"
lang uk_UA.UTF-8 run uk_english "$work/d4" 2000 "[{\"frame\": 100, \"click\": \"$menu/Buttons/SettingsButton\"},
    {\"frame\": 110, \"click\": \"$settings/LanguagePanel/EngButton\"},
    {\"frame\": 120, \"click\": \"$settings/BackButton\"},
    {\"frame\": 130, \"click\": \"$menu/Buttons/QuitButton\"}]"
check "$work/uk_english.log" "Brambleton exiting after 13" "Quit leaves the game at once, exit code 0"
check "$work/uk_english.log" "[Save] Saved local JSON" "Quit writes the save"
lang uk_UA.UTF-8 run uk_again "$work/d4" 200 '[]'
expect "English chosen in the settings stays after a relaunch" 'st["curLanguage"] == 10' "$work/uk_again.json"

# 4. Save writes the save in the frame of the click (then the exit's pause writes it again).
run saved "$work/d5" 151 "[{\"frame\": 150, \"click\": \"$menu/Buttons/SaveButton\"}]"
run unsaved "$work/d6" 151 '[]'
[[ $(saves "$work/saved.log") -eq 2 && $(saves "$work/unsaved.log") -eq 1 ]] &&
    ok "Save writes the save within the frame of its click" ||
    bad "Save writes the save within the frame of its click ($(saves "$work/saved.log") saves)"

# 5. The service buttons: signed out they log nothing; signed in the leaderboards are reported.
services="[{\"frame\": 150, \"click\": \"$menu/Service/AchievementsButton\"},
    {\"frame\": 151, \"click\": \"$menu/Service/LeaderboardButton\"}]"
echo '{"signIn": {"outcome": "failure", "delay": 0}}' >"$work/signed_out.json"
run signed_out "$work/d7" 200 "$services" --platform "$work/signed_out.json"
absent "$work/signed_out.log" "leaderboard_" "signed out, the leaderboard button reports nothing"
absent "$work/signed_out.log" "Achievements view" "signed out, the achievements button opens nothing"
echo '{"signIn": {"outcome": "success", "delay": 0}}' >"$work/signed_in.json"
run signed_in "$work/d8" 200 "$services" --platform "$work/signed_in.json"
check "$work/signed_in.log" "leaderboard_collected_resources report succes: True" "signed in, collected resources reported"
check "$work/signed_in.log" "leaderboard_level report succes: True" "signed in, the level reported"
echo '{"signIn": {"outcome": "success", "delay": 0}, "gameService": {"reports": "failure", "delay": 0}}' >"$work/refused.json"
run refused "$work/d9" 200 "$services" --platform "$work/refused.json"
check "$work/refused.log" "leaderboard_collected_resources report succes: False" "a refused score is logged as such"

for name in seeded_forest slider uk_english saved signed_in; do
    if grep -qE "^\[(Error|Exception)\]" "$work/$name.log"; then bad "$name: errors in the log"; fi
done
exit $fail
