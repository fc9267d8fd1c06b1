#!/usr/bin/env bash
# Starts the game headless with damaged outside files and checks that each is a logged error, that
# the session still becomes ready and that the exit save is written; a missing content folder is
# an error exit.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
deep() { python3 -c "import sys; n = 50000; sys.stdout.write('$1' + '[' * n + ']' * n + '$2')"; }

# run <name> <flag> <file text> <expected error>: one start with the file given to the flag.
run() {
  local name="$1" flag="$2" text="$3" error="$4"
  printf '%s' "$text" >"$work/$name.json"
  "$bin" --headless --frames 300 --data-dir "$work/$name" --content "$content" \
    "$flag" "$work/$name.json" --log "$work/$name.log" >/dev/null 2>&1
  local rc=$?
  [[ $rc -eq 0 ]] && echo "ok   - $name: exit code 0" || { echo "FAIL - $name: exit code $rc"; fail=1; }
  check "$work/$name.log" "$error" "$name: the error is logged"
  check "$work/$name.log" "Game session is ready." "$name: the session is ready"
  check "$work/$name.log" "[Save] Saved local JSON to '$work/$name/SaveData.json'." "$name: exit save"
  check "$work/$name.log" "Brambleton exiting after 300 frames." "$name: every frame ran"
  absent "$work/$name.log" "[Exception]" "$name: no exception"
}

run timeline_types --input \
  '[{"frame": 30, "pause": "yes"}, {"frame": 31, "key": "W", "down": 1}, {"frame": 32, "focus": null}]' \
  "'pause' must be true or false"
run timeline_deep --input "$(deep '[{"frame": 5, "x": ' '}]')" "nests deeper than 64 levels"
run platform_types --platform '{"signIn": {"outcome": 5, "playerId": 5}}' \
  "Platform settings: 'signIn.outcome' must be a string, not 5; the default is kept"
check "$work/platform_types.log" "'signIn.playerId' must be a string" "platform_types: both settings named"
run platform_deep --platform "$(deep '{"signIn": ' '}')" "nest deeper than 64 levels"

# A menu layout with one wrong-typed setting: the error names the file and the widget, and the
# menu keeps its Play button, which starts the game.
mkdir -p "$work/c_layout"
cp -r "$content/." "$work/c_layout/"
python3 - "$work/c_layout/ui/menu_window.json" <<'PY'
import json, sys
p = sys.argv[1]; d = json.load(open(p))
d["children"][0]["fontSize"] = "big"
json.dump(d, open(p, "w"), ensure_ascii=False)
PY
printf '[{"frame": 150, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}]' >"$work/play.json"
"$bin" --headless --frames 300 --data-dir "$work/layout" --content "$work/c_layout" \
  --input "$work/play.json" --dump-state "$work/layout.state.json" --log "$work/layout.log" >/dev/null 2>&1
check "$work/layout.log" \
  "UI layout 'menu_window.json': widget 'UIRoot/MenuWindow/Panel/Title': 'fontSize' expected a number" \
  "layout: the file, the widget and the setting named"
absent "$work/layout.log" "UI: no widget at" "layout: the Play button is there"
check "$work/layout.state.json" '"scene": "Forest"' "layout: Play started the game"

# A content folder that is not there: a clear error and a failing exit, not empty frames.
"$bin" --headless --frames 60 --data-dir "$work/none" --content "$work/no-such-folder" \
  --log "$work/none.log" >/dev/null 2>&1
rc=$?
[[ $rc -ne 0 ]] && echo "ok   - missing content: exit code $rc" || { echo "FAIL - missing content exits 0"; fail=1; }
check "$work/none.log" "The content folder '$work/no-such-folder' does not exist" "missing content: reported"
absent "$work/none.log" "exiting after" "missing content: no frames run"

exit $fail
