#!/usr/bin/env bash
# Black-box runs of the quests over the default content and small variants of it: the first quest
# 3 s of game clock after the mouse appears; a day with quests always on offer; one branch
# collection quest of need 2 completed by the day's deposits with its experience and extra food
# points and the scene counter in the saved file; X cancelling a single quest (penalty 2) and a
# chain (penalty 3); a chain over a statue's price of level, branches and hay.
#   quests_test.sh BIN CONTENT DATA
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
day="$3/mouse_day.json"
# expect <description> <python expression over the snapshot `d`, its quest section `q`, and `b`,
# the snapshot given as the fourth argument> <file> [file]
expect() {
    if python3 - "$2" "$3" "${4:-$3}" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[2], encoding="utf-8"))
b = json.load(open(sys.argv[3], encoding="utf-8"))
q = d.get("quest", {})
ok = eval("(" + sys.argv[1] + ")")
if not ok: print("   ", json.dumps(q))
sys.exit(0 if ok else 1)
PY
}
# run <name> <frames> <content> <timeline> [data dir]: a headless run with a snapshot at exit.
run() {
    local data="${5:-$work/$1.data}"
    "$bin" --headless --frames "$2" --data-dir "$data" --content "$3" --input "$4" \
        --log "$work/$1.log" --dump-state "$work/$1.json" >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] || bad "$1: exit code $rc"
}
no_errors() {
    if grep -qE "^\[(Error|Exception)\]" "$work/$1.log"; then bad "$1: errors in the log"; else ok "$1: no error logged"; fi
}
# variant <name> <python statements over the quest prefab `p`, its spawner fields `s` and its
# quests by name `quests`>: a copy of the content with the quests changed.
variant() {
    mkdir -p "$work/$1"
    cp -r "$content/." "$work/$1/"
    python3 - "$work/$1/prefabs/Quests.json" "$2" <<'PY'
import json, sys
p = json.load(open(sys.argv[1], encoding="utf-8"))
s = p["components"][0]["fields"]
quests = {c["name"]: c for c in p["children"]}
fields = lambda name: quests[name]["components"][0]["fields"]
exec(sys.argv[2])
json.dump(p, open(sys.argv[1], "w", encoding="utf-8"), ensure_ascii=False)
PY
}
# timeline <file> <entries after Play>
timeline() {
    python3 - "$1" "$2" <<'PY'
import json, sys
entries = [{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}] + eval(sys.argv[2])
json.dump(entries, open(sys.argv[1], "w"))
PY
}
timeline "$work/play.json" '[]'

# 1. The first frame with a mouse, then the first quest exactly 180 frames (3 s) later.
lo=100 hi=200
while ((hi - lo > 1)); do
    mid=$(((lo + hi) / 2))
    run "probe$mid" "$mid" "$content" "$work/play.json"
    if python3 -c 'import json,sys; sys.exit(0 if "player" in json.load(open(sys.argv[1])) else 1)' \
        "$work/probe$mid.json"; then hi=$mid; else lo=$mid; fi
done
run before "$((hi + 179))" "$content" "$work/play.json"
run first "$((hi + 180))" "$content" "$work/play.json"
expect "no quest before 3 s of game clock after the mouse appears" 'q["current"] is None' "$work/before.json"
expect "a quest is current 180 frames after the mouse appears" \
    'q["current"] is not None and q["current"]["progress"] == 0 and q["current"]["need"] >= 1' "$work/first.json"
no_errors first

# A ten-minute day of the scripted mouse: quests stay on offer the whole time.
python3 -c 'import json,sys; json.dump([e for e in json.load(open(sys.argv[1])) if not e.get("quit")], open(sys.argv[2], "w"))' \
    "$day" "$work/day.json"
run tenminutes 36000 "$content" "$work/day.json" &

# 2. One branch collection quest, need {2, 2}, 101 experience and 5 food points: the day's first
# deposit counts 1, the cottage's visit reward (paper and thread, not a deposit) nothing, the second
# deposit completes it; the same day without quests for comparison.
variant single 'p["children"] = [quests["CollectBranch"]]
f = fields("CollectBranch"); f.update({"_needProgressRange": {"min": 2, "max": 2}, "_expForQuest": 101, "_foodForQuest": 5, "isHouseQuest": True})
s["questConditionQuestMappings"] = [{"_conditionType": 2, "_quest": "./CollectBranch"}]
s["categoriesChances"] = [{"category": 32, "chance": 1}]'
variant none 'p["children"] = []; s["questConditionQuestMappings"] = []'
run single1 1550 "$work/single" "$day" &
run single2 7705 "$work/single" "$day" &
run none2 7705 "$work/none" "$day" &
run single3 8755 "$work/single" "$day" &
wait
expect "the first deposit counts one branch" \
    'q["current"]["id"] == "CollectBranch" and q["current"]["progress"] == 1 and q["current"]["need"] == 2' \
    "$work/single1.json"
expect "the second deposit completes it: experience +110 (a level up), extra food points +5, no quest current" \
    'd["progress"]["level"] == b["progress"]["level"] + 1 and d["progress"]["exp"] + b["progress"]["maxExp"] == b["progress"]["exp"] + 110 and d["holes"]["food"]["extraFoodPoints"] == b["holes"]["food"]["extraFoodPoints"] + 5 and q["lastCompletedQuestExp"] == 110 and q["current"] is None and q["curSceneQuestCounter"] == 1' \
    "$work/single2.json" "$work/none2.json"
expect "the quest card's completion banner was written with +110 and +5" \
    'd["hudStatus"]["quest"]["completeExp"] == "+110" and d["hudStatus"]["quest"]["completeFood"] == "+5"' \
    "$work/single2.json"
expect "chosen again 3 s later, it counts the third deposit from zero" \
    'q["current"]["id"] == "CollectBranch" and q["current"]["progress"] == 1 and q["curSceneQuestCounter"] == 1' \
    "$work/single3.json"
if python3 -c 'import json,sys; d=json.loads(open(sys.argv[1],encoding="utf-8-sig").read()); sys.exit(0 if d["modules"]["QuestManager"]["curSceneQuestCounter"] == 1 else 1)' \
    "$work/single2.data/SaveData.json"; then ok "curSceneQuestCounter 1 in the saved file"; else bad "curSceneQuestCounter 1 in the saved file"; fi
absent "$work/tenminutes.log" "QuestSpawner: No available quest found." "a ten-minute day always finds a quest"
no_errors tenminutes

# 3. X on a single quest: penalty 2, another quest 3 s later; X on a construction chain (only the
# building category on offer): penalty 3.
timeline "$work/cancel.json" '[{"frame": 400, "tap": "X"}]'
run cancelled 410 "$content" "$work/cancel.json"
expect "X cancels the single quest: penalty 2, no quest current" \
    'q["current"] is None and list(q["penalties"].values()) == [2]' "$work/cancelled.json"
run rechosen 590 "$content" "$work/cancel.json"
expect "3 s after the cancel another quest is current" \
    'q["current"] is not None and q["current"]["name"] not in q["penalties"]' "$work/rechosen.json"
# The first visits of the hole come first in a new game; these runs look at the roulette.
visits='for n in ("ForestHoleEnter", "ForestHoleStorage", "ForestHoleNest"): quests[n]["active"] = False'
variant building 's["categoriesChances"] = [{"category": 2, "chance": 1}]
'"$visits"
run chainrun 410 "$work/building" "$work/play.json"
expect "a construction chain is current: a step per missing resource and the final step" \
    'q["current"]["chain"] and q["current"]["steps"] >= 2 and q["current"]["need"] == q["current"]["steps"] and q["current"]["step"] == 0' \
    "$work/chainrun.json"
chain=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["quest"]["current"]["name"])' "$work/chainrun.json")
run chaincancel 410 "$work/building" "$work/cancel.json"
expect "X cancels the chain: penalty 3" \
    'q["current"] is None and q["penalties"] == {"'"$chain"'": 3}' "$work/chaincancel.json"

# 4. The water statue priced {Level 5, Branch 10, Hay 4} and 10 branches stored at level 5: the
# chain has two collection steps and the final step, and the stored branches read 1 of 3.
variant statue 's["categoriesChances"] = [{"category": 2, "chance": 1}]
for n in list(quests):
    if n.endswith("Chain") and n != "BuildWaterStorageChain": quests[n]["active"] = False
'"$visits"
python3 - "$work/statue/prefabs/forest/Buildings.json" <<'PY'
import json, sys
b = json.load(open(sys.argv[1], encoding="utf-8"))
statue = [c for c in b["children"] if c["name"] == "WaterStorageStatue"][0]
statue["components"][0]["fields"]["conditionsForUpgrade"] = [
    {"conditions": [{"type": 1, "value": 5}, {"type": 2, "value": 10}, {"type": 4, "value": 4}]}]
json.dump(b, open(sys.argv[1], "w", encoding="utf-8"))
PY
mkdir -p "$work/statue.data"
python3 - "$work/statue.data/SaveData.json" <<'PY'
import json, sys
d = {"saveVersion": 4, "appVersion": "0.1.0", "modules": {
    "PlayerManager": {"levelingData": {"curLevel": 5, "curExp": 0.0, "maxExp": 400.0}},
    "HolesManager": {"storageResources": [{"type": 4, "curCount": 10, "maxCount": 30}]},
    "ServiceManager": {"totalPlayTimeSeconds": 60.0}}}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
run statue 410 "$work/statue" "$work/play.json" "$work/statue.data"
expect "the statue chain: 3 steps, the hay step current, the stored branches read 1 of 3" \
    'q["current"]["name"] == "BuildWaterStorageChain" and q["current"]["steps"] == 3 and q["current"]["need"] == 3 and q["current"]["progress"] == 1 and q["current"]["id"] == "CollectHay"' \
    "$work/statue.json"
no_errors statue

# 5. Satiety 0.15 in the save: the hunger quest (need 18 % here) is chosen first and completes
# when the day's berry by the hole is eaten.
variant hunger 'fields("SatisfyHunger")["_needProgressRange"] = {"min": 18, "max": 18}'
mkdir -p "$work/hunger.data" "$work/hungerate.data"
for dir in hunger.data hungerate.data; do
    python3 - "$work/$dir/SaveData.json" <<'PY'
import json, sys
d = {"saveVersion": 4, "appVersion": "0.1.0", "modules": {
    "PlayerManager": {"levelingData": {"curLevel": 1, "curExp": 0.0, "maxExp": 100.0},
                      "curSatietyPercent": 0.15},
    "ServiceManager": {"totalPlayTimeSeconds": 60.0}}}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
done
run hungry 400 "$work/hunger" "$day" "$work/hunger.data"
run hungerate 2115 "$work/hunger" "$day" "$work/hungerate.data"
expect "a hungry mouse: the hunger quest is chosen first, satiety 15 % of 18 %" \
    'q["current"]["id"] == "SatisfyHunger" and q["current"]["progress"] == 15 and q["current"]["need"] == 18' \
    "$work/hungry.json"
expect "eating the berry passes the need: the hunger quest completed with its 80 experience" \
    'q["lastCompletedQuestExp"] == 80 and (q["current"] is None or q["current"]["id"] != "SatisfyHunger")' \
    "$work/hungerate.json"
no_errors hungerate

# 6. The needs, visits and family quests over the default content: each saved state has its
# quest chosen first; the new game's hole visit completes when the day's mouse enters the hole.
# cases: <name>|<PlayerManager fields as JSON>|<expected first quest id>
variant explore 's["categoriesChances"] = [{"category": 16, "chance": 1}]'
cases=(
    "thirsty|{\"curHydration\": 0.0}|SatisfyThirst"
    "tired|{\"curCheerfulPercent\": 0.1}|GetSleep"
    "suitor|{\"visitedLocations\": 15, \"levelingData\": {\"curLevel\": 10, \"curExp\": 0.0, \"maxExp\": 900.0}}|GetSpouse"
    "explorer|{\"visitedLocations\": 15}|ExploringForest"
)
for c in "${cases[@]}"; do
    IFS='|' read -r name fields _ <<<"$c"
    mkdir -p "$work/$name.data"
    python3 - "$work/$name.data/SaveData.json" "$fields" <<'PY'
import json, sys
p = {"levelingData": {"curLevel": 1, "curExp": 0.0, "maxExp": 100.0}}
p.update(json.loads(sys.argv[2]))
d = {"saveVersion": 4, "appVersion": "0.1.0", "modules": {
    "PlayerManager": p, "ServiceManager": {"totalPlayTimeSeconds": 60.0}}}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
    run "$name" 400 "$work/explore" "$work/play.json" "$work/$name.data" &
done
run early 1550 "$content" "$day" &
wait
for c in "${cases[@]}"; do
    IFS='|' read -r name _ id <<<"$c"
    expect "$name: $id is chosen first" 'q["current"] is not None and q["current"]["id"] == "'"$id"'"' \
        "$work/$name.json"
    no_errors "$name"
done
expect "a new game: entering the hole comes first" 'q["current"]["id"] == "ForestHoleEnter"' "$work/first.json"
expect "the day's mouse entered the hole: the visit completed with its 60 experience" \
    'q["lastCompletedQuestExp"] == 60 and q["curSceneQuestCounter"] >= 1' "$work/early.json"

exit $fail
