#!/usr/bin/env bash
# Starts the game headless and checks what it logs and leaves behind.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
data="$3"

# 1. A normal start: managers registered and initialised, the session ready, a clean exit.
"$bin" --headless --frames 600 --data-dir "$work/d1" --content "$content" --log "$work/1.log" >/dev/null 2>&1
rc=$?
[[ $rc -eq 0 ]] && echo "ok   - exit code 0" || { echo "FAIL - exit code $rc"; fail=1; }
check "$work/1.log" "Managers registered: 15." "fifteen managers registered"
check "$work/1.log" "Managers initialised." "managers initialised"
check "$work/1.log" "Game session is ready." "session ready"
absent "$work/1.log" "[Exception]" "no exception"

# 2. Sign-in that never answers: only the wait-expired warning.
"$bin" --headless --frames 400 --data-dir "$work/d2" --content "$content" \
  --platform "$data/signin_never.json" --log "$work/2.log" >/dev/null 2>&1
check "$work/2.log" "[Save] Cloud startup wait expired; continuing with local progress. Late data will not be applied." "wait expired"
absent "$work/2.log" "authentication failed" "no sign-in failure warning"

# 3. A manager missing from the content and another doubled: the errors, then no session and
#    no crash.
mkdir -p "$work/c3"
cp -r "$content/." "$work/c3/"
python3 - "$work/c3/scenes/Menu.json" <<'PY'
import json, sys
p = sys.argv[1]; d = json.load(open(p))
m = d["objects"][0]
m["children"] = [c for c in m["children"] if c["name"] != "HolesManager"]
m["children"].append({"name": "Extra", "components": [{"type": "SkinManager"}]})
json.dump(d, open(p, "w"))
PY
"$bin" --headless --frames 120 --data-dir "$work/d3" --content "$work/c3" --log "$work/3.log" >/dev/null 2>&1
rc=$?
[[ $rc -eq 0 ]] && echo "ok   - broken content still exits cleanly" || { echo "FAIL - exit code $rc with broken content"; fail=1; }
check "$work/3.log" "HolesManager is not found under Managers." "missing manager reported"
check "$work/3.log" "Multiple instances of SkinManager were found under Managers." "doubled manager reported"
check "$work/3.log" "Managers bootstrap failed. Game session startup was stopped." "bootstrap failure reported"
absent "$work/3.log" "Game session is ready." "no session"

exit $fail
