#!/usr/bin/env bash
# Black-box runs of the developer panel: with the remote setting on, seven taps on the menu's
# version text within three seconds switch to Development and open the panel, six do not, nor
# seven spread over four seconds; with it off no tap is even kept. From the panel the family
# steps through spouse, child, +50 growth, and at two adults the replacement of the eldest; the
# save export leaves a zip of both save files in the share folder, logs when sharing is off, and
# logs a failure for a share folder that cannot be made.
#   developer_panel_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/cards_common.sh"
platform() { echo "{\"remoteConfig\": {\"delay\": 0, \"values\": {\"allowCheatsInBuild\": $1}}${2:-}}" >"$work/$3.platform.json"; }
platform true "" on
platform false "" off
# taps <count> <frames apart>: taps on the version text from frame 100.
taps() { echo "[{'frame': 100 + i * $2, 'click': 'UIRoot/MenuWindow/Panel/Version'} for i in range($1)]"; }
cheats='d["cheats"]'

# 1. The gesture.
save_game "$work/menu.data"
MENU=1 play seven 120 "$work/menu.data" "$(taps 7 1)" "" "$work/on.platform.json"
expect "remote on: seven quick taps open the panel in Development" \
    "$cheats"'["open"] and '"$cheats"'["cheatsActive"] and '"$cheats"'["taps"] == 0' "$work/seven.json"
MENU=1 play six 120 "$work/menu.data" "$(taps 6 1)" "" "$work/on.platform.json"
expect "remote on: six taps keep it closed and wait with six taps" \
    "not $cheats"'["open"] and not '"$cheats"'["cheatsActive"] and '"$cheats"'["taps"] == 6' "$work/six.json"
MENU=1 play slow 400 "$work/menu.data" "$(taps 7 40)" "" "$work/on.platform.json"
expect "remote on: seven taps over four seconds never unlock it" \
    "not $cheats"'["open"] and not '"$cheats"'["cheatsActive"]' "$work/slow.json"
MENU=1 play off 130 "$work/menu.data" "$(taps 9 1)" "" "$work/off.platform.json"
expect "remote off: nine taps do nothing and leave no tap kept" \
    "not $cheats"'["open"] and not '"$cheats"'["cheatsActive"] and '"$cheats"'["taps"] == 0' "$work/off.json"

# 2. The family steps, from a level-16 save with plenty of food.
panel='UIRoot/CheatsPanel/Panel'
press() { echo "[{'frame': 300 + i, 'click': '$panel/ProgressFamily'} for i in range($1)]"; }
rich='m["PlayerManager"]["levelingData"] = {"curLevel": 16, "curExp": 0.0, "maxExp": 250.0}; m["HolesManager"]["extraFoodPoints"] = 2000'
for n in 1 2 3 8; do
    rm -rf "$work/family.data" && save_game "$work/family.data" "$rich"
    play "family$n" 320 "$work/family.data" "$(taps 7 1) + $(press $n)" "" "$work/on.platform.json"
done
expect "one press: the spouse, no child" 'd["family"]["haveWife"] and d["family"]["children"] == []' "$work/family1.json"
expect "two presses: a first child, growing" \
    'len(d["family"]["children"]) == 1 and not d["family"]["children"][0]["adult"]' "$work/family2.json"
expect "three presses: the child's growth up by 50 (and a little passive growth since)" \
    'len(d["family"]["children"]) == 1 and 50 <= d["family"]["children"][0]["xpPerc"] < 51' "$work/family3.json"
expect "eight presses: two children after the eldest adult was replaced by a newborn" \
    '[c["adult"] for c in d["family"]["children"]] == [True, False]' "$work/family8.json"
no_errors family8

# 3. The save export: both save files zipped into the share folder.
share='[{"frame": 300, "click": "UIRoot/CheatsPanel/Panel/ShareSaveFiles"}]'
platform true ", \"share\": {\"available\": true, \"folder\": \"$work/shared\"}" share
save_game "$work/share.data"
cp "$work/share.data/SaveData.json" "$work/share.data/SaveData_backup.json"
play shared 320 "$work/share.data" "$(taps 7 1) + $share" "" "$work/share.platform.json"
if python3 - "$work/shared" <<'PY'; then ok "the share folder holds SaveFiles-yyyyMMdd-HHmmss.zip with both save files"; else bad "the shared zip"; fi
import os, re, sys, zipfile
files = os.listdir(sys.argv[1])
print("   ", files)
ok = len(files) == 1 and re.fullmatch(r"SaveFiles-\d{8}-\d{6}\.zip", files[0])
names = sorted(zipfile.ZipFile(os.path.join(sys.argv[1], files[0])).namelist()) if ok else []
print("   ", names)
sys.exit(0 if ok and names == ["SaveData.json", "SaveData_backup.json"] else 1)
PY
check "$work/shared.log" "[Save Export] Prepared 'SaveFiles-" "the export is logged with its name and size"
no_errors shared
platform true ", \"share\": {\"available\": false}" noshare
play noshare 320 "$work/share.data" "$(taps 7 1) + $share" "" "$work/noshare.platform.json"
check "$work/noshare.log" "[Save Export] Sharing Services are unavailable on this platform." "sharing off: its warning"
touch "$work/plain-file"
platform true ", \"share\": {\"folder\": \"$work/plain-file/shared\"}" badshare
play badshare 320 "$work/share.data" "$(taps 7 1) + $share" "" "$work/badshare.platform.json"
check "$work/badshare.log" "[Save Export] Failed to export local save files. " "a share folder that cannot be made: the failure is logged"
expect "a failed export leaves the game running and the save in place" \
    'd["windows"]["opened"] == "GameWindow"' "$work/badshare.json"
[[ -s "$work/share.data/SaveData.json" ]] && ok "the save file is still there" || bad "the save file is gone"

exit $fail
