#!/usr/bin/env bash
# Black-box runs of what the screens show over the real content, read from the dump's list of
# drawn elements: the family's satiety bars clear of the quest button and its arrow, the arrow's
# text on a backing of its own, the quest card without a chain line for a quest outside a chain,
# the developer panel over the whole menu; in a window, in English and Russian, every text of the
# menu, the settings and the shop within its box and the shop's texts clear of its panel's edge; on a tall screen the menu's buttons apart and the
# shop whole on the screen; a window size out of bounds refused.
#   screens_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/cards_common.sh"
# drawn <description> <python expression> <dump>: over the drawn elements `items` (path ->
# element in `at`), with `rect(path suffix)` the rectangle of the element whose path ends so,
# `under(prefix)` the elements below a path, `meets(a, b)` whether two rectangles overlap and
# `inside(r, canvas)` whether a rectangle lies on the canvas.
drawn() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
canvas, items = d["drawn"]["canvas"], d["drawn"]["items"]
at = {e["path"]: e for e in items}
def rect(suffix): return next(e["rect"] for e in items if e["path"].endswith(suffix))
def under(prefix): return [e for e in items if prefix in e["path"]]
def meets(a, b):
    return min(a[0] + a[2], b[0] + b[2]) - max(a[0], b[0]) > 0.5 and min(a[1] + a[3], b[1] + b[3]) - max(a[1], b[1]) > 0.5
def inside(r, c): return r[0] >= -0.5 and r[1] >= -0.5 and r[0] + r[2] <= c[0] + 0.5 and r[1] + r[3] <= c[1] + 0.5
def fits(e): return e["textSize"][0] <= e["rect"][2] + 0.5 and e["textSize"][1] <= e["rect"][3] + 0.5
def ink(e):
    (x, y, w, h), (tw, th) = e["rect"], e["textSize"]
    left = {"left": x, "center": x + (w - tw) / 2, "right": x + w - tw}[e["align"]]
    return [left, y + (h - th) / 2, tw, th]
def within(r, outer, margin):
    return r[0] >= outer[0] + margin and r[1] >= outer[1] + margin and r[0] + r[2] <= outer[0] + outer[2] - margin and r[1] + r[3] <= outer[1] + outer[3] - margin
ok = eval("(" + sys.argv[2] + ")")
if not ok:
    print("    canvas", canvas)
    for e in items: print("   ", json.dumps(e, ensure_ascii=False))
sys.exit(0 if ok else 1)
PY
}
quest=Status/HudStatus/Quest
family=HudControls/HudControls/Family/

# 1. A level-15 mouse with a spouse and two children: both satiety bars and their labels are drawn
#    clear of the quest button and of its arrow.
save_game "$work/family.data" 'm["PlayerManager"]["levelingData"]["curLevel"] = 15; m["FamilyManager"] = {"haveWife": True, "wasHaveChild": True, "curFamilySatiety": 300, "children": [{"curStage": 2, "xpPerc": 100}, {"curStage": 1, "xpPerc": 60}]}'
play family 400 "$work/family.data" '[]'
drawn "family: the child's and the family's bars with their labels are drawn" \
    'len(under("'$family'")) >= 5 and rect("Family/GrowChild/Label") and rect("Family/FamilySatiety/Label")' "$work/family.json"
drawn "family: no part of the family's bars meets the quest button or its arrow" \
    'not any(meets(e["rect"], rect(q)) for e in under("'$family'") for q in ("Quest/OpenButton", "Quest/Arrow"))' "$work/family.json"

# 2. A new game's first quest (outside any chain): the arrow's text lies on its dark backing; the
#    card, opened, shows the quest's bar and no chain line.
play arrow 540 "$work/arrow.data" '[]'
drawn "arrow: the hint text is drawn inside the arrow's own backing" \
    '"Your quest" in [e.get("text") for e in under("Quest/Arrow/Hint")] and
     rect("Quest/Arrow")[2] >= rect("Quest/Arrow/Hint")[0] + rect("Quest/Arrow/Hint")[2] - rect("Quest/Arrow")[0]' \
    "$work/arrow.json"
play card 600 "$work/card.data" "[{'frame': 560, 'click': 'UIRoot/GameWindow/Hud/$quest/OpenButton'}]"
drawn "card: the open card draws the quest's name and bar and no chain line" \
    'at.get("UIRoot/GameWindow/Hud/'$quest'/Card/Active/Name", {}).get("text") == "Find your hole" and
     under("Card/Active/Bar") and not under("Card/Active/Chain")' "$work/card.json"
no_errors card

# 3. The developer panel covers the whole menu.
echo '{"remoteConfig": {"delay": 0, "values": {"allowCheatsInBuild": true}}}' >"$work/cheats.json"
MENU=1 play cheats 120 "$work/cheats.data" "[{'frame': 100 + i, 'click': 'UIRoot/MenuWindow/Panel/Version'} for i in range(7)]" "" "$work/cheats.json"
drawn "developer panel: its backdrop covers the whole canvas" 'rect("CheatsPanel/Panel/Backdrop") == [0, 0] + canvas' "$work/cheats.json"

# 4. In a window, both languages: every text of the menu, the settings and the shop fits its box.
# window <name> <lang code> <timeline> [window size]: a windowed run in the main menu.
window() {
    rm -rf "$work/$1.data" && save_game "$work/$1.data" "m['SettingsManager'] = {'curLanguage': $2, 'isLanguageDetected': True}; m['HolesManager'] = {'extraFoodPoints': 500}"
    echo "$3" >"$work/$1.input.json"
    # The display driver's libraries keep allocations at exit that the leak checker cannot attribute.
    ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}" "$bin" --frames 140 --data-dir "$work/$1.data" \
        --content "$content" --input "$work/$1.input.json" --dump-state "$work/$1.json" \
        --log "$work/$1.log" --window "${4:-1280x720}" --text-sizes >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] || bad "$1: exit code $rc"
}
menu=UIRoot/MenuWindow/Panel/Buttons
settings='[{"frame": 100, "click": "'$menu'/SettingsButton"}]'
shop='[{"frame": 100, "click": "'$menu'/ShopButton"}] + [{"frame": 110 + i, "click": "UIRoot/ShopWindow/Panel/Pager/Next"} for i in range(6)]'
shop=$(python3 -c "import json; print(json.dumps($shop))")
for lang in 10:en 30:ru; do
    for screen in menu settings shop; do
        case $screen in menu) t='[]' ;; settings) t=$settings ;; shop) t=$shop ;; esac
        window "${screen}_${lang#*:}" "${lang%%:*}" "$t"
        drawn "${lang#*:} $screen: every text is measured and fits its box" \
            'len([e for e in items if "text" in e]) >= 8 and all("textSize" in e and fits(e) for e in items if "text" in e and "WorldPanels" not in e["path"])' \
            "$work/${screen}_${lang#*:}.json"
    done
done
drawn "ru shop: the sphynx page, in Russian" '"Сфинкс" in [e.get("text") for e in items]' "$work/shop_ru.json"
for lang in en ru; do
    drawn "$lang shop: every text stands at least 16 units inside the shop's panel" \
        'all(within(ink(e), rect("ShopWindow/Panel"), 16) for e in under("ShopWindow/Panel/") if "text" in e)' "$work/shop_$lang.json"
done

# 5. A tall 720 x 1280 window: the menu's buttons stand apart and the shop lies wholly on the screen.
window tall_menu 10 '[]' 720x1280
drawn "tall menu: no two of the menu's buttons and counters meet" \
    'not any(meets(a["rect"], b["rect"]) for i, a in enumerate(items) for b in items[i + 1:]
             if a["path"].count("/") == b["path"].count("/") == 4 and a["path"].startswith("UIRoot/MenuWindow/Panel/") and b["path"].startswith("UIRoot/MenuWindow/Panel/")
             and a["path"].rsplit("/", 1)[0] != b["path"].rsplit("/", 1)[0])' "$work/tall_menu.json"
window tall_shop 10 "$shop" 720x1280
drawn "tall shop: every element of the shop lies on the screen" \
    'under("ShopWindow/Panel/BackButton") and all(inside(e["rect"], canvas) for e in under("UIRoot/ShopWindow/"))' "$work/tall_shop.json"

# 6. A window size out of bounds is refused before anything starts.
for size in 10x10 1280 1280x99999 axb; do
    if "$bin" --headless --frames 1 --window "$size" --data-dir "$work/size.data" >"$work/size.out" 2>&1; then
        bad "--window $size is refused"
    else
        check "$work/size.out" "--window needs WIDTHxHEIGHT" "--window $size is refused"
    fi
done
exit $fail
