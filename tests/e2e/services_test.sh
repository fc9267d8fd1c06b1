#!/usr/bin/env bash
# Black-box runs of the remote settings, the developer switch and the music over the real content:
# cheats active only when the remote settings allow them and the content starts in Development, a
# missing key keeps the authored value, a failed fetch never reports; a speed factor of 0 refused
# at load; forest music in phases of two minutes.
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
exit $fail
