#!/usr/bin/env bash
# Black-box runs of the skins over the default content: a new game's rows, a save whose golden
# cheese collection is complete (the golden skin owned after the load), a save wearing the knight
# (health and speed changed by its modifiers), the golden mouse's and the hunter's bonuses, and
# saves with broken skin rows.
#   skins_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the skins section `s` of the snapshot and `b` of
# the one given fourth> <file> [file]
expect() {
    if python3 - "$2" "$3" "${4:-$3}" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
s = json.load(open(sys.argv[2], encoding="utf-8"))["skins"]
b = json.load(open(sys.argv[3], encoding="utf-8"))["skins"]
ok = eval("(" + sys.argv[1] + ")")
if not ok: print("   ", json.dumps(s))
sys.exit(0 if ok else 1)
PY
}
echo '[{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}]' >"$work/play.json"
# run <name> [python statements over the saved modules `m`]: a run of 200 frames on a save.
run() {
    if [[ -n "${2:-}" ]]; then
        mkdir -p "$work/$1.data"
        python3 - "$work/$1.data/SaveData.json" "$2" <<'PY'
import json, sys
m = {"ServiceManager": {"totalPlayTimeSeconds": 60.0},
     "PlayerManager": {"levelingData": {"curLevel": 2, "curExp": 5.0, "maxExp": 150.0}}}
exec(sys.argv[2])
d = {"saveVersion": 4, "appVersion": "0.1.0", "modules": m}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
    fi
    "$bin" --headless --frames 200 --data-dir "$work/$1.data" --content "$content" \
        --input "$work/play.json" --log "$work/$1.log" --dump-state "$work/$1.json" >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] || bad "$1: exit code $rc"
}

run new
expect "a new game: one row per skin, the simple and house skins owned, the simple one worn" \
    's["rows"] == 16 and s["owned"] == ["Simple", "Home"] and s["curSkin"] == "Simple" and s["activeSkinSourceKey"] == "Skin:Simple"' \
    "$work/new.json"
check "$work/new.log" "Game session is ready." "new: the session starts"

run gold 'm["ItemsManager"] = {"goldCheeseState": [False] * 30}'
expect "the golden cheese collection complete in the save: the golden skin owned after the load" \
    '"Gold" in s["owned"] and s["curSkin"] == "Simple"' "$work/gold.json"

run plain 'm["SkinManager"] = {"curSkin": 0}'
run knight 'm["SkinManager"] = {"skinBuyStates": [{"type": 7, "isBuyed": True}], "curSkin": 7}'
expect "wearing the knight: maximal health x1.5, movement speed x0.75" \
    's["curSkin"] == "Knight" and abs(s["maxHealth"] - 1.5 * b["maxHealth"]) < 1e-3 and abs(s["moveSpeedMultiplier"] - 0.75) < 1e-6' \
    "$work/knight.json" "$work/plain.json"

# The golden mouse with 119 food items stored regenerates 11 % faster; the hunter carries its
# finishing bonus; the simple skin carries none.
run golden 'm["SkinManager"] = {"skinBuyStates": [{"type": 3, "isBuyed": True}], "curSkin": 3}
m["HolesManager"] = {"storageResources": [{"type": 1, "curCount": 60, "maxCount": 60}, {"type": 2, "curCount": 59, "maxCount": 60}]}'
expect "wearing the golden mouse: regeneration +11 % for 119 stored food items" \
    's["curSkin"] == "Gold" and s["bonuses"] == ["StorageFoodRegenBonus"] and abs(s["healthRegenMultiplier"] - 1.11 * b["healthRegenMultiplier"]) < 1e-4' \
    "$work/golden.json" "$work/plain.json"
run hunter 'm["SkinManager"] = {"skinBuyStates": [{"type": 9, "isBuyed": True}], "curSkin": 9}'
expect "wearing the hunter: its finishing bonus applied; the simple skin has none" \
    's["bonuses"] == ["ExecuteBonus"] and b["bonuses"] == []' "$work/hunter.json" "$work/plain.json"
absent "$work/hunter.log" "[Error]" "hunter: no errors"

run broken 'm["SkinManager"] = {"skinBuyStates": [{"type": 7, "isBuyed": False}, {"type": 7, "isBuyed": True}, {"type": 8, "isBuyed": True}], "curSkin": 12, "kingCatKills": 9}'
expect "broken rows: merged and owned when any was, the unowned worn skin back to simple, cat kills capped" \
    's["rows"] == 16 and "Knight" in s["owned"] and s["curSkin"] == "Simple" and s["kingCatKills"] == 3' \
    "$work/broken.json"
check "$work/broken.log" "Skins: saved row of unknown skin type 8 skipped." "broken: the unknown row is named"

exit $fail
