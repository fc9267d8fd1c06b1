#!/usr/bin/env bash
# Black-box runs of the game's turning points: Play from the menu over a saved game, then scripted
# keys. A drink at the pond counts its portions on the game's physics time; a mouse that starts
# dead is respawned at the hole's main exit through the teleporter; the forest's creature and
# corpse spawners start with the scene; a level that costs nothing is built; a season whose
# switch is armed turns at a sleep in the bedroom; and the game leaves without a message nobody
# hears.
#   turns_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
# expect <description> <python expression over the snapshot `d`> <file>
expect() {
    if python3 - "$3" "$2" <<'PY'; then ok "$1"; else bad "$1 ($2)"; fi
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
e, n = d.get("eater", {}), d.get("needs", {})
ok = eval("(" + sys.argv[2] + ")")
if not ok: print("   ", json.dumps({k: d.get(k) for k in ("eater", "needs", "location", "season", "player")}))
sys.exit(0 if ok else 1)
PY
}
# save <data dir> <python dict of the PlayerManager module's fields> [<python dict of modules>]:
# a saved game of a level 2 mouse with those fields.
save() {
    mkdir -p "$1"
    python3 - "$1/SaveData.json" "$2" "${3:-{\}}" <<'PY'
import json, sys
player = {"levelingData": {"curLevel": 2, "curExp": 5.0, "maxExp": 150.0}}
player.update(eval(sys.argv[2]))
modules = {"PlayerManager": player, "ServiceManager": {"totalPlayTimeSeconds": 60.0}}
modules.update(eval(sys.argv[3]))
d = {"saveVersion": 4, "appVersion": "0.1.0", "modules": modules}
open(sys.argv[1], "wb").write(b"\xef\xbb\xbf" + json.dumps(d).encode("utf-8"))
PY
}
# variant <name> <python statements over the forest scene `s` and the hole `h`>: a content copy.
variant() {
    mkdir -p "$work/$1"
    cp -r "$content/." "$work/$1/"
    python3 - "$work/$1" "$2" <<'PY'
import json, sys
root = sys.argv[1]
files = {"s": "/scenes/Forest.json", "h": "/prefabs/ForestHole.json",
         "p": "/prefabs/forest/SpawnPoints.json"}
docs = {k: json.load(open(root + f)) for k, f in files.items()}
s, h, points = docs["s"], docs["h"], docs["p"]
def find(objs, name):
    for o in objs:
        if o.get("name") == name: return o
        r = find(o.get("children", []), name)
        if r: return r
def comp(o, kind): return [c for c in o["components"] if c["type"] == kind][0]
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
    rm -rf "$work/$name.data"
    cp -r "$data" "$work/$name.data"
    "$bin" --headless --frames "$frames" --data-dir "$work/$name.data" --content "$dir" \
        --input "$work/$name.input.json" --log "$work/$name.log" --dump-state "$work/$name.json" \
        >/dev/null 2>&1
    local rc=$?
    [[ $rc -eq 0 ]] && ok "$name: exit code 0" || bad "$name: exit code $rc"
}

# 1. A thirsty mouse that starts on the pond's edge drinks all five portions with Q: 2 s of
# physics time, the progress counting only the steps that passed.
variant pond 'find([points], "PlayerSpawn_Outside")["position"] = [134.5, 2.5, 100]'
save "$work/thirsty" '{"curHydration": 0.0}'
Q='[{"frame": 200, "tap": "Q"}]'
run drink_start 200 "$work/pond" "$work/thirsty" "$Q"
run drink_last_step 319 "$work/pond" "$work/thirsty" "$Q"
run drink_done 320 "$work/pond" "$work/thirsty" "$Q"
expect "drink: Q at the pond starts a drink with nothing drunk yet" \
    'e["nearWater"] and e["drinking"] and e["drinkProgress"] == 0 and e["hydrationParts"] == 0' \
    "$work/drink_start.json"
expect "drink: one physics step before its 2 s the fifth portion is still being drunk" \
    'e["drinking"] and e["hydrationParts"] == 4 and 0.98 < e["drinkProgress"] < 1' \
    "$work/drink_last_step.json"
expect "drink: at 2 s all five portions are drunk and the drink is over" \
    'not e["drinking"] and e["hydrationParts"] == 5 and e["drinkProgress"] == 1' \
    "$work/drink_done.json"
absent "$work/drink_done.log" "no listener found" "leaving: the player's farewell has a listener"

# 2. A starving mouse with 1 % health dies at its first hunger pang and is respawned through the
# forest hole's exit teleport, which puts it at the hole's door and raises the location change.
save "$work/starving" '{"curSatietyPercent": 0.0, "curHealthPercent": 0.01}'
run respawn 905 "$content" "$work/starving" '[]'
check "$work/respawn.log" "PlayerSpawner: the player died and is back at the main home exit." \
    "respawn: the mouse died and came back"
expect "respawn: through the exit teleport to the hole's door, the location change raised" \
    'd["places"]["teleporter"]["lastTeleport"] == "ToForest" and
     d["places"]["teleporter"]["lastLocationChange"] == ["Forest", "Forest"] and
     d["player"]["alive"] and abs(d["player"]["position"][2] - 147) < 0.1' "$work/respawn.json"

# 3. A mouse saved dead in the hole's lobby is made at the hole's door outside, in the forest, and
# respawned there at once without a teleport.
save "$work/dead" '{"curHealthPercent": 0.0, "curLocation": 2}'
run dead_start 300 "$content" "$work/dead" '[]'
expect "dead start: at the hole's door in the forest, alive, no teleport taken" \
    'd["places"]["teleporter"]["lastTeleport"] is None and
     d["places"]["teleporter"]["lastLocationChange"] == ["ForestHole_Lobby", "Forest"] and
     d["location"]["current"] == "Forest" and d["player"]["alive"] and
     abs(d["player"]["position"][2] - 147) < 0.1' "$work/dead_start.json"

# 4. The scene's creature and corpse spawners are started by the scene's start-up, with the player.
expect "start-up: the creature and corpse spawners were started and the forest has its creatures" \
    'd["creatures"]["initialized"] and d["corpses"]["initialized"] and d["creatures"]["created"] > 0' \
    "$work/dead_start.json"

# 5. Seasons: a new game's clock never runs, so sleeping in the bedroom keeps the summer; a saved
# game whose switch is armed turns to winter at a sleep in the bedroom, disarms and reloads the
# game scene (the selector names the forest scene kept for start-ups), and the turn is in the save
# written when the game leaves.
variant bedroom 'comp(find(s["objects"], "PlayerSpawner"), "PlayerSpawner")["fields"]["outsideLoc"] = 8'
Z='[{"frame": 260, "tap": "Z"}]'
save "$work/summer" '{"curCheerfulPercent": 0.2}'
run summer 700 "$work/bedroom" "$work/summer" "$Z"
expect "season: a new game sleeps in the bedroom and stays in summer, the clock at 0" \
    'd["season"] == {"curSeason": 1, "curSeasonCoolodwn": 0.0, "isTimeChangeSeason": False} and
     d["sleeper"]["sleepCount"] == 1' "$work/summer.json"
save "$work/armed" '{"curCheerfulPercent": 0.2}' \
    '{"SeasonManager": {"curSeason": 1, "curSeasonCoolodwn": 0.0, "isTimeChangeSeason": True}}'
run winter 700 "$work/bedroom" "$work/armed" "$Z"
expect "season: the armed switch turns the season to winter at the bedroom sleep and disarms" \
    'd["season"] == {"curSeason": 2, "curSeasonCoolodwn": 0.0, "isTimeChangeSeason": False}' \
    "$work/winter.json"
if python3 -c "import json, sys; m = json.load(open(sys.argv[1], encoding='utf-8-sig'))['modules']['SeasonManager']; sys.exit(0 if m['curSeason'] == 2 and not m['isTimeChangeSeason'] else 1)" \
    "$work/winter.data/SaveData.json"; then ok "season: the save holds the winter"; else bad "season: the save holds the winter"; fi
expect "season: the turn reloads the game scene the selector names, the forest, with a new mouse" \
    'd["places"]["scene"] == "Forest" and d["sleeper"]["sleepCount"] == 0' "$work/winter.json"

exit $fail
