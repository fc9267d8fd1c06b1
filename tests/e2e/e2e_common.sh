# Shared start of the end-to-end scripts: sourced as `source e2e_common.sh BIN CONTENT`.
# Sets bin, content, a scratch folder `work` (kept when KEEP is set), the failure flag `fail`,
# and the reporting helpers ok, bad and check.
set -u
bin="$1"
content="$2"
work=$(mktemp -d)
trap '[[ -n "${KEEP:-}" ]] || rm -rf "$work"' EXIT
fail=0

ok() { echo "ok   - $1"; }
bad() {
    echo "FAIL - $1"
    fail=1
}
# check <log file> <text> <description>: passes when the text stands in the file.
check() { if grep -qF -- "$2" "$1"; then ok "$3"; else bad "$3 (missing: $2)"; fi; }
# absent <log file> <text> <description>: passes when the text does not stand in the file.
absent() { if grep -qF -- "$2" "$1"; then bad "$3 (unexpected: $2)"; else ok "$3"; fi; }
