#include "engine/ui/font_file.hpp"

#include <optional>

namespace eng::ui {
namespace {

struct Table {
    uint64_t offset = 0;
    uint64_t length = 0;
};

// Big-endian reads inside one table; a read past its end gives 0 and marks the reader bad.
class Reader {
  public:
    Reader(std::span<const uint8_t> bytes, Table t) : bytes_(bytes), table_(t) {}
    uint32_t U16(uint64_t at) { return Get(at, 2); }
    uint32_t U32(uint64_t at) { return Get(at, 4); }
    bool Fits(uint64_t at, uint64_t size) const {
        return at <= table_.length && size <= table_.length - at;
    }
    uint64_t Length() const { return table_.length; }

  private:
    uint32_t Get(uint64_t at, int n) {
        if (!Fits(at, static_cast<uint64_t>(n))) return 0;
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | bytes_[table_.offset + at + static_cast<uint64_t>(i)];
        return v;
    }
    std::span<const uint8_t> bytes_;
    Table table_;
};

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
            return cmap.Fits(at, 16 + 12 * static_cast<uint64_t>(cmap.U32(at + 12)));
        default:
            return false;
    }
}

bool CharacterMapsWhole(std::span<const uint8_t> bytes, Table t, std::string& why) {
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
        if (!used) continue;
        if (!SubtableWhole(cmap, cmap.U32(record + 4)))
            return Fail(why, "a character map is cut off or of an unknown format");
        unicode = true;
    }
    return unicode || Fail(why, "it has no Unicode character map");
}

bool GlyphIndexWhole(std::span<const uint8_t> bytes, Table head, Table loca, Table glyf,
                     uint32_t glyphs, std::string& why) {
    Reader h(bytes, head);
    const uint32_t format = h.U16(50);
    if (format > 1) return Fail(why, "its glyph index format is unknown");
    Reader index(bytes, loca);
    const uint64_t entry = format ? 4 : 2;
    if (!index.Fits(0, (glyphs + 1ull) * entry)) return Fail(why, "its glyph index is cut off");
    uint64_t previous = 0;
    for (uint64_t g = 0; g <= glyphs; ++g) {
        const uint64_t at = format ? index.U32(g * 4) : 2ull * index.U16(g * 2);
        if (at < previous || at > glyf.length)
            return Fail(why, "its glyph index points outside the glyphs");
        previous = at;
    }
    return true;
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
    if (head->length < 54 || hhea->length < 36 || maxp->length < 6)
        return Fail(why, "its header tables are cut off");
    const uint32_t glyphs = Reader(bytes, *maxp).U16(4);
    const uint32_t metrics = Reader(bytes, *hhea).U16(34);
    if (glyphs == 0 || metrics == 0 || metrics > glyphs)
        return Fail(why, "its glyph counts do not agree");
    if (hmtx->length < 4ull * metrics + 2ull * (glyphs - metrics))
        return Fail(why, "its glyph metrics are cut off");
    return GlyphIndexWhole(bytes, *head, *loca, *glyf, glyphs, why) &&
           CharacterMapsWhole(bytes, *cmap, why);
}

}  // namespace eng::ui
