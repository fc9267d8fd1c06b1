/*
 * Checks the structure of a TrueType font before the atlas's parser reads it, and gives the reason
 * when it refuses one. Check first tests the table list, then the header tables, whose glyph count
 * the later steps need. GlyphIndexWhole turns the glyph index into byte spans and has every
 * outline measured, and CharacterMapsWhole tests the maps from characters to glyphs. The first
 * failure ends the check with its text in `why`.
 */
#include "engine/ui/font_file.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace eng::ui {
namespace {

// The offset counts from the start of the file. Reader tests its reads against the length alone,
// so the table has to lie inside the bytes; Check tests that for every listed table before other
// readers are built.
struct Table {
    uint64_t offset = 0;
    uint64_t length = 0;
};

// Big-endian reads inside one table; a read past its end gives 0 and marks the reader bad.
class Reader {
  public:
    Reader(std::span<const uint8_t> bytes, Table t) : bytes_(bytes), table_(t) {}
    uint32_t U8(uint64_t at) { return Get(at, 1); }
    uint32_t U16(uint64_t at) { return Get(at, 2); }
    uint32_t U32(uint64_t at) { return Get(at, 4); }
    bool Fits(uint64_t at, uint64_t size) const {
        // Compares by subtraction, because at + size could wrap round for large values.
        return at <= table_.length && size <= table_.length - at;
    }
    uint64_t Length() const { return table_.length; }

  private:
    uint32_t Get(uint64_t at, int n) {
        // The 0 looks like a stored 0 to the caller, so code that must tell them apart asks Fits
        // first.
        if (!Fits(at, static_cast<uint64_t>(n))) return 0;
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | bytes_[table_.offset + at + static_cast<uint64_t>(i)];
        return v;
    }
    std::span<const uint8_t> bytes_;
    Table table_;
};

// Packs the characters with the first one highest, the order in which U32 reads them: "head"
// becomes 0x68656164. The fifth array element is the string's terminator.
constexpr uint32_t Tag(const char (&t)[5]) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(t[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(t[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(t[3]));
}

std::optional<Table> Find(std::span<const uint8_t> bytes, uint32_t tag) {
    Reader file(bytes, {0, bytes.size()});
    const uint32_t count = file.U16(4);
    for (uint32_t i = 0; i < count; ++i) {
        // Records of 16 bytes follow a 12-byte header, so record 2 starts at 44. The first record
        // with the tag wins.
        const uint64_t entry = 12 + 16 * static_cast<uint64_t>(i);
        if (file.U32(entry) == tag) return Table{file.U32(entry + 8), file.U32(entry + 12)};
    }
    return std::nullopt;
}

bool Fail(std::string& why, std::string text) {
    why = std::move(text);
    return false;
}

// A segment map (format 4). The parser's binary search steps by the stored search range,
// selector and range shift and its glyph lookups follow each segment's range offset, so those
// must agree with the segment count and every glyph id a segment reaches must lie inside.
bool SegmentMapWhole(Reader& cmap, uint64_t at) {
    // With 3 segments, segmentBytes is 6 and the length must be at least 40: 16 fixed bytes and
    // four arrays of 6. The largest power of two not above 3 is 2, so the stored search range must
    // be 4, the selector 1 and the range shift 2.
    const uint64_t length = cmap.U16(at + 2);
    const uint64_t segmentBytes = cmap.U16(at + 6);
    const uint64_t segments = segmentBytes / 2;
    if (segments == 0 || segmentBytes % 2 != 0 || length < 16 + 4 * segmentBytes ||
        !cmap.Fits(at, length))
        return false;
    uint64_t power = 1, selector = 0;
    while (power * 2 <= segments) {
        power *= 2;
        ++selector;
    }
    if (cmap.U16(at + 8) != 2 * power || cmap.U16(at + 10) != selector ||
        cmap.U16(at + 12) != segmentBytes - 2 * power)
        return false;
    const uint64_t ends = at + 14, starts = ends + segmentBytes + 2;
    const uint64_t offsets = starts + 2 * segmentBytes;
    for (uint64_t i = 0; i < segments; ++i) {
        const uint64_t start = cmap.U16(starts + 2 * i), end = cmap.U16(ends + 2 * i);
        const uint64_t offset = cmap.U16(offsets + 2 * i);
        if (start > end) return false;
        // A range offset counts from the place where it is stored, and the segment reads one
        // two-byte id per character from there: characters 65 to 90 need 2 * 25 + 2 = 52 bytes.
        // Offset 0 means that no ids are stored.
        if (offset != 0 && !cmap.Fits(offsets + 2 * i + offset, 2 * (end - start) + 2))
            return false;
    }
    return true;
}

// One character map subtable: its format is one the parser reads and its arrays fit inside it.
bool SubtableWhole(Reader& cmap, uint64_t at) {
    const uint32_t format = cmap.U16(at);
    switch (format) {
        case 0:
            return cmap.Fits(at, 262);
        case 4:
            return SegmentMapWhole(cmap, at);
        case 6:
            return cmap.Fits(at, 10 + 2 * static_cast<uint64_t>(cmap.U16(at + 8)));
        case 12:
        case 13:
            // The count is widened to 64 bits first, since 12 times a large 32-bit count would
            // wrap and look small.
            return cmap.Fits(at, 16 + 12 * static_cast<uint64_t>(cmap.U32(at + 12)));
        default:
            return false;
    }
}

// Every glyph a whole subtable maps a character to is one of the font's `glyphs`: the atlas looks
// up each character's metrics by it.
bool GlyphIdsWithin(Reader& cmap, uint64_t at, uint64_t glyphs) {
    // Has to run after SubtableWhole, which limits the formats to those handled here, tests the
    // array bounds and makes sure that no format 4 segment ends before it starts.
    switch (cmap.U16(at)) {
        case 0:
            for (uint64_t c = 0; c < 256; ++c)
                if (cmap.U8(at + 6 + c) >= glyphs) return false;
            return true;
        case 4: {
            const uint64_t segmentBytes = cmap.U16(at + 6);
            const uint64_t ends = at + 14, starts = ends + segmentBytes + 2;
            const uint64_t deltas = starts + segmentBytes, offsets = deltas + segmentBytes;
            uint64_t characters = 0;  // segments in order cover each character once
            for (uint64_t i = 0; i < segmentBytes / 2; ++i) {
                const uint64_t start = cmap.U16(starts + 2 * i), end = cmap.U16(ends + 2 * i);
                characters += end - start + 1;
                // Bounds the work below. One segment from 0 to 0xFFFF gives exactly 0x10000 and
                // passes; overlapping segments that add up to more are refused before they are
                // walked.
                if (characters > 0x10000) return false;
                const uint32_t delta = cmap.U16(deltas + 2 * i);
                const uint64_t offset = cmap.U16(offsets + 2 * i);
                for (uint64_t c = start; c <= end; ++c) {
                    // The delta is added modulo 65536, so it can also lower the id: character 65
                    // with delta 0xFFE4 gives glyph 37.
                    const uint64_t id = offset == 0
                                            ? ((c + delta) & 0xFFFF)
                                            : cmap.U16(offsets + 2 * i + offset + 2 * (c - start));
                    if (id >= glyphs) return false;
                }
            }
            return true;
        }
        case 6:
            for (uint64_t i = 0; i < cmap.U16(at + 8); ++i)
                if (cmap.U16(at + 10 + 2 * i) >= glyphs) return false;
            return true;
        default: {  // 12 and 13: groups of characters with their first (or only) glyph
            const bool many = cmap.U16(at) == 12;
            for (uint64_t i = 0; i < cmap.U32(at + 12); ++i) {
                const uint64_t group = at + 16 + 12 * i;
                const uint64_t first = cmap.U32(group), last = cmap.U32(group + 4);
                const uint64_t id = cmap.U32(group + 8);
                // Format 12 counts up through the group: characters 100 to 109 starting at glyph
                // 50 reach glyph 59, so the font needs at least 60. Format 13 gives the whole
                // group one glyph.
                if (last < first || id + (many ? last - first : 0) >= glyphs) return false;
            }
            return true;
        }
    }
}

bool CharacterMapsWhole(std::span<const uint8_t> bytes, Table t, uint64_t glyphs,
                        std::string& why) {
    Reader cmap(bytes, t);
    const uint32_t count = cmap.U16(2);
    if (!cmap.Fits(0, 4 + 8 * static_cast<uint64_t>(count)) || count == 0)
        return Fail(why, "its character map list is cut off");
    bool unicode = false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t record = 4 + 8 * static_cast<uint64_t>(i);
        const uint32_t platform = cmap.U16(record), encoding = cmap.U16(record + 2);
        // Unicode maps; encoding 5 of platform 0 holds variation sequences, not characters.
        const bool used = (platform == 0 && encoding != 5) ||
                          (platform == 3 && (encoding == 1 || encoding == 10));
        // Maps of other kinds are passed over untested, so damage in them does not refuse the
        // font.
        if (!used) continue;
        if (!SubtableWhole(cmap, cmap.U32(record + 4)))
            return Fail(why, "a character map is cut off or of an unknown format");
        if (!GlyphIdsWithin(cmap, cmap.U32(record + 4), glyphs))
            return Fail(why, "a character map names a glyph the font does not have");
        unicode = true;
    }
    return unicode || Fail(why, "it has no Unicode character map");
}

// A glyph's header: its contour count and a box whose corners are in order.
bool BoxWhole(Reader& glyf, uint64_t at, uint64_t length) {
    if (length < 10) return false;
    const auto coordinate = [&](uint64_t offset) {
        // Corners are signed: 0xFFF6 is -10, and compared unsigned it would seem larger than any
        // positive corner.
        return static_cast<int16_t>(static_cast<uint16_t>(glyf.U16(at + offset)));
    };
    return coordinate(2) <= coordinate(6) && coordinate(4) <= coordinate(8);
}

// One glyph's bytes inside the glyph table.
struct GlyphSpan {
    uint64_t at = 0, length = 0;
};

// How deep composite glyphs may nest their parts; the atlas's parser follows parts recursively.
constexpr int kMaxPartDepth = 16;

int16_t Signed(Reader& r, uint64_t at) {
    return static_cast<int16_t>(static_cast<uint16_t>(r.U16(at)));
}

// A simple glyph: its contour ends, instructions, flags (with repeats) and coordinates lie inside
// its bytes.
bool SimpleOutlineWhole(Reader& glyf, GlyphSpan g, uint64_t contours) {
    // p is where the instruction length stands, right after the contour ends. With 2 contours p is
    // 14, and the last end, at 12, gives the point count: an end of 7 means 8 points, since ends
    // are indices from 0.
    uint64_t p = 10 + 2 * contours;
    if (p + 2 > g.length) return false;
    const uint64_t points = 1ull + glyf.U16(g.at + p - 2);
    // This may carry p past the glyph. There is at least one point, so the loop's first test
    // catches it.
    p += 2 + glyf.U16(g.at + p);
    uint64_t coordinates = 0;
    for (uint64_t i = 0; i < points;) {
        if (p >= g.length) return false;
        const uint32_t flag = glyf.U8(g.at + p++);
        uint64_t repeat = 1;
        if (flag & 8) {
            if (p >= g.length) return false;
            repeat += glyf.U8(g.at + p++);
        }
        // Cuts off repeats beyond the last point, which would otherwise count coordinate bytes for
        // points that do not exist.
        repeat = std::min(repeat, points - i);
        // A short coordinate takes one byte, one equal to the previous takes none, and others take
        // two. Flag 0x02 on 3 points adds (1 + 2) * 3 = 9 bytes.
        const uint64_t x = (flag & 2) ? 1 : ((flag & 16) ? 0 : 2);
        const uint64_t y = (flag & 4) ? 1 : ((flag & 32) ? 0 : 2);
        coordinates += (x + y) * repeat;
        i += repeat;
    }
    return p + coordinates <= g.length;
}

// The nesting height of a composite glyph's parts (-1 when a part record is cut off, placed by
// matching points, or the parts contain the glyph itself); `heights` remembers each glyph's.
int PartHeight(Reader& glyf, const std::vector<GlyphSpan>& spans, uint64_t glyph,
               std::vector<int>& heights) {
    constexpr int kUnknown = -2, kVisiting = -3;
    // Meeting a glyph still marked as visiting means that the parts lead back to it; the -1 then
    // passes up to every glyph along the way.
    if (heights[glyph] != kUnknown) return heights[glyph] == kVisiting ? -1 : heights[glyph];
    heights[glyph] = kVisiting;
    const GlyphSpan g = spans[glyph];
    int height = 0;
    uint64_t p = 10;
    for (bool more = true; more && height >= 0;) {
        if (p + 4 > g.length) return heights[glyph] = -1;
        const uint32_t flags = glyf.U16(g.at + p), part = glyf.U16(g.at + p + 2);
        if (!(flags & 2)) return heights[glyph] = -1;
        // The record's size depends on its flags: 4 bytes, then 4 or 2 for the placement, then 0
        // to 8 for the scale. Flags 0x23 give 8 bytes, with another record following.
        p += 4 + ((flags & 1) ? 4 : 2) +
             ((flags & 8)      ? 2
              : (flags & 0x40) ? 4
              : (flags & 0x80) ? 8
                               : 0);
        if (p > g.length) return heights[glyph] = -1;
        // Only a part that is itself composite adds height; simple outlines are measured by
        // SimpleOutlineWhole when OutlinesWhole reaches them.
        if (part < spans.size() && spans[part].length >= 10 && Signed(glyf, spans[part].at) < 0) {
            const int below = PartHeight(glyf, spans, part, heights);
            // A part of height 2 makes this glyph at least 3. A part of height 16 gives -1, so no
            // accepted height exceeds kMaxPartDepth.
            height = below < 0 || below >= kMaxPartDepth ? -1 : std::max(height, below + 1);
        }
        more = flags & 0x20;
    }
    return heights[glyph] = height;
}

// Every outline the atlas's parser reads is whole: a box in order, and the simple or composite
// outline after it inside the glyph's bytes.
bool OutlinesWhole(Reader& glyf, const std::vector<GlyphSpan>& spans, std::string& why) {
    // The starting value must equal kUnknown in PartHeight. Sharing the vector over the loop means
    // that each composite is worked out once.
    std::vector<int> heights(spans.size(), -2);
    for (uint64_t glyph = 0; glyph < spans.size(); ++glyph) {
        const GlyphSpan g = spans[glyph];
        if (g.length == 0) continue;
        if (!BoxWhole(glyf, g.at, g.length))
            return Fail(why, "a glyph's box is cut off or turned inside out");
        const int contours = Signed(glyf, g.at);
        const bool whole = contours >= 0
                               ? SimpleOutlineWhole(glyf, g, static_cast<uint64_t>(contours))
                               : PartHeight(glyf, spans, glyph, heights) >= 0;
        if (!whole) return Fail(why, "a glyph's outline is cut off or its parts contain it");
    }
    return true;
}

bool GlyphIndexWhole(std::span<const uint8_t> bytes, Table head, Table loca, Table glyf,
                     uint32_t glyphs, std::string& why) {
    Reader h(bytes, head);
    const uint32_t format = h.U16(50);
    if (format > 1) return Fail(why, "its glyph index format is unknown");
    Reader index(bytes, loca);
    const uint64_t entry = format ? 4 : 2;
    if (!index.Fits(0, (glyphs + 1ull) * entry)) return Fail(why, "its glyph index is cut off");
    std::vector<GlyphSpan> spans;
    spans.reserve(glyphs);
    uint64_t previous = 0;
    for (uint64_t g = 0; g <= glyphs; ++g) {
        // The short format stores half the offset. Entries 0, 10, 10, 25 mean 0, 20, 20, 50 and
        // give three spans of 20, 0 and 30 bytes; the one extra entry supplies the last glyph's
        // end. Offsets must not fall, or the length below would wrap.
        const uint64_t at = format ? index.U32(g * 4) : 2ull * index.U16(g * 2);
        if (at < previous || at > glyf.length)
            return Fail(why, "its glyph index points outside the glyphs");
        if (g > 0) spans.push_back({previous, at - previous});
        previous = at;
    }
    Reader shapes(bytes, glyf);
    return OutlinesWhole(shapes, spans, why);
}

}  // namespace

bool FontFile::Check(std::span<const uint8_t> bytes, std::string& why) {
    Reader file(bytes, {0, bytes.size()});
    if (bytes.size() < 12) return Fail(why, "it is too short to be a font");
    const uint32_t version = file.U32(0);
    if (version != 0x00010000 && version != Tag("true"))
        return Fail(why, "it is not a TrueType font");
    const uint64_t tables = file.U16(4);
    if (tables == 0 || !file.Fits(12, 16 * tables)) return Fail(why, "its table list is cut off");
    for (uint64_t i = 0; i < tables; ++i) {
        const uint64_t entry = 12 + 16 * i;
        if (!file.Fits(file.U32(entry + 8), file.U32(entry + 12)))
            return Fail(why, "a table lies past the end of the file (cut off?)");
    }
    const auto head = Find(bytes, Tag("head")), hhea = Find(bytes, Tag("hhea"));
    const auto maxp = Find(bytes, Tag("maxp")), hmtx = Find(bytes, Tag("hmtx"));
    const auto cmap = Find(bytes, Tag("cmap")), loca = Find(bytes, Tag("loca"));
    const auto glyf = Find(bytes, Tag("glyf"));
    if (!head || !hhea || !maxp || !hmtx || !cmap || !loca || !glyf)
        return Fail(why, "a table that every TrueType font has is missing");
    // These lengths cover the fields read by fixed position: the index format at 50 in head, the
    // metric count at 34 in hhea and the glyph count at 4 in maxp.
    if (head->length < 54 || hhea->length < 36 || maxp->length < 6)
        return Fail(why, "its header tables are cut off");
    const uint32_t glyphs = Reader(bytes, *maxp).U16(4);
    const uint32_t metrics = Reader(bytes, *hhea).U16(34);
    if (glyphs == 0 || metrics == 0 || metrics > glyphs)
        return Fail(why, "its glyph counts do not agree");
    // The first glyphs have 4-byte metrics and the rest 2 bytes each: 100 glyphs with 60 metrics
    // need 240 + 80 = 320 bytes. The test above keeps the subtraction from wrapping.
    if (hmtx->length < 4ull * metrics + 2ull * (glyphs - metrics))
        return Fail(why, "its glyph metrics are cut off");
    return GlyphIndexWhole(bytes, *head, *loca, *glyf, glyphs, why) &&
           CharacterMapsWhole(bytes, *cmap, glyphs, why);
}

}  // namespace eng::ui
