/*
 * Feeds whole, cut and altered TrueType files to the interface font set-up and checks that a
 * damaged one is reported and replaced by the built-in font. The bytes come from an installed
 * system font, are changed in memory, and are written to a test folder whose fonts.json points at
 * them. Small big-endian helpers find and patch fields inside the character map. A last test runs
 * the checker directly over the installed fonts, to show that it does not refuse good ones.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/ui/font_file.hpp"
#include "engine/ui/ui_draw.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;
using namespace eng::ui;

namespace {

constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Gives an empty vector when the file cannot be opened, so callers check the size or the map
// offset before they index into it.
std::vector<char> SystemFont() {
    std::ifstream in(kSystemFont, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Reads n bytes, at most 4, with the highest first: 0x01 0x02 gives 258. The cast to an unsigned
// byte stops a char above 0x7F from being sign-extended over the bits already gathered. The range
// is not checked, so it must lie inside b.
uint32_t Big(const std::vector<char>& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}
void PutBig16(std::vector<char>& b, size_t at, uint16_t v) {
    b[at] = static_cast<char>(v >> 8);
    b[at + 1] = static_cast<char>(v & 0xFF);
}

// Where the font's first Unicode segment map (character map format 4) starts; 0 when none.
size_t SegmentMapOf(const std::vector<char>& font) {
    // The table count is at byte 4, and the table entries follow the 12-byte header at 16 bytes
    // each. An entry starts with its four-letter tag and holds the table's file offset at byte 8.
    for (uint32_t i = 0; i < Big(font, 4, 2); ++i) {
        const size_t entry = 12 + 16 * i;
        if (std::string(font.data() + entry, 4) != "cmap") continue;
        const size_t cmap = Big(font, entry + 8, 4);
        // The map's records are 8 bytes each and start at byte 4 of the table. The second half of
        // a record is an offset counted from the start of the table, not of the file.
        for (uint32_t r = 0; r < Big(font, cmap + 2, 2); ++r) {
            const size_t sub = cmap + Big(font, cmap + 4 + 8 * r + 4, 4);
            if (Big(font, sub, 2) == 4) return sub;
        }
    }
    return 0;
}

// The interface font is named by ui/fonts.json of a content folder of the test's own and built
// into a font atlas as the first windowed frame does, without a window.
class UiFontTest : public EngineTest {
  protected:
    std::string ContentRoot() const override { return (DataDir() / "content").string(); }
    // Builds the atlas with `bytes` as the font; true when the atlas was built.
    bool BuildAtlasWith(const std::vector<char>& bytes) {
        std::filesystem::create_directories(ContentRoot() + "/ui");
        const auto font = DataDir() / "font.ttf";
        // The stream is a temporary, so it is flushed and closed at the end of the statement and
        // the font is complete on disk before it is read. The same holds for fonts.json below.
        std::ofstream(font, std::ios::binary).write(bytes.data(), std::ssize(bytes));
        std::ofstream(ContentRoot() + "/ui/fonts.json")
            << R"({"default": ")" << font.string() << R"("})";
        // GetIO needs a live context, and the context owns the atlas. The result is therefore
        // copied into built before the context is destroyed.
        ImGui::CreateContext();
        UiDraw::SetupFonts(ImGui::GetIO());
        const bool built = ImGui::GetIO().Fonts->Build();
        ImGui::DestroyContext();
        return built;
    }
};

TEST_F(UiFontTest, ADamagedFontFallsBackToTheBuiltInFont) {
    const std::vector<char> font = SystemFont();
    // Stops here if the font is missing, since the cases below take iterators 400 bytes in and
    // 1024 bytes before the end.
    ASSERT_GT(font.size(), 100000u) << "the system font is installed by tools/setup";
    std::vector<char> noise(4096);
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (char& c : noise)
        c = static_cast<char>(random());
    std::vector<char> header = noise;
    std::copy_n(font.begin(), 12, header.begin());  // a font's header over noise
    struct Case {
        const char* name;
        std::vector<char> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"shorter than a header", {font.begin(), font.begin() + 11}},
        {"the table list only", {font.begin(), font.begin() + 400}},
        {"cut in half", {font.begin(), font.begin() + std::ssize(font) / 2}},
        {"cut a kilobyte short", {font.begin(), font.end() - 1024}},
        {"random bytes", noise},
        {"a font header over random bytes", header},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'f', 'o', 'n', 't', ' ', 'f', 'i', 'l', 'e'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The atlas builds even from a damaged file, because the built-in font takes its place.
        // FontLoaded is what tells the two outcomes apart.
        EXPECT_TRUE(BuildAtlasWith(c.bytes));
        EXPECT_FALSE(UiDraw::FontLoaded());
        EXPECT_TRUE(log.Contains("; using the built-in font.", LogType::Error));
        EXPECT_TRUE(log.Contains("is damaged (", LogType::Error));
    }
}

TEST_F(UiFontTest, ASegmentMapThatLeadsTheGlyphLookupOutsideIsDamaged) {
    const std::vector<char> font = SystemFont();
    const size_t map = SegmentMapOf(font);
    ASSERT_NE(map, 0u);
    // The map stores twice the segment count, hence the division.
    const size_t segments = Big(font, map + 6, 2) / 2;
    struct Case {
        const char* name;
        size_t at;
        uint16_t value;
    };
    // Each case spoils one 16-bit field of the map: the search range is at byte 8, the selector at
    // 10 and the range shift at 12. The range offsets come after a 14-byte header, three arrays of
    // two bytes per segment and two bytes of padding, so with 100 segments the first is at 16 +
    // 600 = 616.
    const Case cases[] = {
        {"a search selector that steps past the segments", map + 10, 0x00FF},
        {"a range shift past the segments", map + 12, 0xFB00},
        {"a search range that is not the segment count's power of two", map + 8, 2},
        {"a range offset past the map", map + 16 + 6 * segments, 0xFFF0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that one wrong field at a time is tested.
        std::vector<char> bytes = font;
        PutBig16(bytes, c.at, c.value);
        LogCapture log;
        EXPECT_TRUE(BuildAtlasWith(bytes));
        EXPECT_FALSE(UiDraw::FontLoaded());
        EXPECT_TRUE(log.Contains("is damaged (a character map is cut off", LogType::Error));
    }
}

TEST_F(UiFontTest, AWholeFontIsTaken) {
    LogCapture log;
    EXPECT_TRUE(BuildAtlasWith(SystemFont()));
    EXPECT_TRUE(UiDraw::FontLoaded());
    EXPECT_EQ(log.CountOfType(LogType::Error), 0);
}

TEST_F(UiFontTest, TheCheckAcceptsEveryInstalledTrueTypeFont) {
    int checked = 0;
    std::error_code ec;
    // With an error code, a missing folder gives an empty walk instead of an exception. The count
    // at the end then fails the test, so it cannot pass without having checked a font.
    for (const auto& e :
         std::filesystem::recursive_directory_iterator("/usr/share/fonts/truetype", ec)) {
        if (e.path().extension() != ".ttf") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        std::string why;
        EXPECT_TRUE(FontFile::Check(bytes, why)) << e.path() << ": " << why;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
