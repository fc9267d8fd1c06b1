#!/usr/bin/env bash
# A short soak of the real game: the random bot plays a few thousand frames, taps the HUD's and
# the menu's buttons where they are on screen, and goes to the menu and back; the run ends on its
# last frame with no error and no sanitizer report, and the save at quit loads to the same
# progress. Then the soak's own judgement over a stand-in game that fails in one way each: every
# fault fails the soak and is named.
#   soak_test.sh BIN CONTENT
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
soak="$root/tools/soak"

"$soak" --bin "$bin" --content "$content" --seeds 11 --frames 4000 --menu-every 1500 \
    --out "$work/real" >"$work/real.txt" 2>&1
rc=$?
cat "$work/real.txt"
[[ $rc -eq 0 ]] && ok "the short soak passes" || bad "the short soak failed (exit $rc)"
python3 - "$work/real.txt" "$work/real/seed11/game.log" <<'PY' && ok "the bot played and tapped the HUD and the menu" || bad "the bot did not reach the interface"
import re, sys
line = open(sys.argv[1]).read()
log = open(sys.argv[2], errors="replace").read()
tapped = int(re.search(r"(\d+) of \d+ buttons tapped", line).group(1))
played = float(re.search(r"([\d.]+) min of game time", line).group(1))
hud = "tapped 'UIRoot/GameWindow/" in log
menu = "tapped 'UIRoot/MenuWindow/" in log
print(f"    {tapped} buttons tapped, {played} min played, HUD {hud}, menu {menu}")
sys.exit(0 if tapped >= 5 and played >= 0.5 and hud and menu else 1)
PY

# A stand-in game: the run with --input writes its log and state dump as the game does, the
# relaunch selects the save; FAULT makes it fail one way.
fake="$work/fake-game"
cat >"$fake" <<'PY'
#!/usr/bin/env python3
import json, os, sys
a = sys.argv
arg = lambda name: a[a.index(name) + 1]
fault, relaunch = os.environ["FAULT"], "--input" not in a
frames = int(arg("--frames")) // (2 if fault == "early" and not relaunch else 1)
progress = {"level": 1 if relaunch and fault == "lost" else 3, "exp": 5.0}
with open(arg("--log"), "w") as log:
    if relaunch:
        log.write("[Info] [Save] Selected local JSON save.\n")
    if fault == "error" and not relaunch:
        log.write("[Error] Something broke.\n")
    if fault == "exception" and not relaunch:
        log.write("[Exception] A component threw.\n")
    log.write(f"[Info] Brambleton exiting after {frames} frames.\n")
if fault == "sanitizer" and not relaunch:
    sys.stderr.write("==1==ERROR: AddressSanitizer: heap-use-after-free\n")
json.dump({"progress": progress, "clock": {"time": 60.0}}, open(arg("--dump-state"), "w"))
sys.exit(134 if fault == "crash" and not relaunch else 0)
PY
chmod +x "$fake"
while read -r fault expected; do
    FAULT=$fault "$soak" --bin "$fake" --content "$content" --seeds 1 --frames 600 \
        --out "$work/fake-$fault" >"$work/fake-$fault.txt" 2>&1
    rc=$?
    if [[ $fault == none ]]; then
        [[ $rc -eq 0 ]] && ok "a sound run passes" || bad "a sound run failed: $(cat "$work/fake-$fault.txt")"
    elif [[ $rc -ne 0 ]] && grep -qF -- "$expected" "$work/fake-$fault.txt"; then
        ok "$fault: the soak fails and says '$expected'"
    else
        bad "$fault: exit $rc, output: $(cat "$work/fake-$fault.txt")"
    fi
done <<'CASES'
none -
error 1 errors logged, first: [Error] Something broke.
exception 1 errors logged, first: [Exception] A component threw.
early the game ended early: [Info] Brambleton exiting after 300 frames.
crash exit code 134
sanitizer sanitizer report in stderr.txt
lost progress changed across the relaunch
CASES
exit $fail
