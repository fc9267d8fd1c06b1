#!/usr/bin/env bash
# Black-box run of a mouse's day from a new game with the default content, played by the scripted
# timeline data/mouse_day.json: Play, pick up the branch by the spawn (E), carry it into the forest
# hole's storage room and deposit it (E), walk back out and eat the berry by the entrance (R), wait
# there a while, fight at the pond until the hornet that comes there dies (V), drink (Q), walk
# round the pond to the way to the cottage (C) and back (C), where the first visit stocks the
# storage; carry the two branches and the mushroom lying by the hole's door into the storage one
# by one, build the first storage upgrade at its site in front of the storage (B), where the new
# level stands in view (its card holds the clock for 3 s), walk into the bedroom, wait there until
# the mouse is tired enough to sleep, sleep in the nest (Z) and quit. Each stage is a run stopped at its frame with a snapshot;
# the whole day runs twice and gives the same snapshot byte for byte; a relaunch on the day's data
# folder brings the progress back from the device save, the mouse at the hole's main exit.
#   mouse_day_test.sh BIN CONTENT DATA
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
day="$3/mouse_day.json"
# expect <description> <python expression over the snapshots `d` (this stage) and `b` (the one
# before)> <file> [file before]
expect() {
    if python3 - "$2" "$3" "${4:-$3}" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, math, sys
d = json.load(open(sys.argv[2], encoding="utf-8"))
b = json.load(open(sys.argv[3], encoding="utf-8"))
heap = lambda s, kind: [r for r in s["holes"]["storage"] if r["type"] == kind][0]["curCount"]
near = lambda x, y: abs(x - y) < 1e-3
site = lambda s: [x for x in s["buildingSites"] if x["type"] == "Forest_Storage"][0]
storage = lambda s: [x for x in s["storages"] if x["type"] == "Forest_Storage"][0]
# The horizontal angle in degrees at the camera between the mouse and a point.
def seen_at(s, point):
    c, o = s["camera"]["position"], s["camera"]["orbitCenter"]
    a, b = math.atan2(o[0] - c[0], o[2] - c[2]), math.atan2(point[0] - c[0], point[2] - c[2])
    return abs((math.degrees(a - b) + 180) % 360 - 180)
ok = eval("(" + sys.argv[1] + ")")
if not ok:
    keys = ("player", "picker", "eater", "sleeper", "needs", "location", "progress", "corpses")
    print("   ", json.dumps({k: d.get(k) for k in keys}))
sys.exit(0 if ok else 1)
PY
}
# run <name> <frames> [data dir]: the day up to <frames> on a fresh data folder (or the given
# one), with a snapshot at exit. Started in the background: `wait` for it.
run() {
    local data="${3:-$work/$1.data}"
    [[ -n "${3:-}" ]] || rm -rf "$data"
    "$bin" --headless --frames "$2" --data-dir "$data" --content "$content" --input "$day" \
        --log "$work/$1.log" --dump-state "$work/$1.json" >/dev/null 2>"$work/$1.err"
    echo $? >"$work/$1.rc"
}

# Stages, each stopped at its frame; the whole day twice (it quits at its last entry).
stages=(picked:380 deposited:1550 hungry:2040 eaten:2115 fighting:3320 fought:3485
    thirsty:4375 drunk:4535 cottage:5985 back:6135 branch2:7705 branch3:8755 stocked:9855
    built:10215)
for stage in "${stages[@]}"; do run "${stage%%:*}" "${stage##*:}" & done
run day 31570 &
run replay 31570 &
wait
for name in "${stages[@]%%:*}" day replay; do
    [[ "$(cat "$work/$name.rc")" == 0 ]] || bad "$name: exit code $(cat "$work/$name.rc")"
    if grep -qE "^\[(Error|Exception)\]" "$work/$name.log"; then bad "$name: errors in the log"; fi
done

expect "a new game: level 1 in the forest, the branch by the spawn picked up with E" \
    'd["progress"]["level"] == 1 and d["location"]["current"] == "Forest" and d["picker"]["carrying"] == "Branch_0" and heap(d, "Branch") == 0' \
    "$work/picked.json"
expect "carried into the storage room and deposited with E: the branch heap +1" \
    'd["location"]["current"] == "ForestHole_Storage" and heap(d, "Branch") == heap(b, "Branch") + 1 and d["picker"]["carrying"] is None' \
    "$work/deposited.json" "$work/picked.json"
expect "R by the berry outside the hole: satiety up" \
    'd["location"]["current"] == "Forest" and b["eater"]["satiety"] < 300 and d["eater"]["satiety"] > b["eater"]["satiety"] and not d["eater"]["eating"]' \
    "$work/eaten.json" "$work/hungry.json"
expect "at the pond a creature attacks the mouse" \
    'd["player"]["inCombat"] and any(c["kind"] == "Hornet" and c["health"] > 0 for c in d["creatures"]["spawned"])' \
    "$work/fighting.json"
expect "V kills it: the hornet's corpse, the kill experience, the mouse alive and out of combat" \
    'd["progress"]["exp"] == b["progress"]["exp"] + 30 and d["corpses"]["plain"] == b["corpses"]["plain"] + 1 and not any(c["kind"] == "Hornet" and c["health"] > 0 for c in d["creatures"]["spawned"] if not c["culled"]) and d["player"]["alive"] and not d["player"]["inCombat"]' \
    "$work/fought.json" "$work/fighting.json"
expect "Q at the pond: hydration up by a portion and more" \
    'd["eater"]["hydrationParts"] == 5 and b["eater"]["hydrationParts"] == 4 and d["needs"]["hydration"] > b["needs"]["hydration"] + 0.19' \
    "$work/drunk.json" "$work/thirsty.json"
expect "C at the way: in the cottage, its first visit rewarded" \
    'd["places"]["scene"] == "Cottage" and d["location"]["current"] == "House" and d["places"]["houseRewarded"]' \
    "$work/cottage.json"
expect "C at the cottage's way: back in the forest at the way's landing point" \
    'd["places"]["scene"] == "Forest" and d["location"]["current"] == "Forest" and abs(d["player"]["position"][0] - 190) < 3' \
    "$work/back.json"
expect "the branches by the hole's door carried in one by one: the branch heap 1 -> 2 -> 3" \
    'heap(b, "Branch") == 2 and heap(d, "Branch") == 3 and d["picker"]["carrying"] is None' \
    "$work/branch3.json" "$work/branch2.json"
expect "the mushroom deposited: 20 food points and 3 branches, the storage site ready and its marker shown" \
    'd["holes"]["food"]["curFood"] == 20 and heap(d, "MushroomGood") == 2 and site(d)["level"] == 0 and site(d)["canUpgrade"] and site(d)["signalShown"] and not site(b)["canUpgrade"]' \
    "$work/stocked.json" "$work/branch3.json"
expect "B at the storage site: the first upgrade built for its 3 branches and 20 food points" \
    'site(d)["level"] == 1 and d["holes"]["buildings"]["Forest_Storage"]["curUpgrade"] == 1 and heap(d, "Branch") == 0 and d["holes"]["food"]["curFood"] == 0 and not site(d)["signalShown"]' \
    "$work/built.json" "$work/stocked.json"
expect "where it was built the new level is in view: the level-1 model alone shown, ahead of the camera by the mouse" \
    'storage(d)["shownModels"] == ["Level1"] and storage(b)["shownModels"] == ["Level0"] and seen_at(d, storage(d)["position"]) < 20' \
    "$work/built.json" "$work/stocked.json"
expect "Z in the bedroom: slept in the nest, cheerfulness restored, the nest down by a sleep" \
    'd["location"]["current"] == "ForestHole_Bedroom" and d["sleeper"]["sleepCount"] == 1 and d["sleeper"]["lastSleep"]["place"] == "Nest" and d["sleeper"]["cheerful"] >= 98 and d["holes"]["nestDurability"]["Forest_Bedroom_Nest"] == 75' \
    "$work/day.json"
expect "the day's progress stands at quit: the storage at level 1, the kill's and the day's experience" \
    'd["holes"]["buildings"]["Forest_Storage"]["curUpgrade"] == 1 and d["progress"]["exp"] >= 39 and d["player"]["alive"]' "$work/day.json"
# The device save, written at each save point straight from the modules, is the indented text
# of its own values: a byte-order mark, then exactly what a JSON writer makes of them.
if python3 - "$work/day.data/SaveData.json" <<'PY'; then
import json, sys
text = open(sys.argv[1], "rb").read()
body = text[3:].decode("utf-8")
sys.exit(0 if text[:3] == b"\xef\xbb\xbf" and json.dumps(json.loads(body), indent=2, ensure_ascii=False) == body else 1)
PY
    ok "the day's save on the device is the indented text of its values"
else
    bad "the day's save on the device is the indented text of its values"
fi
if cmp -s "$work/day.json" "$work/replay.json"; then
    ok "two runs of the day give the same snapshot byte for byte"
else
    bad "two runs of the day give the same snapshot byte for byte"
    diff <(python3 -m json.tool "$work/day.json") <(python3 -m json.tool "$work/replay.json") | head -20
fi

# The relaunch on the day's data folder: Play, a snapshot as soon as the scene has loaded.
echo '[{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}]' >"$work/play.json"
"$bin" --headless --frames 330 --data-dir "$work/day.data" --content "$content" \
    --input "$work/play.json" --log "$work/again.log" --dump-state "$work/again.json" \
    >/dev/null 2>&1 || bad "again: exit code $?"
expect "the relaunch brings back level, experience, storage, buildings, visited places and needs exactly" \
    'all(d[k] == b[k] for k in ("progress", "needs")) and d["location"]["visited"] == b["location"]["visited"] and all(d["holes"][k] == b["holes"][k] for k in ("storage", "buildings", "nestDurability", "food"))' \
    "$work/again.json" "$work/day.json"
# A mouse that quit inside the hole's rooms comes back at the hole's main exit.
expect "the relaunch starts the mouse that quit in the bedroom at the hole's main exit" \
    'b["location"]["current"] == "ForestHole_Bedroom" and d["location"]["current"] == "Forest" and abs(d["player"]["position"][0] - 100) < 0.5 and abs(d["player"]["position"][2] - 147) < 0.5' \
    "$work/again.json" "$work/day.json"
exit $fail
