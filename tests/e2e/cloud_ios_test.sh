#!/usr/bin/env bash
# Black-box runs of the cloud save on an iOS device: the document goes to the simulated cloud
# key-value store (one JSON string under "SaveData"), not to the game service's saved games, and a
# relaunch on a device without a local save takes it back.
#   cloud_ios_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"

store="$work/kv/e2e-icloud.json"
saved_games="$work/saved-games"
committed="[Save] Committed JSON to iCloud slot 'SaveData' with play time "
waiting="[Save] Failed to commit iCloud slot 'SaveData'. iCloud access is blocked or its unknown-data wait has not expired."
applied="[Save] Applying cloud progress once and persisting the accepted root locally."

cat >"$work/platform.json" <<EOF2
{"device": {"platform": "ios"},
 "signIn": {"outcome": "success", "delay": 0.3, "playerId": "e2e-player"},
 "cloud": {"folder": "$saved_games"},
 "kvStore": {"folder": "$work/kv", "userId": "e2e-icloud", "delay": 0.2}}
EOF2
# A local save of level 5 on the first device (device files begin with a byte-order mark).
mkdir -p "$work/first"
python3 - "$work/first/SaveData.json" <<'PY'
import json, sys
d = {"saveVersion": 4, "appVersion": "0.0.9", "modules": {
    "PlayerManager": {"curLocation": 1, "levelingData": {"curLevel": 5, "curExp": 5.0, "maxExp": 100.0}},
    "ServiceManager": {"totalPlayTimeSeconds": 300.0}}}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode())
PY
# run <name> <data folder> <frames> [input json]
run() {
    local extra=()
    if [[ $# -ge 4 ]]; then
        echo "$4" >"$work/$1.input.json"
        extra=(--input "$work/$1.input.json")
    fi
    "$bin" --headless --frames "$3" --data-dir "$2" --content "$content" \
        --platform "$work/platform.json" --log "$work/$1.log" --dump-state "$work/$1.state.json" \
        "${extra[@]}" >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] || bad "$1: exit code $rc"
}
# stored_level: the player's level in the document the store holds under "SaveData".
stored_level() {
    python3 - "$store" <<'PY' 2>/dev/null
import json, sys
doc = json.loads(json.load(open(sys.argv[1]))["SaveData"])
print(doc["modules"]["PlayerManager"]["levelingData"]["curLevel"])
PY
}

# 1. The first device: a cloud save point right after the start-up waits (the store's value is
#    not known yet); one after a minute of play goes to the key-value store.
run upload "$work/first" 4400 '[{"frame": 400, "cloudSave": "interval"}, {"frame": 4300, "cloudSave": "interval"}]'
check "$work/upload.log" "$waiting" "upload: the first save point waits for the cloud value"
check "$work/upload.log" "$committed" "upload: committed to the key-value store"
[[ "$(stored_level)" == 5 ]] && ok "upload: the store holds the device's progress" ||
    bad "upload: the store holds the device's progress (level $(stored_level))"
[[ ! -e "$saved_games" ]] && ok "upload: the game service's saved games untouched" ||
    bad "upload: the game service's saved games untouched"

# 2. A relaunch on a second device without a local save: the start-up reads the store and takes
#    the progress, also writing it to the device.
run relaunch "$work/second" 300
check "$work/relaunch.log" "$applied" "relaunch: the cloud progress is taken"
absent "$work/relaunch.log" "[Save] Returned Google list" "relaunch: no game service list is read"
level=$(python3 -c '
import json, sys
t = open(sys.argv[1], "rb").read()
if t.startswith(b"\xef\xbb\xbf"): t = t[3:]
print(json.loads(t)["modules"]["PlayerManager"]["levelingData"]["curLevel"])' \
    "$work/second/SaveData.json" 2>/dev/null)
[[ "$level" == 5 ]] && ok "relaunch: written to the device" ||
    bad "relaunch: written to the device (level ${level:-none})"
state_level=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["progress"]["level"])' \
    "$work/relaunch.state.json" 2>/dev/null)
[[ "$state_level" == 5 ]] && ok "relaunch: the game plays on at the cloud's level" ||
    bad "relaunch: the game plays on at the cloud's level (level ${state_level:-none})"

exit $fail
