#!/usr/bin/env bash
# Black-box runs of the game's saved progress on the device: which file is chosen at start-up,
# what is written back, what goes to the recovery folder, and crash safety under SIGKILL.
#   save_test.sh BIN CONTENT DATA             the start-up choice and write-back cases
#   save_test.sh BIN CONTENT DATA crash N     N runs killed at random moments while saving
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
data="$3"
mode="${4:-cases}"
kills="${5:-40}"
# expect <description> <python expression over the JSON document `d`> <file>
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
text = open(sys.argv[1], "rb").read()
assert text.startswith(b"\xef\xbb\xbf"), "no byte-order mark"
d = json.loads(text[3:].decode("utf-8"))
sys.exit(0 if eval(sys.argv[2]) else 1)
PY
}
# before <log> <first> <second> <description>: both lines are there, the first one earlier.
before() {
    local a b
    a=$(grep -nF -- "$2" "$1" | head -1 | cut -d: -f1)
    b=$(grep -nF -- "$3" "$1" | tail -1 | cut -d: -f1)
    if [[ -n "$a" && -n "$b" && "$a" -lt "$b" ]]; then ok "$4"; else bad "$4"; fi
}
# run <name> <data dir> [extra flags...]: a headless run that ends by pausing the application.
run() {
    local name="$1" dir="$2"
    shift 2
    "$bin" --headless --frames 120 --data-dir "$dir" --content "$content" --log "$work/$name.log" "$@" \
        >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] || bad "$name: exit code $rc"
}
# document <file> <level> [version] [extra python assignments]: a save document with a BOM.
document() {
    python3 - "$@" <<'PY'
import json, sys
path, level = sys.argv[1], int(sys.argv[2])
version = int(sys.argv[3]) if len(sys.argv) > 3 else 4
d = {"saveVersion": version, "appVersion": "0.0.9", "modules": {
    "PlayerManager": {"curLocation": 1, "levelingData": {"curLevel": level, "curExp": 5.0, "maxExp": 100.0}},
    "ServiceManager": {"totalPlayTimeSeconds": 60.0},
}}
for assignment in sys.argv[4:]:
    exec(assignment, {"d": d})
open(path, "wb").write(b"\xef\xbb\xbf" + json.dumps(d, indent=2).encode("utf-8"))
PY
}
level() { echo "d['modules']['PlayerManager']['levelingData']['curLevel'] == $1"; }

run_cases() {
    # 1. A first launch starts a new game; the pause at exit writes it.
    local d="$work/d1"
    run new "$d"
    check "$work/new.log" "[Save] No local save file was found." "new game: no file found"
    check "$work/new.log" "[Save] Saved local JSON to '$d/SaveData.json'." "new game: written at exit"
    before "$work/new.log" "Game session is ready." "[Save] Saved local JSON" "new game: written only at the save point"
    expect "new game: level 1, current version" "$(level 1) and d['saveVersion'] == 4 and d['appVersion'] == '0.1.0'" "$d/SaveData.json"
    [[ ! -e "$d/SaveData_backup.json" ]] && ok "new game: no backup" || bad "new game: no backup"

    # 2. A valid main file is chosen; the exit write keeps it as the backup.
    document "$d/SaveData.json" 5
    cp "$d/SaveData.json" "$work/main5.json"
    run valid "$d"
    check "$work/valid.log" "[Save] Selected LocalJson save at '$d/SaveData.json'." "valid main chosen"
    absent "$work/valid.log" "[Save] Restoring" "valid main not rewritten at start-up"
    expect "valid main: progress kept" "$(level 5)" "$d/SaveData.json"
    cmp -s "$work/main5.json" "$d/SaveData_backup.json" && ok "valid main: previous file is the backup" \
        || bad "valid main: previous file is the backup"

    # 3. A corrupt or unreadable main falls back to the backup, which is written to the main at
    # once; the bad main goes neither onto the backup nor into the archive.
    local kind
    for kind in corrupt unreadable; do
        d="$work/d_$kind"
        mkdir -p "$d"
        if [[ $kind == corrupt ]]; then printf '{"saveVersion": 4, "modules": {"Play' >"$d/SaveData.json"
        else ln -s SaveData.json "$d/SaveData.json"; fi
        document "$d/SaveData_backup.json" 6
        run "$kind" "$d"
        check "$work/$kind.log" "[Save] Failed to read local JSON save at '$d/SaveData.json'. " "$kind: main rejected"
        check "$work/$kind.log" "[Save] Selected LocalJsonBackup save at '$d/SaveData_backup.json'." "$kind: backup chosen"
        check "$work/$kind.log" "[Save] Restoring the selected save to '$d/SaveData.json'. A rejected main JSON will not replace the backup." "$kind: restoring line"
        before "$work/$kind.log" "[Save] Saved local JSON to '$d/SaveData.json'." "Game session is ready." "$kind: written back at once"
        expect "$kind: main holds the backup's progress" "$(level 6)" "$d/SaveData.json"
        expect "$kind: backup keeps good progress" "$(level 6)" "$d/SaveData_backup.json"
        [[ ! -e "$d/SaveRecovery" ]] && ok "$kind: nothing archived" || bad "$kind: nothing archived"
    done

    # 4. Documents of versions 0 to 3 are migrated and written back as version 4.
    local v
    for v in 0 1 2 3; do
        d="$work/d_v$v"
        mkdir -p "$d"
        if [[ $v -lt 3 ]]; then
            document "$d/SaveData.json" 3 "$v" \
                "d['modules']['FamilyManager'] = {'haveChild': True, 'childLevelingData': {'curExp': 500.0, 'curStage': 1}}"
        else
            document "$d/SaveData.json" 3 "$v" \
                "d['modules']['FamilyManager'] = {'children': [{'curExp': 500.0, 'curStage': 1}]}"
        fi
        run "v$v" "$d"
        check "$work/v$v.log" "[Save] Persisting the migrated save locally. Source: LocalJson." "version $v: migrated"
        before "$work/v$v.log" "[Save] Persisting the migrated save" "Game session is ready." "version $v: written back at once"
        expect "version $v: written back as version 4" \
            "d['saveVersion'] == 4 and d['modules']['FamilyManager']['children'][0]['xpPerc'] == 25.0" \
            "$d/SaveData_backup.json"
        # The child keeps growing slowly while the game runs, so the quit save holds a little more.
        expect "version $v: applied" "d['saveVersion'] == 4 and $(level 3) and 25.0 <= d['modules']['FamilyManager']['children'][0]['xpPerc'] < 25.5" "$d/SaveData.json"
    done

    # 5. A legacy binary save next to the data folder is converted; the legacy file stays.
    d="$work/d_legacy"
    mkdir -p "$d"
    cp "$data/legacy_level8.bin" "${d}SaveData"
    run legacy "$d"
    check "$work/legacy.log" "[Save] Selected LocalLegacy save at '${d}SaveData'." "legacy chosen"
    check "$work/legacy.log" "[Save] Restoring the selected save to '$d/SaveData.json'." "legacy written as JSON"
    expect "legacy: converted progress" "$(level 8) and d['modules']['PlayerManager']['curLocation'] == 16 and d['modules']['SkinManager']['kingCatKills'] == 3" "$d/SaveData.json"
    cmp -s "$data/legacy_level8.bin" "${d}SaveData" && ok "legacy file kept" || bad "legacy file kept"
    rm -f "${d}SaveData"

    # 6. Every candidate rejected: a new game, the rejected JSON files archived under UTC names.
    d="$work/d_rejected"
    mkdir -p "$d"
    echo "not json" >"$d/SaveData.json"
    document "$d/SaveData_backup.json" 0
    run rejected "$d"
    check "$work/rejected.log" "[Save] All existing local save candidates were rejected. Legacy sources are preserved; rejected JSON files will be archived before saving." "rejected: warning"
    if python3 - "$d/SaveRecovery" "$work/rejected.log" <<'PY'; then ok "rejected: archived with UTC names"; else bad "rejected: archived with UTC names"; fi
import datetime, os, re, sys
names = sorted(os.listdir(sys.argv[1]))
assert len(names) == 2 and all(re.fullmatch(r"\d{8}-\d{6}_SaveData(_backup)?\.json", n) for n in names), names
stamp = names[0][:15]
assert names == [stamp + "_SaveData.json", stamp + "_SaveData_backup.json"], names
when = datetime.datetime.strptime(stamp, "%Y%m%d-%H%M%S").replace(tzinfo=datetime.timezone.utc)
assert abs((datetime.datetime.now(datetime.timezone.utc) - when).total_seconds()) < 300, stamp
assert open(os.path.join(sys.argv[1], names[0])).read() == "not json\n"
line = "[Save] Archived rejected local saves to '%s'. Starting a new game." % os.path.join(sys.argv[1], stamp)
assert line in open(sys.argv[2]).read(), line
PY
    expect "rejected: new game written at exit" "$(level 1)" "$d/SaveData.json"
    [[ ! -e "$d/SaveData_backup.json" ]] && ok "rejected: no backup of the new game" || bad "rejected: no backup of the new game"

    # 7. The developer test module, placed among the managers only in test content.
    mkdir -p "$work/c"
    cp -r "$content/." "$work/c/"
    python3 - "$work/c/scenes/Menu.json" <<'PY'
import json, sys
p = sys.argv[1]; d = json.load(open(p))
d["objects"][0]["children"].append({"name": "TestMan3", "components": [{"type": "TestMan3"}]})
json.dump(d, open(p, "w"))
PY
    d="$work/d_test_module"
    mkdir -p "$d"
    document "$d/SaveData.json" 2 4 "d['modules']['TestMan3'] = {'ter': {'f1': 2.5, 'i1': 9, 's1': 'abc'}}"
    content_saved="$content"
    content="$work/c"
    run test_module "$d"
    content="$content_saved"
    check "$work/test_module.log" "[Info] 2.5 9 abc" "test module logs its values"
    expect "test module saved" "d['modules']['TestMan3']['ter'] == {'f1': 2.5, 'i1': 9, 's1': 'abc'}" "$d/SaveData.json"

    run_bad_values
    run_huge_and_poisoned

    local log
    for log in "$work"/*.log; do
        absent "$log" "[Exception]" "$(basename "$log" .log): no exception"
    done
}

# 8. Saved values the game cannot hold are refused or brought into range with an error each;
# the module is still loaded (the saved level cost stays), the file written back holds values in
# range, and the backup is kept because the main applied only partly.
run_bad_values() {
    local d="$work/d_bad_values" log="$work/bad_values.log"
    mkdir -p "$d"
    document "$d/SaveData.json" 5 4 "
m = d['modules']
m['PlayerManager']['levelingData']['maxExp'] = 250.0
m['PlayerManager']['curHealthPercent'] = 'lots'
m['SeasonManager'] = {'curSeason': 77}
m['SkinManager'] = {'curSkin': 9999}
m['SettingsManager'] = {'curLanguage': 9999, 'curVolume': 7, 'curMaxFps': -5}
m['FamilyManager'] = {'children': [{'curStage': 2}] * 100000}
m['HolesManager'] = {'extraFoodPoints': -40,
    'storageResources': [{'type': 1, 'curCount': 1000000000, 'maxCount': 1}, {'type': 4, 'curCount': -5}],
    'buildingsUpgradeState': [{'type': 1, 'curUpgrade': 99, 'maxUpgrade': 99}, {'type': 2, 'curUpgrade': -99}]}"
    document "$d/SaveData_backup.json" 4
    cp "$d/SaveData_backup.json" "$work/backup4.json"
    run bad_values "$d"
    local line
    while IFS= read -r line; do
        check "$log" "$line" "bad values: logs $line"
    done <<'LINES'
[Error] [Save] Field curHealthPercent has an invalid saved value. Error converting value "lots" to type 'System.Single'.
[Error] [Save] Field curSeason has an invalid saved value. The value 77 is not a member of SeasonType.
[Error] [Save] Field curSkin has an invalid saved value. The value 9999 is not a member of SkinType.
[Error] [Save] Field curLanguage has an invalid saved value. The language code 9999 is neither English (10) nor Russian (30).
[Error] [Save] Module SettingsManager corrected the saved field curVolume. The value 7 lies outside 0..1; 1 is used.
[Error] [Save] Module FamilyManager corrected the saved field children. 100000 children exceed the family's 2; the first 2 are kept.
[Error] [Save] Module HolesManager corrected the saved field extraFoodPoints. The value -40 is below 0; 0 is used.
[Error] [Save] HolesManager: the saved curCount of Corn: 1000000000 lies outside 0..
[Error] [Save] HolesManager: the saved curCount of Branch: -5 lies outside 0..
[Error] [Save] HolesManager: the saved curUpgrade of Forest_Storage: 99 lies outside -1..
[Error] [Save] HolesManager: the saved curUpgrade of Forest_Bedroom_Nest: -99 lies outside -1..
[Warning] [Save] The main JSON save was applied only partly; the backup is kept for this launch and the main file was archived to '
LINES
    absent "$log" "UndefinedBehavior" "bad values: no undefined behaviour"
    expect "bad values: level and saved cost kept" \
        "d['modules']['PlayerManager']['levelingData'] == {'curLevel': 5, 'curExp': 5.0, 'maxExp': 250.0}" "$d/SaveData.json"
    local m="d['modules']" h="d['modules']['HolesManager']"
    expect "bad values: written back in range" "$m['SeasonManager']['curSeason'] == 1 and \
$m['SkinManager']['curSkin'] == 0 and $m['SettingsManager']['curLanguage'] == 10 and \
$m['SettingsManager']['curVolume'] == 1 and $m['SettingsManager']['curMaxFps'] == -5 and \
len($m['FamilyManager']['children']) == 2 and $h['extraFoodPoints'] == 0 and \
all(0 <= r.get('curCount', 0) <= r.get('maxCount', 0) for r in $h['storageResources']) and \
all(-1 <= b.get('curUpgrade', 0) <= b.get('maxUpgrade', 0) for b in $h['buildingsUpgradeState'])" \
        "$d/SaveData.json"
    cmp -s "$work/backup4.json" "$d/SaveData_backup.json" && ok "bad values: the backup is kept" \
        || bad "bad values: the backup is kept"
    ls "$d/SaveRecovery/"*_SaveData.json >/dev/null 2>&1 && ok "bad values: the damaged main is archived" \
        || bad "bad values: the damaged main is archived"
}

# 9. A main of a million keys is refused at once with a clear error and the backup is taken; a
# level table row beyond a float's range is refused at content load, naming the file and row.
run_huge_and_poisoned() {
    local d="$work/d_huge" log="$work/huge.log"
    mkdir -p "$d"
    python3 - "$d/SaveData.json" <<'PY'
import sys
keys = ",".join('"k%d":%d' % (i, i % 10) for i in range(1000000))
text = '{"saveVersion":4,"modules":{"PlayerManager":{"levelingData":{"curLevel":9}},"Big":{%s}}}' % keys
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + text.encode())
PY
    document "$d/SaveData_backup.json" 3
    run huge "$d"
    check "$log" "[Save] Failed to read local JSON save at '$d/SaveData.json'. " "huge: main rejected"
    check "$log" "The save holds more than 262144 keys and array members." "huge: the cap is named"
    check "$log" "[Save] Selected LocalJsonBackup save at '$d/SaveData_backup.json'." "huge: backup chosen"
    expect "huge: the backup's progress is written back" "$(level 3)" "$d/SaveData.json"

    # The same start-up, asked to stop while it reads: it ends within seconds, not minutes.
    cp "$d/SaveData_backup.json" "$work/huge_backup.json"
    local d2="$work/d_huge_term"
    mkdir -p "$d2"
    cp "$work/huge_backup.json" "$d2/SaveData_backup.json"
    python3 - "$d2/SaveData.json" <<'PY'
import sys
keys = ",".join('"k%d":%d' % (i, i % 10) for i in range(1000000))
open(sys.argv[1], "w").write('{"saveVersion":4,"modules":{"Big":{%s}}}' % keys)
PY
    "$bin" --headless --frames 100000000 --data-dir "$d2" --content "$content" \
        --log "$work/huge_term.log" >/dev/null 2>&1 &
    local pid=$! waited
    wait_for_lines "$work/huge_term.log" "$pid" "starting; data folder" 1
    kill -TERM "$pid" 2>/dev/null
    for ((waited = 0; waited < 300; waited++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        bad "huge: a stop asked for during the start-up load ends the run within 30 s"
        kill -KILL "$pid" 2>/dev/null
    else
        ok "huge: a stop asked for during the start-up load ends the run within 30 s"
    fi
    wait "$pid" 2>/dev/null

    mkdir -p "$work/c_poisoned"
    cp -r "$content/." "$work/c_poisoned/"
    python3 - "$work/c_poisoned/scenes/Menu.json" <<'PY'
import sys
p = sys.argv[1]; text = open(p).read()
open(p, "w").write(text.replace('"exp": 100,', '"exp": 1e308,', 1))
PY
    d="$work/d_poisoned"
    mkdir -p "$d"
    document "$d/SaveData.json" 2 4 "d['modules']['PlayerManager']['levelingData']['maxExp'] = 'Infinity'"
    local content_saved="$content"
    content="$work/c_poisoned"
    run poisoned "$d"
    content="$content_saved"
    check "$work/poisoned.log" "level range 0 has exp 1e+308" "poisoned: the table row is refused"
    check "$work/poisoned.log" "Menu.json" "poisoned: the error names the file"
    check "$work/poisoned.log" "[Save] Module PlayerManager corrected the saved field levelingData. maxExp Infinity is not a finite number" \
        "poisoned: a saved infinite cost is corrected"
    absent "$d/SaveData.json" "Infinity" "poisoned: no infinite value is written"
    expect "poisoned: the cost is derived again" "0 < d['modules']['PlayerManager']['levelingData']['maxExp'] < 1e30" "$d/SaveData.json"
}

# crash_verdict <log> <floor>: the judgement of one killed run. "ok <new floor> <loaded>" when it
# loaded progress at least as new as the floor, "skip <floor>" when it was killed before the
# progress was applied (or before it opened its log at all), else the fault found.
crash_verdict() {
    python3 - "$1" "$2" <<'PY'
import sys
floor = int(sys.argv[2])
try:
    lines = open(sys.argv[1], errors="replace").read().split("\n")
except FileNotFoundError:
    print("skip %d" % floor)  # killed before the log was opened
    sys.exit(0)
loaded, confirmed, attempted = None, None, 0
for i, line in enumerate(lines):
    if i + 1 == len(lines):
        break  # the line being written when the process was killed
    if line.startswith("[Info] [SaveStress] Loaded counter "):
        loaded = int(line.rsplit(" ", 1)[1])
    if line.startswith("[Info] [SaveStress] Saved counter "):
        value = int(line.rsplit(" ", 1)[1])
        attempted = max(attempted, value)
        if i > 0 and lines[i - 1].startswith("[Info] [Save] Saved local JSON to '"):
            confirmed = value
damaged = [l for l in lines if "[Save] Failed to read local JSON save" in l or "LocalJsonBackup" in l]
if damaged:
    print("main file damaged: " + damaged[0])
elif loaded is None:
    print("skip %d" % floor)  # killed before the progress was applied
elif loaded < floor:
    print("lost loaded %d below %d" % (loaded, floor))
else:
    print("ok %d %d" % (max(floor, loaded, confirmed or 0), loaded))
PY
}

# The judge itself: runs killed before their log existed, or before it held a line, are skips.
check_crash_verdicts() {
    local v
    v=$(crash_verdict "$work/never_opened.log" 7)
    [[ "$v" == "skip 7" ]] && ok "verdict: a run without a log is a skip" || bad "verdict: a run without a log is a skip (got: $v)"
    : >"$work/empty.log"
    v=$(crash_verdict "$work/empty.log" 7)
    [[ "$v" == "skip 7" ]] && ok "verdict: an empty log is a skip" || bad "verdict: an empty log is a skip (got: $v)"
}

# wait_for_lines <log> <pid> <text> <n>: returns once the run's log holds n lines starting with
# the text, the run has ended, or two minutes have passed.
wait_for_lines() {
    local log="$1" pid="$2" text="$3" n="$4" tries
    for ((tries = 0; tries < 6000; tries++)); do
        kill -0 "$pid" 2>/dev/null || return 0
        if [[ -f "$log" ]] && (($(grep -cF -- "$text" "$log") >= n)); then return 0; fi
        sleep 0.02
    done
}

# wait_for_saves <log> <pid> <n>: until the run has logged n completed saves. The kill moments
# follow the run's own progress, so a slow machine kills its runs at the same points of their
# work as a fast one.
wait_for_saves() {
    wait_for_lines "$1" "$2" "[Info] [Save] Saved local JSON to '" "$3"
}

# Crash safety: each run saves every frame and is killed with SIGKILL a random number of saves
# into its run plus a random moment; the next run must load progress at least as new as the last
# save that was logged as complete.
run_crash() {
    check_crash_verdicts
    local d="$work/crash" input="$work/stress.json"
    mkdir -p "$d"
    echo '[{"frame": 1, "saveStress": 1}]' >"$input"
    local i floor=0 loadedRuns=0
    for ((i = 1; i <= kills; i++)); do
        local log="$work/crash_$i.log"
        "$bin" --headless --frames 100000000 --data-dir "$d" --content "$content" --input "$input" \
            --log "$log" >/dev/null 2>&1 &
        local pid=$!
        wait_for_saves "$log" "$pid" "$(python3 -c 'import random; print(random.randint(1, 20))')"
        sleep "$(python3 -c 'import random; print(round(random.uniform(0, 0.05), 3))')"
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        local verdict
        verdict=$(crash_verdict "$log" "$floor")
        case "$verdict" in
            ok*) floor=$(echo "$verdict" | cut -d' ' -f2); loadedRuns=$((loadedRuns + 1)) ;;
            skip*) ;;
            *) bad "run $i: $verdict"; [[ -f "$log" ]] && cp "$log" "${TMPDIR:-/tmp}/save_crash_failed_$i.log" ;;
        esac
    done
    # A last clean run loads at least the final confirmed save and exits normally.
    run crash_final "$d"
    check "$work/crash_final.log" "[Save] Selected LocalJson save at '$d/SaveData.json'." "after $kills kills the main file is chosen"
    expect "after $kills kills the saved counter is at least $floor" "d['modules']['ServiceManager']['storageResBrought'] >= $floor" "$d/SaveData.json"
    [[ $floor -gt 0 && $loadedRuns -ge $((kills / 2)) ]] && ok "$loadedRuns of $kills runs loaded and saved (counter $floor)" \
        || bad "too few runs reached a save ($loadedRuns of $kills, counter $floor)"
}

if [[ "$mode" == crash ]]; then run_crash; else run_cases; fi
exit $fail
