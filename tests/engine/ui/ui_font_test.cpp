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

std::vector<char> SystemFont() {
    std::ifstream in(kSystemFont, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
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
        std::ofstream(font, std::ios::binary).write(bytes.data(), std::ssize(bytes));
        std::ofstream(ContentRoot() + "/ui/fonts.json")
            << R"({"default": ")" << font.string() << R"("})";
        ImGui::CreateContext();
        UiDraw::SetupFonts(ImGui::GetIO());
        const bool built = ImGui::GetIO().Fonts->Build();
        ImGui::DestroyContext();
        return built;
    }
};

TEST_F(UiFontTest, ADamagedFontFallsBackToTheBuiltInFont) {
    const std::vector<char> font = SystemFont();
    ASSERT_GT(font.size(), 100000u) << "the system font is installed by tools/setup";
    std::vector<char> noise(4096);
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
        EXPECT_TRUE(BuildAtlasWith(c.bytes));
        EXPECT_FALSE(UiDraw::FontLoaded());
        EXPECT_TRUE(log.Contains("; using the built-in font.", LogType::Error));
        EXPECT_TRUE(log.Contains("is damaged (", LogType::Error));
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
