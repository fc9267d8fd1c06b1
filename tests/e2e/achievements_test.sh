#!/usr/bin/env bash
# Black-box runs of the achievements over the default content: creatures bitten to death around
# the mouse's spawn count toward squaddie and soldier (15 at most, squaddie sent as 300); signed
# out, the counters are saved and nothing is sent, and a later sign-in sends the full report
# without the achievement sound; the thank-you timer crosses eight hours with two notifications;
# the scripted day's food deposits fill the gatherer's counter up to its cap; a bad game-service
# section is a logged error and the game goes on.
#   achievements_test.sh BIN CONTENT DATA
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d`, its achievements section `a`
# (r: the record, s: the reports by name)> <file>
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
a = d.get("achievements", {})
r, s = a.get("record") or {}, a.get("reported", {})
ok = eval(sys.argv[2])
if not ok: print("   ", json.dumps(a))
sys.exit(0 if ok else 1)
PY
}
# saved <description> <python expression over the saved achievements record `r`> <data dir>
saved() {
    if python3 - "$3/SaveData.json" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
r = json.loads(open(sys.argv[1], encoding="utf-8-sig").read())["modules"]["ServiceManager"]["achievementsData"]
ok = eval(sys.argv[2])
if not ok: print("   ", json.dumps(r))
sys.exit(0 if ok else 1)
PY
}
# save <data dir> <achievements record JSON>: a saved game holding that record.
save() {
    mkdir -p "$1"
    python3 - "$1/SaveData.json" "$2" <<'PY'
import json, sys
d = {"saveVersion": 4, "appVersion": "0.1.0", "modules": {
    "PlayerManager": {"levelingData": {"curLevel": 1, "curExp": 0.0, "maxExp": 100.0}},
    "ServiceManager": {"achievementsData": json.loads(sys.argv[2]), "totalPlayTimeSeconds": 60.0}}}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
}
# run <name> <content> <data dir> <frames> <platform JSON> <timeline entries after Play>
run() {
    echo "$5" >"$work/$1.platform.json"
    python3 - "$work/$1.input.json" "$6" <<'PY'
import json, sys
entries = [{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}] + eval(sys.argv[2])
json.dump(entries, open(sys.argv[1], "w"))
PY
    "$bin" --headless --frames "$4" --data-dir "$3" --content "$2" --platform "$work/$1.platform.json" \
        --input "$work/$1.input.json" --log "$work/$1.log" --dump-state "$work/$1.json" \
        >/dev/null 2>&1 || bad "$1: exit code $?"
}
signed_in='{"signIn": {"outcome": "success", "delay": 0.5}, "gameService": {"reports": "success", "delay": 0.2}}'
signed_out='{"signIn": {"outcome": "failure", "delay": 0.5}}'

# Weak creatures all around the mouse's spawn, killed by its bites (V).
mkdir -p "$work/arena"
cp -r "$content/." "$work/arena/"
python3 - "$work/arena" <<'PY'
import json, sys
root = sys.argv[1]
menu = json.load(open(root + "/scenes/Menu.json"))
spawns = json.load(open(root + "/prefabs/forest/SpawnPoints.json"))
habitats = json.load(open(root + "/prefabs/creatures/ForestCreatures.json"))
def walk(objs):
    for o in objs:
        yield o
        yield from walk(o.get("children", []))
for o in walk(menu["objects"]):
    for c in o.get("components", []):
        f = c.setdefault("fields", {})
        if c["type"] == "NpcManager": f["_hitPowerLevelMod"] = 0
        if c["type"] == "EnemyArchetype": f["_isAlwaysAggressive"] = True
        if c["type"] == "EnemyScheme": f["_baseHitPower"], f["_baseHealth"] = 5, 100
thicket = [o["position"] for o in next(o for o in walk([habitats]) if o.get("name") == "Thicket")["children"]]
for h in next(o for o in walk([habitats]) if o.get("name") == "Habitats")["children"]:
    for z, at in zip(h["children"], thicket): z["position"] = at
next(o for o in walk([spawns]) if o.get("name") == "PlayerSpawn_Outside")["position"] = [72, 4, 74]
json.dump(menu, open(root + "/scenes/Menu.json", "w"))
json.dump(spawns, open(root + "/prefabs/forest/SpawnPoints.json", "w"))
json.dump(habitats, open(root + "/prefabs/creatures/ForestCreatures.json", "w"))
PY
bites="[$(python3 -c 'print(", ".join("{\"frame\": %d, \"tap\": \"V\"}" % f for f in range(700, 2400, 20)))')]"

# 1. Signed in with 14 deaths counted: the bites bring 15 and no further; squaddie sent as 300.
save "$work/kills.data" '{"kills": 14}'
run kills "$work/arena" "$work/kills.data" 2400 "$signed_in" "$bites" &
# 2. Signed out: the deaths are counted and saved, nothing is sent.
run out "$work/arena" "$work/out.data" 2400 "$signed_out" "$bites" &
# 4. 28785 of the 28800 seconds counted: 15 s of play bring the target and two notifications.
save "$work/thanks.data" '{"thankYouElapsedSeconds": 28785}'
run thanks "$content" "$work/thanks.data" 1400 "$signed_in" '[]' &
# 6. 1499 of the 1500 food items counted: the day's deposits complete gatherer at the cap.
save "$work/gather.data" '{"collectedFood": 1499}'
echo "$signed_in" >"$work/gather.platform.json"
python3 -c 'import json,sys; json.dump([e for e in json.load(open(sys.argv[1])) if not e.get("quit")], open(sys.argv[2], "w"))' \
    "$3/mouse_day.json" "$work/gather.input.json"
"$bin" --headless --frames 36000 --data-dir "$work/gather.data" --content "$content" \
    --platform "$work/gather.platform.json" --input "$work/gather.input.json" --log "$work/gather.log" \
    --dump-state "$work/gather.json" >/dev/null 2>&1 || bad "gather: exit code $?" &
# 5. A game-service section of the wrong types: logged, the defaults stand.
run badservice "$content" "$work/badservice.data" 600 \
    '{"gameService": {"reports": 5, "delay": "soon"}}' '[]' &
wait
expect "signed in: the deaths stop at 15" 'r["kills"] == 15 and r["soldierState"]' "$work/kills.json"
expect "squaddie is sent as 300, soldier as 100" \
    's["achievement_squaddie"] == 300 and s["achievement_soldier"] == 100' "$work/kills.json"
check "$work/kills.log" "achievement_squaddie state:True, progress:280 " "the sign-in sends the saved 14 deaths"
check "$work/kills.log" "achievement_soldier state:True, progress:100 " "the soldier report's answer is logged"
expect "the new completion plays the achievement sound" \
    'd["eventSounds"].get("achievementSound", 0) >= 1' "$work/kills.json"
expect "signed out: deaths counted, nothing sent" \
    'r["kills"] >= 1 and s == {} and not a["signedIn"]' "$work/out.json"
saved "signed out: the counter is in the saved file" 'r["kills"] >= 1' "$work/out.data"
absent "$work/out.log" "achievement_" "signed out: no report answered"
# 3. The same game signed in later: the full report, no achievement sound.
run later "$content" "$work/out.data" 400 "$signed_in" '[]'
kills=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["achievements"]["record"]["kills"])' "$work/out.json")
expect "signed in later: the full report with the saved deaths, love and happy family" \
    "s['achievement_squaddie'] == $kills * 20 and s['achievement_love'] == 100 and s['achievement_happy_family'] == 100 and 'achievement_gold_rush' in s" \
    "$work/later.json"
expect "signed in later: no achievement sound" \
    'd["eventSounds"].get("achievementSound", 0) == 0' "$work/later.json"
expect "thank you: 28800 seconds and complete" \
    'r["thankYouElapsedSeconds"] == 28800 and r["achievement_thank_you"] and s["achievement_thank_you"] == 100' \
    "$work/thanks.json"
if [[ $(grep -cF "achievement_thank_you state:True, progress:100 " "$work/thanks.log") -eq 2 ]]; then
    ok "thank you: two notifications at the crossing"
else
    bad "thank you: two notifications at the crossing"
fi
expect "the day's food deposits stop at 1500 and complete gatherer" \
    'r["collectedFood"] == 1500 and r["achievement_gatherer"] and s["achievement_gatherer"] == 100' \
    "$work/gather.json"
check "$work/badservice.log" "'gameService.reports' must be a string" "a wrong-typed reports setting is logged"
check "$work/badservice.log" "'gameService.delay' must be a number" "a wrong-typed delay is logged"
check "$work/badservice.log" "exiting after 600 frames" "the game goes on after a bad game-service section"
for n in kills thanks later gather; do
    if grep -qE "^\[(Error|Exception)\]" "$work/$n.log"; then bad "$n: errors in the log"; else ok "$n: no error logged"; fi
done
exit $fail
