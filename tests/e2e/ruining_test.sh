#!/usr/bin/env bash
# Black-box runs of ruining and the mouse's footsteps: Play from the menu, then scripted keys. A
# pine cone lies within the mouse's reach at the forest's start. G gnaws it: after 2 s the
# mouse has gained the cone's experience, the cone shows its ruined look, and 15 s of game time
# later it is gone; Escape after 1 s undoes the gnawing and leaves it intact and in reach. Walking
# the path for 2 s sounds about a footstep a metre.
#   ruining_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d`> <file>
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
r = d.get("ruining", {})
cone = ([o for o in r.get("objects", []) if o["name"] == "PineCone_0"] or [{}])[0]
ok = eval(sys.argv[2])
if not ok:
    print("   ", json.dumps({k: d.get(k) for k in ("ruining", "sounds", "progress", "player")}))
sys.exit(0 if ok else 1)
PY
}
# run <name> <frames> <input events, a python list>: a snapshot at exit.
run() {
    local name="$1" frames="$2"
    python3 -c "import json, sys; json.dump(eval(sys.argv[1]), open(sys.argv[2], 'w'))" \
        "[{'frame': 120, 'click': 'UIRoot/MenuWindow/Panel/Buttons/PlayButton'}, $3]" \
        "$work/$name.input.json"
    "$bin" --headless --frames "$frames" --data-dir "$work/$name" --content "$content" \
        --input "$work/$name.input.json" --log "$work/$name.log" --dump-state "$work/$name.json" \
        >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] || bad "$name: exit code $rc"
}
exp=$(python3 -c "import json; c=json.load(open('$content/prefabs/ruinables/PineCone.json')); print([x for x in c['components'] if x['type']=='RuinItem'][0]['fields']['expPerRuin'])")
G='{"frame": 300, "tap": "G"}'

run start 290 ''
expect "start: the cone is within reach and intact" \
    'r["nearItems"] == ["PineCone_0"] and cone["state"] == "intact" and not r["ruining"]' "$work/start.json"

run gnawing 400 "$G"
expect "G: the mouse gnaws the cone, which leaves the list" \
    'r["ruining"] and r["current"] == "PineCone_0" and cone["state"] == "ruining" and r["nearItems"] == []' \
    "$work/gnawing.json"
expect "G: the ruin command holds the brain" \
    'd["player"]["currentCommand"] == "Ruin" and d["player"]["commandExecuting"]' "$work/gnawing.json"
expect "G: no experience before the 2 s are over" 'd["progress"]["exp"] == 0' "$work/gnawing.json"

run ruined 440 "$G"
expect "after 2 s: the cone's experience is gained once" \
    "abs(d['progress']['exp'] - $exp) < 1e-4 and not r['ruining']" "$work/ruined.json"
expect "after 2 s: the ruined look, out of the list" \
    'cone["state"] == "ruined" and r["nearItems"] == []' "$work/ruined.json"

run lingering 1300 "$G"
expect "14 s later the ruined cone still lies there" 'cone["state"] == "ruined"' "$work/lingering.json"
run gone 1360 "$G"
expect "15 s after the ruin it is gone" \
    "cone['state'] == 'despawned' and abs(d['progress']['exp'] - $exp) < 1e-4" "$work/gone.json"

run undone 480 "$G"', {"frame": 360, "tap": "Escape"}'
expect "Escape after 1 s: the cone is intact and in reach again, nothing gained" \
    'cone["state"] == "intact" and r["nearItems"] == ["PineCone_0"] and d["progress"]["exp"] == 0 and not r["ruining"]' \
    "$work/undone.json"
expect "Escape: the command is over" 'not d["player"]["commandExecuting"]' "$work/undone.json"

speed=$(python3 -c "import json; m=json.load(open('$content/prefabs/player.json')); print([c for c in m['components'] if c['type']=='PlayerMove'][0]['fields']['moveSpeed'])")
run walk 440 '{"frame": 300, "key": "W", "down": True}, {"frame": 420, "key": "W", "down": False}'
expect "walking 2 s: about a footstep a metre (a running gait: one per 1.2 m)" \
    "round($speed * 2 / 1.2) - 1 <= d['sounds']['footsteps'] <= $speed * 2 + 1" "$work/walk.json"
run still 440 ''
expect "standing still: no footsteps" 'd["sounds"]["footsteps"] == 0' "$work/still.json"

for name in start gnawing ruined gone undone walk; do
    absent "$work/$name.log" "[Error]" "$name: no errors logged"
done
exit $fail
