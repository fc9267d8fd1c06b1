#!/usr/bin/env bash
# The winter forest's sky of six pictures over the real content (Play leading into the winter
# forest), in a window, with the real faces (drawn without a word in the log) and
# with one face broken (one error naming it; the gradient stands in and the game goes on).
# Headless nothing is drawn, so the pictures are not read at all.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"

# winter_content DIR: the real content whose Play leads into the winter forest.
winter_content() {
    mkdir -p "$1"
    cp -r "$content/." "$1/"
    python3 - "$1/scenes/Menu.json" <<'PY'
import json, sys
def walk(o):
    for c in o.get("components", []):
        if c.get("type") == "SeasonManager":
            c["fields"]["summerForestScene"] = "ForestWinter"
    for k in o.get("children", []):
        walk(k)
menu = json.load(open(sys.argv[1]))
for o in menu["objects"]:
    walk(o)
json.dump(menu, open(sys.argv[1], "w"))
PY
}
echo '[{"frame": 60, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}]' >"$work/play.json"

# play <name> <content> [--headless]: 240 frames from the menu into the winter forest.
play() {
    local extra=(--screenshot "$work/$1.png")
    [[ "${3:-}" == --headless ]] && extra=(--headless)
    # The software GL driver keeps allocations at exit that the leak checker cannot attribute.
    ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}" "$bin" --frames 240 --data-dir "$work/data-$1" \
        --content "$2" --input "$work/play.json" --dump-state "$work/$1.json" \
        --log "$work/$1.log" "${extra[@]}" >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] && ok "$1: exit code 0" || bad "$1: exit code $rc"
    if python3 -c 'import json,sys; sys.exit(json.load(open(sys.argv[1]))["scene"] != "ForestWinter")' \
        "$work/$1.json"; then ok "$1: in the winter forest"; else bad "$1: not in the winter forest"; fi
}

winter_content "$work/real"
play real "$work/real"
check "$work/real.log" "Screenshot written to" "real: the frame is drawn"
absent "$work/real.log" "the sky picture" "real: every face of the winter sky is read"

winter_content "$work/broken"
head -c 200 "$content/sky/winter/pz.png" >"$work/broken/sky/winter/pz.png"
play broken "$work/broken"
check "$work/broken.log" "Screenshot written to" "broken: the frame is still drawn"
check "$work/broken.log" "Renderer: the sky picture 'sky/winter/pz.png' is damaged" \
    "broken: the damaged face is named"
n=$(grep -c "the sky picture" "$work/broken.log")
[[ $n -eq 1 ]] && ok "broken: one error for the sky, not one a frame" || bad "broken: $n sky errors"

play headless "$work/broken" --headless
absent "$work/headless.log" "the sky picture" "headless: no picture is read"

exit $fail
