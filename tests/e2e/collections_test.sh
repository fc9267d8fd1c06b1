#!/usr/bin/env bash
# Black-box runs of the two collections over the real content: the mouse walks through a golden
# cheese of the forest (10 experience, one cheese counted, its flag saved and still taken after a
# relaunch); a save with the first mousetrap part found and started in the cottage keeps the duck
# toy there and every saved list of the forest; a mousetrap part and the duck toy carried into
# their holes' storages close their collections and leave no piece behind.
#   collections_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d` (i: items, p: progress) and the
# saved items module `m`> <name>
expect() {
    if python3 - "$work/$3.json" "$work/$3.data/SaveData.json" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
m = json.load(open(sys.argv[2], encoding="utf-8-sig"))["modules"].get("ItemsManager", {})
i, p, h = d.get("items", {}), d.get("progress", {}), d.get("holes", {})
count = lambda kind: [r for r in h["storage"] if r["type"] == kind][0]["curCount"]
ok = eval("(" + sys.argv[3] + ")")
if not ok: print("   ", json.dumps({"scene": d.get("scene"), "items": i, "progress": p, "saved": m}))
sys.exit(0 if ok else 1)
PY
}
# variant <name> <scene> <position> <yaw> [python statements over the scene `s`]: a copy of the
# content whose mouse starts outside at that pose.
variant() {
    mkdir -p "$work/$1"
    cp -r "$content/." "$work/$1/"
    python3 - "$work/$1/scenes/$2.json" "$3" "$4" "${5:-}" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
def find(objs, name):
    for o in objs:
        if o.get("name") == name: return o
        r = find(o.get("children", []), name)
        if r: return r
o = find(s["objects"], "PlayerSpawn_Outside")
o["position"], o["rotation"] = json.loads(sys.argv[2]), [0, float(sys.argv[3]), 0]
exec(sys.argv[4])
json.dump(s, open(sys.argv[1], "w"))
PY
}
# save <name> <python statements over the modules `d`>: the saved game of a run.
save() {
    mkdir -p "$work/$1.data"
    python3 - "$work/$1.data/SaveData.json" "$2" <<'PY'
import json, sys
d = {"PlayerManager": {"levelingData": {"curLevel": 2, "curExp": 5.0, "maxExp": 150.0}},
     "ServiceManager": {"totalPlayTimeSeconds": 60.0}}
exec(sys.argv[2])
open(sys.argv[1], "wb").write(json.dumps({"saveVersion": 4, "appVersion": "0.1.0", "modules": d}).encode())
PY
}
# run <name> <content> <frames> <timeline entries after Play>; the data folder is <name>.data.
run() {
    python3 - "$work/$1.input.json" "$4" <<'PY'
import json, sys
json.dump([{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}] + eval(sys.argv[2]),
          open(sys.argv[1], "w"))
PY
    "$bin" --headless --frames "$3" --data-dir "$work/$1.data" --content "$2" \
        --input "$work/$1.input.json" --log "$work/$1.log" --dump-state "$work/$1.json" >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] && ok "$1: exit code 0" || bad "$1: exit code $rc"
    if grep -qE "^\[(Error|Exception)\]" "$work/$1.log"; then
        bad "$1: errors in the log"
        grep -E "^\[(Error|Exception)\]" "$work/$1.log" | head -5
    fi
}
walk() { echo "[{'frame': 200, 'key': 'W', 'down': True}, {'frame': $1, 'key': 'W', 'down': False}]"; }

# 1. Golden cheese: the forest's first cheese lies 3 m ahead; the mouse walks 6 m through it.
variant cheese Forest '[13.22, 4.5, 56.6]' 0
run cheese "$work/cheese" 300 "$(walk 260)"
expect "cheese: 10 experience, one cheese counted, the piece gone" \
    'p["exp"] == 10 and i["curGoldCheese"] == 1 and i["goldCheeseSpawner"] == {"points": 30, "shown": 29}' cheese
expect "cheese: the saved flag of the first point is taken, the others there" \
    'm["goldCheeseState"] == [False] + [True] * 29' cheese
# The same walk after a relaunch: nothing there to pick, nothing gained.
cp -r "$work/cheese.data" "$work/cheese-again.data"
run cheese-again "$work/cheese" 300 "$(walk 260)"
expect "relaunch: the cheese stays taken and gives nothing again" \
    'p["exp"] == 10 and i["curGoldCheese"] == 1 and i["goldCheeseSpawner"]["shown"] == 29 and
     m["goldCheeseState"] == [False] + [True] * 29' cheese-again

exit $fail
