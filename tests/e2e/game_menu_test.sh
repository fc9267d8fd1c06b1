#!/usr/bin/env bash
# Black-box runs of the two screens' buttons: a mouse click on Play pressed and released within
# one frame starts the game; in the forest the game screen's Menu button opens the menu over the
# game and stops the game clock (the mouse stands still with W held), and the menu's Play
# returns to the game screen in the same scene with the clock running again.
#   game_menu_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshots `d` and `b` (the one before)> <file>
# [file before]
expect() {
    if python3 - "$2" "$3" "${4:-$3}" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[2], encoding="utf-8"))
b = json.load(open(sys.argv[3], encoding="utf-8"))
moved = lambda: abs(d["player"]["position"][2] - b["player"]["position"][2]) > 0.5
ok = eval("(" + sys.argv[1] + ")")
if not ok: print("   ", json.dumps({k: d.get(k) for k in ("scene", "windows", "player")}))
sys.exit(0 if ok else 1)
PY
}
# run <name> <frames> <timeline entries>: a headless run on a fresh data folder.
run() {
    echo "$3" >"$work/$1.input.json"
    "$bin" --headless --frames "$2" --data-dir "$work/$1.data" --content "$content" \
        --input "$work/$1.input.json" --log "$work/$1.log" --dump-state "$work/$1.json" \
        >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] || bad "$1: exit code $rc"
}
play='{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}'

# 1. The pointer over Play (the top button, 390-470 px up), pressed and released between two frames
# (pixels from the bottom left).
run fast_click 330 '[{"frame": 120, "mouse": [640, 430], "button": 0, "down": true},
                     {"frame": 120, "mouse": [640, 430], "button": 0, "down": false}]'
expect "a one-frame click on Play starts the game in the forest on the game screen" \
    'd["scene"] == "Forest" and d["windows"]["opened"] == "GameWindow" and d["windows"]["timeScale"] == 1' \
    "$work/fast_click.json"
run no_click 330 '[{"frame": 120, "mouse": [640, 430]}]'
expect "the pointer resting over Play starts nothing" \
    'd["scene"] == "Menu" and d["windows"]["opened"] == "MenuWindow"' "$work/no_click.json"

# 2. W held from frame 300 (the first step's tutorial hint paged through and closed); Menu at 360;
# the menu's Play at 480.
walk='{"frame": 300, "key": "W", "down": true}, {"frame": 310, "click": "UIRoot/IucWindow/Panel/Buttons/Next"},
      {"frame": 311, "click": "UIRoot/IucWindow/Panel/Buttons/Close"}'
menu='{"frame": 360, "click": "UIRoot/GameWindow/Hud/MenuButton"}'
back='{"frame": 480, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}'
run opened 362 "[$play, $walk, $menu]"
run paused 478 "[$play, $walk, $menu]"
run resumed 560 "[$play, $walk, $menu, $back]"
expect "Menu opens the menu over the game and stops the game clock" \
    'd["scene"] == "Forest" and d["windows"]["opened"] == "MenuWindow" and d["windows"]["timeScale"] == 0' \
    "$work/opened.json"
expect "while the menu is open the mouse stands still with W held" \
    'd["player"]["position"] == b["player"]["position"]' "$work/paused.json" "$work/opened.json"
expect "the menu's Play returns to the game screen in the same forest, the clock and the mouse running again" \
    'd["scene"] == "Forest" and d["windows"]["opened"] == "GameWindow" and d["windows"]["timeScale"] == 1 and moved()' \
    "$work/resumed.json" "$work/paused.json"
for name in fast_click opened resumed; do
    if grep -qE "^\[(Error|Exception)\]" "$work/$name.log"; then bad "$name: errors in the log"; fi
done

exit $fail
