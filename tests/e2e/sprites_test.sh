#!/usr/bin/env bash
# The interface's pictures over the real content: a layout with every way of drawing an image
# (plain, tinted, nine-slice, horizontal, vertical and radial fills, flat colour) is shown in
# place of the menu, headless and in a window, with the real sprites and with broken ones.
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.sh" "$@"
showcase="$3"

# make_content DIR: the real content with the showcase layout as its first scene.
make_content() {
  mkdir -p "$1"
  cp -r "$content/." "$1/"
  cp -r "$showcase/." "$1/"
}

# 1. Headless: every sprite of the layout loads, nothing is logged against it.
make_content "$work/c1"
"$bin" --headless --frames 30 --data-dir "$work/d1" --content "$work/c1" --log "$work/1.log" >/dev/null 2>&1
rc=$?
[[ $rc -eq 0 ]] && ok "headless showcase exits cleanly" || bad "headless showcase exit code $rc"
absent "$work/1.log" "UI: the sprite" "every sprite of the showcase loads"
absent "$work/1.log" "[Error]" "no error"

# 2. Broken pictures: each is reported by name and the run goes on.
make_content "$work/c2"
sprites="$work/c2/ui/sprites"
head -c 300 "$content/ui/sprites/need_health.png" >"$sprites/need_health.png"
: >"$sprites/need_satiety.png"
head -c 2000 /dev/urandom >"$sprites/bar_fill.png"
rm "$sprites/button_round.png"
python3 - "$sprites/panel_frame.png" <<'PY'
import struct, sys, zlib
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 60000, 60000, 8, 6, 0, 0, 0)))
PY
"$bin" --headless --frames 30 --data-dir "$work/d2" --content "$work/c2" --log "$work/2.log" >/dev/null 2>&1
rc=$?
[[ $rc -eq 0 ]] && ok "broken sprites still exit cleanly" || bad "exit code $rc with broken sprites"
check "$work/2.log" "UI: the sprite 'ui/sprites/need_health.png' is damaged (" "truncated file named"
check "$work/2.log" "UI: the sprite 'ui/sprites/need_satiety.png' is empty" "empty file named"
check "$work/2.log" "UI: the sprite 'ui/sprites/bar_fill.png' is not a PNG file" "random bytes named"
check "$work/2.log" "UI: the sprite 'ui/sprites/button_round.png' is missing" "missing file named"
check "$work/2.log" "UI: the sprite 'ui/sprites/panel_frame.png' is 60000x60000 pixels" "absurd size named"
count=$(grep -c "UI: the sprite 'ui/sprites/button_round.png'" "$work/2.log")
[[ $count -eq 1 ]] && ok "a missing sprite of twelve images is reported once" || bad "reported $count times"
absent "$work/2.log" "[Exception]" "no exception"

# 3. In a window: the pixels show the sprites, their tints and their fills. The software GL
#    driver keeps allocations at exit that the leak checker cannot attribute.
ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}" "$bin" --frames 3 --data-dir "$work/d3" \
  --content "$work/c1" --screenshot "$work/shot.png" --log "$work/3.log" >/dev/null 2>&1
if ! grep -qF "Screenshot written to" "$work/3.log"; then
  bad "no window screenshot of the showcase"
else
  python3 - "$work/shot.png" <<'PY' || fail=1
import struct, sys, zlib

def read_png(path):
    data = open(path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            bpp = {2: 3, 6: 4}[ctype]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return lambda x, y: tuple(rows[y][x * bpp:x * bpp + 3])

px = read_png(sys.argv[1])
checks = [
    # (what, x, y, test on (r, g, b))
    ("plain heart is red", 308, 86, lambda r, g, b: r > 180 and g < 110),
    ("plain button is near white", 486, 70, lambda r, g, b: min(r, g, b) > 200),
    ("green tint over the white button", 676, 80, lambda r, g, b: g > 150 and r < 140 and b < 120),
    ("blue tint over the white button", 844, 80, lambda r, g, b: b > 200 and r < 130),
    ("nine-slice frame keeps its dark border", 23, 229, lambda r, g, b: r < 110 and g < 90),
    ("nine-slice border keeps its width, not stretched", 30, 229, lambda r, g, b: r > 230),
    ("stretched frame's border is stretched", 580, 229, lambda r, g, b: r < 110),
    ("nine-slice middle is parchment", 180, 229, lambda r, g, b: r > 230 and g > 220),
    ("horizontal fill kept from the left", 60, 358, lambda r, g, b: g > 150 and r < 150),
    ("horizontal fill cut beyond its amount", 200, 358, lambda r, g, b: g < 90),
    ("fill from the right kept at the right", 300, 408, lambda r, g, b: r > 200 and 100 < g < 200),
    ("fill from the right cut at the left", 40, 408, lambda r, g, b: r < 90),
    ("vertical fill from the bottom kept low", 400, 405, lambda r, g, b: b > 150),
    ("vertical fill from the bottom cut high", 400, 370, lambda r, g, b: b < 110),
    ("radial quarter from the top kept top-right", 724, 364, lambda r, g, b: b > 200 and r < 120),
    ("radial quarter from the top cut bottom-left", 684, 404, lambda r, g, b: b < 110),
    ("flat colour without a sprite", 1114, 360, lambda r, g, b: r > 200 and g < 110 and b > 90),
    ("an item icon", 56, 536, lambda r, g, b: r > 150 and g < 80),
]
failed = 0
for what, x, y, test in checks:
    rgb = px(x, y)
    if test(*rgb):
        print("ok   - " + what)
    else:
        print("FAIL - %s (%d, %d) is %s" % (what, x, y, rgb))
        failed = 1
sys.exit(failed)
PY
fi
exit $fail
