#!/usr/bin/env bash
# Black-box runs of the rewarded ad from the main menu over the real content, with the simulated
# advertising SDK of the platform file: the reward after the close, the clock stopped during the
# show and restored after, the cloud save at the close, the offer hidden until the cool-down has
# passed on the device clock; a reward reported twice, a display failure and a failed SDK start.
#   ads_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d`> <dump>
expect() {
    if python3 - "$2" "$3" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[2], encoding="utf-8"))
ads, food, prog = d["ads"], d["holes"]["food"], d["progress"]
ok = eval("(" + sys.argv[1] + ")")
if not ok: print("   ", json.dumps({k: d.get(k) for k in ("ads", "progress", "windows")}), food)
sys.exit(0 if ok else 1)
PY
}
# run <name> <data dir> <frames> <platform JSON> <timeline entries>: a headless run.
run() {
    echo "$4" >"$work/$1.platform.json"
    echo "$5" >"$work/$1.input.json"
    "$bin" --headless --frames "$3" --data-dir "$2" --content "${ads_content:-$content}" \
        --platform "$work/$1.platform.json" --input "$work/$1.input.json" \
        --log "$work/$1.log" --dump-state "$work/$1.json" >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] || bad "$1: exit code $rc"
}
view='{"frame": 200, "click": "UIRoot/MenuWindow/Panel/RewardedAd/ViewAdButton"}'
cloud='"cloud": {"outcome": "success"}, "signIn": {"outcome": "success", "delay": 0}'

# 1. A rewarded ad shown from the menu: during the show the clock stands still and the card is up.
run showing "$work/d1" 400 "{\"ads\": {\"duration\": 5, \"reward\": \"after\"}, $cloud}" "[$view]"
expect "during the show the game clock stands at 0 and the audio is paused" \
    'ads["showing"] and ads["timeScale"] == 0 and ads["audioPaused"] and ads["musicMuted"]' "$work/showing.json"
run rewarded "$work/d2" 600 "{\"ads\": {\"duration\": 5, \"reward\": \"after\"}, $cloud}" "[$view]"
expect "after the close: 30 extra food, half the level's experience, clock back, audio back, offer gone" \
    'food["extraFoodPoints"] == 30 and prog["exp"] == 50 and ads["timeScale"] == 1 and not ads["showing"] and not ads["audioPaused"] and not ads["timerElapsed"] and ads["rewardedAdShowedTime"] > 0 and ads["boundRewards"] == 0' \
    "$work/rewarded.json"
check "$work/rewarded.log" "[Save] Saved local JSON" "the close saves progress"
run later "$work/d2" 200 '{"device": {"clockOffset": 600}}' '[]'
expect "ten minutes later the offer is still hidden" 'not ads["timerElapsed"]' "$work/later.json"
run past "$work/d2" 200 '{"device": {"clockOffset": 901}}' '[]'
expect "fifteen minutes later it is offered again" 'ads["timerElapsed"]' "$work/past.json"

# 2. A reward reported twice for one ad is granted once.
run twice "$work/d3" 600 "{\"ads\": {\"duration\": 5, \"reward\": \"twice\"}, $cloud}" "[$view]"
expect "a reward reported twice is granted once" 'food["extraFoodPoints"] == 30 and prog["exp"] == 50' \
    "$work/twice.json"

# 3. A display failure grants nothing and keeps the cool-down.
run failed "$work/d4" 600 '{"ads": {"show": "displayFailure"}}' "[$view]"
expect "a display failure: no reward, the offer still there, the clock running" \
    'food["extraFoodPoints"] == 0 and prog["exp"] == 0 and ads["timerElapsed"] and ads["timeScale"] == 1 and not ads["audioPaused"]' \
    "$work/failed.json"

# 4. A failing SDK start is retried once per 30 s of game time.
run no_start "$work/d5" 3700 '{"ads": {"start": "failure", "startDelay": 0}}' '[]'
n=$(grep -cF "[Ads] initialization FAIL " "$work/no_start.log")
[[ $n -ge 2 && $n -le 3 ]] && ok "a failed start is retried every 30 s ($n attempts in a minute)" ||
    bad "a failed start is retried every 30 s ($n attempts in a minute)"
expect "without a started SDK nothing is offered" 'not ads["initialized"] and not ads["rewardedLoaded"]' \
    "$work/no_start.json"

# 5. A damaged advertising settings file leaves the ads unavailable, logged; the game goes on.
damaged="$work/damaged_content"
cp -r "$content" "$damaged"
echo '{"appKey": 7' >"$damaged/ads.json"
ads_content="$damaged" run damaged "$work/d6" 300 '{}' "[$view]"
check "$work/damaged.log" "[Ads] The advertising settings are unusable; ads are unavailable" \
    "a damaged ads.json is logged"
expect "with a damaged ads.json nothing is offered or shown" \
    'not ads["initialized"] and not ads["showing"] and food["extraFoodPoints"] == 0' "$work/damaged.json"

for name in rewarded twice failed; do
    if grep -qE "^\[(Error|Exception)\]" "$work/$name.log"; then bad "$name: errors in the log"; fi
done
exit $fail
