#!/usr/bin/env bash
# Black-box run of the pop-up card queue over the real interface: the interface root loads a sound
# policy for every card kind (no dispatcher line in the log), watches the windows from the menu on,
# and, once the game has started in the forest, holds no card and shows none.
#   reactive_ui_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
echo '[{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}]' >"$work/input.json"
"$bin" --headless --frames 400 --data-dir "$work/data" --content "$content" \
    --input "$work/input.json" --log "$work/log.txt" --dump-state "$work/state.json" >/dev/null 2>&1 ||
    bad "exit code $?"
if python3 - "$work/state.json" <<'PY'; then ok "every kind has its policy and no card waits in the forest"; else bad "the card queue's snapshot"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
r = d.get("reactiveUi")
print("   ", json.dumps({"scene": d.get("scene"), "reactiveUi": r}))
sys.exit(0 if d.get("scene") == "Forest" and r == {"policies": 21, "pending": [], "current": None} else 1)
PY
if grep -q "ReactiveUiDispatcher" "$work/log.txt"; then bad "dispatcher lines in the log"; else ok "no dispatcher error or warning in the log"; fi
if grep -qE "^\[(Error|Exception)\]" "$work/log.txt"; then bad "errors in the log"; fi

exit $fail
