# Shared helpers of the screen scripts (building window, hints, shop, developer panel), sourced
# after e2e_common.sh.
#
# save_game <data dir> [python statements over the modules `m`]: a saved game at level 2 in the
#   forest, 60 s played, nothing stored.
# play <name> <frames> <data dir> <timeline entries after Play> [content] [platform file]: the
#   game from the menu's Play at frame 120 (with MENU set, no Play: the run stays in the main
#   menu); leaves $work/<name>.json (snapshot) and .log.
# expect <description> <python expression over the snapshot `d`> <file>
# no_errors <name>: no error or exception in the run's log.
save_game() {
    mkdir -p "$1"
    python3 - "$1/SaveData.json" "${2:-}" <<'PY'
import json, sys
m = {"PlayerManager": {"levelingData": {"curLevel": 2, "curExp": 5.0, "maxExp": 150.0}},
     "HolesManager": {"storageResources": []},
     "ServiceManager": {"totalPlayTimeSeconds": 60.0}}
exec(sys.argv[2])
d = {"saveVersion": 4, "appVersion": "0.1.0", "modules": m}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
}
play() {
    python3 - "$work/$1.input.json" "$4" "${MENU:-}" <<'PY'
import json, sys
start = [] if sys.argv[3] else [{"frame": 120, "click": "UIRoot/MenuWindow/Panel/Buttons/PlayButton"}]
entries = start + eval("(" + sys.argv[2] + ")")
json.dump(entries, open(sys.argv[1], "w"))
PY
    local args=(--headless --frames "$2" --data-dir "$3" --content "${5:-$content}"
        --input "$work/$1.input.json" --log "$work/$1.log" --dump-state "$work/$1.json")
    [[ -n "${6:-}" ]] && args+=(--platform "$6")
    "$bin" "${args[@]}" >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] || bad "$1: exit code $rc"
}
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
ok = eval("(" + sys.argv[2] + ")")
if not ok:
    print("   ", json.dumps({k: d.get(k) for k in ("scene", "windows", "reactiveUi", "buildingWindow",
                                                   "hintCard", "shop", "cheats", "family")})[:3000])
sys.exit(0 if ok else 1)
PY
}
no_errors() {
    if grep -qE "^\[(Error|Exception)\]" "$work/$1.log"; then
        bad "$1: errors in the log"
        grep -E "^\[(Error|Exception)\]" "$work/$1.log" | head -5
    else ok "$1: no error logged"; fi
}
# variant <name> <spawn position> <location>: a copy of the content whose mouse starts at that
# place of the forest (or its hole).
variant() {
    mkdir -p "$work/$1"
    cp -r "$content/." "$work/$1/"
    python3 - "$work/$1" "$2" "$3" <<'PY'
import json, sys
root = sys.argv[1]
scene = json.load(open(root + "/scenes/Forest.json"))
spawns = json.load(open(root + "/prefabs/forest/SpawnPoints.json"))
def find(objs, name):
    for o in objs:
        if o.get("name") == name: return o
        r = find(o.get("children", []), name)
        if r: return r
def comp(o, kind): return [c for c in o["components"] if c["type"] == kind][0]["fields"]
find([spawns], "PlayerSpawn_Outside")["position"] = json.loads(sys.argv[2])
comp(find(scene["objects"], "PlayerSpawner"), "PlayerSpawner")["outsideLoc"] = int(sys.argv[3])
json.dump(scene, open(root + "/scenes/Forest.json", "w"))
json.dump(spawns, open(root + "/prefabs/forest/SpawnPoints.json", "w"))
PY
}
