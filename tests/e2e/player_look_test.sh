#!/usr/bin/env bash
# Black-box runs of the mouse's look: the worn skin's graphic replaces the placed model (the
# simple one in a new game, the white one from a save that wears it), and walking into the tall
# grass by the path hides the mouse until it walks out again.
#   player_look_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d`> <file>
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
ok = eval(sys.argv[2])
if not ok: print("   ", json.dumps({k: d.get(k) for k in ("playerSkin", "playerHide", "player")}))
sys.exit(0 if ok else 1)
PY
}
# run <name> <frames> <last frame W is held>: Play at frame 120, W held from frame 300.
run() {
    local name="$1"
    printf '[{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"},
              {"frame": 300, "key": "W", "down": true}, {"frame": %d, "key": "W", "down": false}]' \
        "$3" >"$work/$name.input.json"
    "$bin" --headless --frames "$2" --data-dir "$work/$name" --content "$content" \
        --input "$work/$name.input.json" --log "$work/$name.log" --dump-state "$work/$name.json" \
        >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] || bad "$name: exit code $rc"
    absent "$work/$name.log" "[Error]" "$name: no errors logged"
}

run grass 480 400
expect "a new game shows the simple skin's graphic" \
    'd["playerSkin"] == {"skin": "Simple", "model": "Mouse"}' "$work/grass.json"
expect "in the tall grass by the path the mouse is hidden" 'd["playerHide"]["hidden"]' "$work/grass.json"

run through 520 470
expect "walked out of the grass again it is seen" \
    'not d["playerHide"]["hidden"] and d["playerHide"]["hideColliders"] == 0' "$work/through.json"

# The same progress, wearing the white skin.
mkdir -p "$work/white"
python3 - "$work/grass/SaveData.json" "$work/white/SaveData.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8-sig"))
skins = d["modules"]["SkinManager"]
skins["curSkin"] = 12
for row in skins["skinBuyStates"]:
    if row.get("type", 0) == 12: row["isBuyed"] = True
open(sys.argv[2], "w", encoding="utf-8-sig").write(json.dumps(d))
PY
run white 300 299
expect "a save wearing the white skin shows its graphic" \
    'd["playerSkin"] == {"skin": "White", "model": "Mouse"}' "$work/white.json"
exit $fail
