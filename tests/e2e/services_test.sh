#!/usr/bin/env bash
# Black-box runs of the remote settings, the developer switch and the music over the real content:
# cheats active only when the remote settings allow them and the content starts in Development, a
# missing key keeps the authored value, a failed fetch never reports; a speed factor of 0 refused
# at load; forest music in phases of two minutes; the menu's cross-promotion panel and its web
# address; the developer test module saved only when placed; the developer's schema dump.
#   services_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d`> <dump>
expect() {
    if python3 - "$2" "$3" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[2], encoding="utf-8"))
r = d.get("remote", {})
ok = eval("(" + sys.argv[1] + ")")
if not ok: print("   ", json.dumps({k: d.get(k) for k in ("remote", "scene")})[:2000])
sys.exit(0 if ok else 1)
PY
}
# run <name> <content> <frames> <platform JSON> [timeline]: a headless run.
run() {
    echo "$4" >"$work/$1.platform.json"
    echo "${5:-[]}" >"$work/$1.input.json"
    "$bin" --headless --frames "$3" --data-dir "$work/$1.data" --content "$2" \
        --platform "$work/$1.platform.json" --input "$work/$1.input.json" \
        --log "$work/$1.log" --dump-state "$work/$1.json" >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] || bad "$1: exit code $rc"
}
# A copy of the content whose menu scene starts in Development.
dev="$work/dev_content"
cp -r "$content" "$dev"
python3 - "$dev/scenes/Menu.json" <<'PY'
import sys
p = sys.argv[1]
s = open(p, encoding="utf-8").read()
assert '"debugState": 2' in s
open(p, "w", encoding="utf-8").write(s.replace('"debugState": 2', '"debugState": 0'))
PY
allow='{"remoteConfig": {"delay": 0, "values": {"allowCheatsInBuild": true}}}'

# 1. The remote switch and the starting mode.
run allowed_dev "$dev" 120 "$allow"
expect "remote allowCheatsInBuild true and content in Development: cheats active" \
    'r["areSettingsLoaded"] and r["allowCheatsInBuild"] and r["debugState"] == 0 and r["cheatsActive"]' \
    "$work/allowed_dev.json"
run allowed_release "$content" 120 "$allow"
expect "the shipped content starts in Release: cheats stay off" \
    'r["allowCheatsInBuild"] and r["debugState"] == 2 and not r["cheatsActive"]' "$work/allowed_release.json"
run missing_key "$dev" 120 '{"remoteConfig": {"delay": 0, "values": {}}}'
expect "a configuration without the key keeps the authored value and reports success" \
    'r["loadAttemptEnded"] and r["areSettingsLoaded"] and not r["allowCheatsInBuild"]' "$work/missing_key.json"
run failing "$dev" 120 '{"remoteConfig": {"delay": 0, "outcome": "failure", "values": {"allowCheatsInBuild": true}}}'
expect "a failed fetch never reports and leaves cheats off" \
    'not r["loadAttemptEnded"] and not r["cheatsActive"]' "$work/failing.json"
check "$work/failing.log" "[Remote] The remote settings could not be fetched" "the failed fetch is logged"
check "$work/allowed_dev.log" "AUTH True" "the sign-in logs its outcome"

# 2. A speed factor of 0 would divide the speed cheat by zero: refused at load.
zero="$work/zero_content"
cp -r "$content" "$zero"
sed -i 's/"godModeSpeedMult": 4/"godModeSpeedMult": 0/' "$zero/scenes/Menu.json"
run zero_speed "$zero" 60 '{}'
check "$work/zero_speed.log" "godModeSpeedMult" "a godModeSpeedMult of 0 is refused with an error naming it"

# 3. Eight and a half minutes of forest music (the controller's own test steps twenty): a new phase
#    every 120 s, melody and ambience alternating, no melody twice in a row.
run music "$content" 30600 '{}' '[{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}]'
expect "forest phases every 120 s, alternating, no melody twice in a row" \
    'd["scene"] == "Forest" and len(d["music"]["phases"]) >= 4 and all(abs(b["at"] - a["at"] - 120) < 0.1 and a["melody"] != b["melody"] for a, b in zip(d["music"]["phases"], d["music"]["phases"][1:])) and all(a["clip"] != b["clip"] for a, b in zip([p for p in d["music"]["phases"] if p["melody"]], [p for p in d["music"]["phases"] if p["melody"]][1:]))' \
    "$work/music.json"
# 4. Cross-promotion: one game's panel on Android (the simulated device's default), its button hands its web address to the
#    browser; on another platform the area hides.
run promo "$content" 90 '{}'
game=$(python3 -c 'import json,sys; g=json.load(open(sys.argv[1]))["crossPromo"]["gameId"]; print(["Quillmere","Dornick","Mirrowen","Brasket"][g])' "$work/promo.json")
[[ -n "$game" ]] && ok "the menu shows one cross-promotion panel ($game)" || bad "no cross-promotion panel shown"
run promo_click "$content" 100 '{}' "[{\"frame\": 80, \"click\": \"UIRoot/MenuWindow/Panel/CrossPromo/$game\"}]"
game_lower=$(echo "$game" | tr 'A-Z' 'a-z')
expect "its button opens the game's page in the browser" \
    "d['crossPromo']['opened'] == ['https://games.brambleton.example/$game_lower']" "$work/promo_click.json"
check "$work/promo_click.log" "[Browser] Opened https://games.brambleton.example/$game_lower" "the opened page is logged"
run promo_ios "$content" 90 '{"device": {"platform": "ios"}}'
expect "on another platform the cross-promotion area is hidden" \
    'not d["crossPromo"]["shown"] and d["crossPromo"]["gameId"] is None' "$work/promo_ios.json"

# 5. The developer test module: saved only when placed among the managers, logged after a load.
tm="$work/testman_content"
cp -r "$content" "$tm"
python3 - "$tm/scenes/Menu.json" <<'PY'
import json, sys
p = sys.argv[1]
d = json.load(open(p, encoding="utf-8"))
def visit(o):
    if o.get("name") == "AdManager":
        o["components"].append({"type": "TestMan3"})
        return True
    return any(visit(c) for c in o.get("children", []))
assert any(visit(o) for o in d["objects"])
json.dump(d, open(p, "w", encoding="utf-8"), ensure_ascii=False)
PY
saveclick='[{"frame": 80, "click": "UIRoot/MenuWindow/Panel/Buttons/SaveButton"}]'
echo "$saveclick" >"$work/tm.input.json"
"$bin" --headless --frames 100 --data-dir "$work/tm.data" --content "$tm" --input "$work/tm.input.json" \
    --log "$work/tm1.log" >/dev/null 2>&1 || bad "testman: first run failed"
grep -rqs '"TestMan3"' "$work/tm.data" && ok "the placed test module is in the saved file" || bad "TestMan3 not saved"
"$bin" --headless --frames 60 --data-dir "$work/tm.data" --content "$tm" --log "$work/tm2.log" >/dev/null 2>&1 ||
    bad "testman: second run failed"
check "$work/tm2.log" "10 5 fer" "after the load the test module logs its record"
run no_testman "$content" 100 '{}' "$saveclick"
grep -rqs '"TestMan3"' "$work/no_testman.data" && bad "TestMan3 saved without being placed" ||
    ok "without the component the module is not saved"
# 6. The developer's schema dump: Left Control + Left Shift + F9 describes every saved module.
keys='[{"frame": 80, "key": "LeftControl", "down": true}, {"frame": 80, "key": "LeftShift", "down": true}, {"frame": 82, "tap": "F9"}]'
run schema "$content" 100 '{}' "$keys"
dumpfile=$(ls "$work/schema.data"/save_schema_*.txt 2>/dev/null | head -1)
if [[ -n "$dumpfile" ]] && grep -q "^module: PlayerManager$" "$dumpfile" && grep -q "^module: SettingsManager$" "$dumpfile"; then
    ok "the keys write the schema of every saved module"
else
    bad "no schema dump with the player's and the settings' modules"
fi
check "$work/schema.log" "[SaveSchemaDump] " "the dump's path is logged"
exit $fail
