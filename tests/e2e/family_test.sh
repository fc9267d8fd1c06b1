#!/usr/bin/env bash
# Black-box runs of the mouse's family over the real content: taking a spouse beside a candidate
# (refused below level 10), the escort formation while walking, the teleport of a follower left
# far behind, the family satiety's drain and its return after a relaunch, and the replacement of
# the first-born once two adult children exist. The state snapshot's "family" section shows the
# records, the satiety and each follower's kind, state, position and cell.
#   family_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d` (f: family, p: player)> <file>
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, math, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
f, p = d.get("family", {}), d.get("player", {})
def dist(a, b): return math.dist([a[0], a[2]], [b[0], b[2]])
ok = eval("(" + sys.argv[2] + ")")
if not ok: print("   ", json.dumps({"family": f, "player": p.get("position")}))
sys.exit(0 if ok else 1)
PY
}
# save <data dir> <level> <family module as JSON>: a saved game at that level with that family.
save() {
    mkdir -p "$1"
    python3 - "$1/SaveData.json" "$2" "$3" <<'PY'
import json, sys
d = {"saveVersion": 4, "appVersion": "0.1.0", "modules": {
    "PlayerManager": {"levelingData": {"curLevel": int(sys.argv[2]), "curExp": 5.0, "maxExp": 150.0}},
    "ServiceManager": {"totalPlayTimeSeconds": 60.0},
    "FamilyManager": json.loads(sys.argv[3])}}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
}
# variant <name> <python statements over the spouse template `w` and the child template `c`>
variant() {
    mkdir -p "$work/$1"
    cp -r "$content/." "$work/$1/"
    python3 - "$work/$1" "$2" <<'PY'
import json, sys
root = sys.argv[1]
files = {"w": "/prefabs/family/Wife.json", "c": "/prefabs/family/Child.json"}
docs = {k: json.load(open(root + f)) for k, f in files.items()}
w, c = docs["w"], docs["c"]
def fields(o): return o["components"][1]["fields"]
exec(sys.argv[2])
for k, f in files.items(): json.dump(docs[k], open(root + f, "w"))
PY
}
# run <name> <frames> <content> <data dir> <timeline entries after Play>
run() {
    local name="$1" frames="$2" dir="$3" data="$4"
    python3 - "$work/$name.input.json" "$5" <<'PY'
import json, sys
entries = [{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}] + eval(sys.argv[2])
json.dump(entries, open(sys.argv[1], "w"))
PY
    "$bin" --headless --frames "$frames" --data-dir "$data" --content "$dir" \
        --input "$work/$name.input.json" --log "$work/$name.log" --dump-state "$work/$name.json" \
        >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] && ok "$name: exit code 0" || bad "$name: exit code $rc"
}
saved() { python3 -c "import json,sys; print(json.dumps(json.load(open(sys.argv[1], encoding='utf-8-sig'))['modules'].get('FamilyManager')))" "$1/SaveData.json"; }
H='[{"frame": 300, "tap": "H"}]'
adults='{"haveWife": true, "wasHaveChild": true, "curFamilySatiety": 300, "children": [{"curStage": 2, "xpPerc": 100}, {"curStage": 2, "xpPerc": 60}]}'

# 1. Beside a candidate at level 9 the key H does nothing; at level 10 the spouse joins with her
#    whole share of satiety, the saved file says so and her follower is placed in the formation.
save "$work/level9.data" 9 '{}'
run level9 420 "$content" "$work/level9.data" "$H"
expect "level 9: no spouse, no follower" \
    'f["haveWife"] is False and f["followers"] == [] and f["canHaveWife"] is False' "$work/level9.json"
save "$work/level10.data" 10 '{}'
run level10 302 "$content" "$work/level10.data" "$H"
expect "level 10: the spouse joins with her whole share (150 of 300), candidates off" \
    'f["haveWife"] and f["maxSatiety"] == 150 and f["curFamilySatiety"] > 150 - 150 * 0.0017 / 60 * 4 and all(not c["active"] for c in f["candidates"])' \
    "$work/level10.json"
expect "level 10: one spouse follower in the formation" \
    'len(f["followers"]) == 1 and f["followers"][0]["kind"] == "wife" and f["followers"][0]["state"] in ("FOLLOWING", "IDLE") and f["followers"][0]["cell"] is not None' \
    "$work/level10.json"
case "$(saved "$work/level10.data")" in
    *'"haveWife": true'*) ok "level 10: haveWife stands in the saved file" ;;
    *) bad "level 10: haveWife stands in the saved file" ;;
esac

# 2. A spouse and two adults while the mouse walks: distinct cells, never the centre, each
#    follower within 3 m of its cell's point.
save "$work/escort.data" 15 "$adults"
walk='[{"frame": 200, "key": "W"}, {"frame": 440, "key": "W", "down": False}]'
run escort 560 "$content" "$work/escort.data" "$walk"
expect "escort: with two grown children the panel offers letting the eldest go, not a new child" \
    'd["hudStatus"]["makeChild"]["shown"] and d["hudStatus"]["makeChild"]["extra"] and not d["hudStatus"]["makeChild"]["make"] and not d["hudStatus"]["makeChild"]["level"]' \
    "$work/escort.json"
expect "escort: three followers in three distinct cells, none the centre" \
    'len(f["followers"]) == 3 and len({tuple(x["cell"]) for x in f["followers"]}) == 3 and all(x["cell"] != [1, 3] for x in f["followers"])' \
    "$work/escort.json"
expect "escort: each follower within 3 m of its cell's point" \
    'all(dist(x["position"], x["cellPosition"]) <= 3 for x in f["followers"])' "$work/escort.json"

# 3. With followSpeed 1 the followers fall behind a walking mouse; one 12 m from its cell is put
#    3 m behind the mouse, so none trails by much more than that.
variant slow 'fields(w)["followSpeed"] = 1; fields(c)["followSpeed"] = 1'
save "$work/slow.data" 15 "$adults"
run slow 860 "$work/slow" "$work/slow.data" '[{"frame": 200, "key": "W"}, {"frame": 850, "key": "W", "down": False}]'
expect "slow: every follower stays within 12 m of its cell while the mouse walks far" \
    'dist(p["position"], [100, 0, 60]) > 25 and all(dist(x["position"], x["cellPosition"]) < 13 for x in f["followers"])' \
    "$work/slow.json"

# 4. 60 s of the spouse's company drain 10.2 % of the maximum; a relaunch brings back the five
#    saved fields as they were left.
save "$work/drain.data" 10 '{}'
# The spouse joins in frame 300, its card holds the clock for 3 s of real time (180 frames), and
# the snapshot follows frame 4079: 3600 frames of drain.
run drain 4079 "$content" "$work/drain.data" '[{"frame": 300, "tap": "H"}]'
expect "drain: 10.2 % of 150 gone after 60 s, to within a frame" \
    'abs(f["curFamilySatiety"] - 150 * (1 - 0.102)) <= 150 * 0.0017 / 60' "$work/drain.json"
expect "drain: the make-child panel asks for level 12 (10/12) for its 100 food, neither button shown" \
    'd["hudStatus"]["makeChild"] == {"shown": True, "price": "100", "level": True, "levelText": "10/12", "make": False, "extra": False}' \
    "$work/drain.json"
before="$(saved "$work/drain.data")"
"$bin" --headless --frames 120 --data-dir "$work/drain.data" --content "$content" \
    --log "$work/relaunch.log" --dump-state "$work/relaunch.json" >/dev/null 2>&1
python3 - "$work/relaunch.json" "$before" <<'PY' && ok "relaunch: the five fields come back identical" || bad "relaunch: the five fields come back identical"
import json, struct, sys
f = json.load(open(sys.argv[1]))["family"]
s = json.loads(sys.argv[2])
f32 = lambda x: struct.unpack("f", struct.pack("f", x))[0]  # the saved value is a float
keys = ["familyLocation", "haveWife", "wasHaveChild"]
same = all(f[k] == s[k] for k in keys) and f32(f["curFamilySatiety"]) == f32(s["curFamilySatiety"]) and [(c["curStage"], c["xpPerc"]) for c in f["children"]] == [(c["curStage"], c["xpPerc"]) for c in s["children"]]
if not same: print("   ", f, s)
sys.exit(0 if same else 1)
PY

# 5. Two adults and N: the first-born leaves, a newborn joins, and no food is spent.
save "$work/replace.data" 15 "$adults"
run replace 420 "$content" "$work/replace.data" '[{"frame": 300, "tap": "N"}]'
expect "replace: the second adult stays, a newborn follows, three followers" \
    '[(c["curStage"], round(c["xpPerc"])) for c in f["children"]] == [(2, 60), (1, 0)] and len(f["followers"]) == 3' \
    "$work/replace.json"
expect "replace: no food spent" 'd["holes"]["food"]["curFood"] == 0' "$work/replace.json"

exit $fail
