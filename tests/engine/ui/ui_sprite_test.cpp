/*
 * Checks how PNG files become sprites: decoding to exact pixels, refusing unusable files with a
 * logged error, keeping the sprite settings of a layout, and loading the real content's pictures.
 * Helpers build the input bytes, either from a real PNG written and read back or from a hand-made
 * header, and the fixture stores them in its own content folder. The tests then ask for a sprite
 * by content path and judge the returned pointer, the atlas and the captured log.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/render/png_image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/ui/sprites.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;
using namespace eng::ui;

namespace {

using Bytes = std::vector<uint8_t>;

// Neighbouring bytes differ by 7 modulo 256, so swapped channels show up in a comparison: seed 3
// starts 3, 10, 17, 24. The size is widened to size_t before the multiplication.
RgbaImage Checker(int w, int h, uint8_t seed) {
    RgbaImage img{w, h, Bytes(static_cast<size_t>(w) * h * 4)};
    for (size_t i = 0; i < img.pixels.size(); ++i)
        img.pixels[i] = static_cast<uint8_t>(i * 7 + seed);
    return img;
}

Bytes ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Big-endian, as PNG stores its integers: 13 becomes 00 00 00 0D.
void Put32(Bytes& b, uint32_t v) {
    for (int s : {24, 16, 8, 0})
        b.push_back(static_cast<uint8_t>(v >> s));
}

// A PNG signature and a header chunk (with a true checksum) claiming w×h RGBA pixels, then
// `tail` as the rest of the file.
Bytes HeaderOnly(uint32_t w, uint32_t h, const Bytes& tail = {}) {
    Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Put32(b, 13);
    // An index and not a pointer, since the pushes below may reallocate the buffer. It is 12: 8
    // signature bytes and 4 length bytes, which the checksum must leave out.
    const size_t start = b.size();
    for (char c : std::string("IHDR"))
        b.push_back(static_cast<uint8_t>(c));
    Put32(b, w);
    Put32(b, h);
    for (uint8_t v : {8, 6, 0, 0, 0})
        b.push_back(v);
    // The checksum covers 4 type bytes and 13 data bytes, 17 in all, and brings the file to 33
    // bytes before the tail.
    Put32(b, static_cast<uint32_t>(crc32(0, b.data() + start, 17)));
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

// Sprites read from a content folder of the test's own.
class UiSpriteTest : public EngineTest {
  protected:
    std::string ContentRoot() const override { return (DataDir() / "content").string(); }
    // Writes `bytes` as ui/sprites/<name> and returns its content path.
    std::string Put(const std::string& name, const Bytes& bytes) {
        const auto dir = std::filesystem::path(ContentRoot()) / "ui" / "sprites";
        std::filesystem::create_directories(dir);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed to a reader.
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
        return "ui/sprites/" + name;
    }
    // A real PNG file of `img`'s pixels.
    Bytes Encode(const RgbaImage& img) {
        const auto path = DataDir() / "encoded.png";
        std::filesystem::create_directories(DataDir());
        EXPECT_TRUE(render::WritePng(path.string(), img.width, img.height, img.pixels.data()));
        return ReadAll(path);
    }
};

TEST_F(UiSpriteTest, APngFileIsDecodedToItsPixels) {
    const RgbaImage img = Checker(13, 5, 3);
    RgbaImage out;
    std::string why;
    const Bytes file = Encode(img);
    ASSERT_TRUE(PngImage::Decode(file.data(), file.size(), out, why)) << why;
    EXPECT_EQ(out.width, 13);
    EXPECT_EQ(out.height, 5);
    EXPECT_EQ(out.pixels, img.pixels);
}

TEST_F(UiSpriteTest, AnUnusableFileGivesNoSpriteAndAnErrorNamingIt) {
    const Bytes good = Encode(Checker(40, 40, 1));
    Bytes noise(600);
    std::mt19937 random(11);
    for (uint8_t& b : noise)
        b = static_cast<uint8_t>(random());
    Bytes signedNoise = noise;
    // Only the first 8 bytes, the PNG signature, are real, so the reader gets past the file-type
    // check and must fail on what follows.
    std::copy_n(good.begin(), 8, signedNoise.begin());
    struct Case {
        const char* name;
        Bytes bytes;
        const char* why;
    };
    // The size cases have true header checksums, so the reader gets as far as the claimed size.
    // 4097 is one past the limit; 4096x4096 is within it, but needs 67,108,864 bytes of pixels
    // from a 633-byte file, far more than deflate can pack into it. The cut at 33 bytes keeps just
    // the signature and the header chunk.
    const Case cases[] = {
        {"empty", {}, "is empty"},
        {"truncated", {good.begin(), good.begin() + std::ssize(good) / 2}, "is damaged ("},
        {"header only", {good.begin(), good.begin() + 33}, "is damaged ("},
        {"random", noise, "is not a PNG file"},
        {"signature over random bytes", signedNoise, "is damaged ("},
        {"absurd size", HeaderOnly(100000, 100000, noise),
         "is 100000x100000 pixels, more than 4096 a side"},
        {"just over the cap", HeaderOnly(4097, 16, noise), "is 4097x16 pixels"},
        {"too big for its bytes", HeaderOnly(4096, 4096, noise),
         "is damaged (its 4096x4096 pixels cannot fit in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Put(std::string(c.name) + ".png", c.bytes);
        LogCapture log;
        EXPECT_EQ(Sprites::Get(path), nullptr);
        EXPECT_TRUE(log.Contains("UI: the sprite '" + path + "' " + c.why, LogType::Error));
        EXPECT_TRUE(log.Contains("; it is drawn as a flat colour.", LogType::Error));
        EXPECT_EQ(log.CountOfType(LogType::Error), 1);
    }
    for (const char* path : {"ui/sprites/missing.png", "../outside.png"}) {
        SCOPED_TRACE(path);
        LogCapture log;
        EXPECT_EQ(Sprites::Get(path), nullptr);
        EXPECT_TRUE(log.Contains(std::string("UI: the sprite '") + path + "' ", LogType::Error));
        // The second request must fail as well but stay silent, so the refusal has to be
        // remembered for each path.
        EXPECT_EQ(Sprites::Get(path), nullptr);
        EXPECT_EQ(log.CountOfType(LogType::Error), 1) << "a refused sprite is reported once";
    }
    EXPECT_TRUE(Sprites::Atlas().Pages().empty());
}

TEST_F(UiSpriteTest, ALayoutImageKeepsItsSpriteAndFillWithoutAWindow) {
    const std::string icon = Put("icon.png", Encode(Checker(8, 8, 5)));
    std::filesystem::create_directories(ContentRoot() + "/ui");
    std::ofstream(ContentRoot() + "/ui/t.json") << R"({"name": "Root", "children": [
        {"name": "Ring", "type": "Image", "sprite": "ui/sprites/icon.png", "color": [1, 0, 0, 1],
         "fill": 0.4, "fillMethod": "radial", "fillOrigin": 2, "fillClockwise": false},
        {"name": "Frame", "type": "Image", "sprite": "ui/sprites/icon.png", "slice": [1, 2, 3, 4]},
        {"name": "Gone", "type": "Image", "sprite": "ui/sprites/gone.png", "color": [0, 0, 1, 1]},
        {"name": "Odd", "type": "Image", "fill": 0.5, "fillMethod": "spiral", "slice": [1, 2]}
    ]})";
    // Capture starts before Build, since the messages checked at the end are logged while the
    // layout is read.
    LogCapture log;
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto* layout = canvas->AddComponent<UiLayout>();
    layout->layout = "t.json";
    layout->Build();
    // Looks up a direct child of Root and dereferences it unchecked, so the name must be one from
    // the JSON above.
    const auto image = [&](const char* name) {
        return canvas->transform()
            ->Find(std::string("Root/") + name)
            ->gameObject()
            ->GetComponent<Image>();
    };
    const Image* ring = image("Ring");
    EXPECT_EQ(ring->sprite, icon);
    // The JSON does not name this mode: a fill amount makes Ring Filled, and a slice makes Frame
    // Sliced.
    EXPECT_EQ(ring->type, ImageType::Filled);
    EXPECT_EQ(ring->fillMethod, FillMethod::Radial360);
    EXPECT_FLOAT_EQ(ring->fillAmount, 0.4f);
    EXPECT_EQ(ring->fillOrigin, 2);
    EXPECT_FALSE(ring->fillClockwise);
    EXPECT_EQ(image("Frame")->type, ImageType::Sliced);
    EXPECT_EQ(image("Frame")->sliceBorder, Vec4(1, 2, 3, 4));
    EXPECT_NE(Sprites::Get(icon), nullptr) << "loaded as the layout was built";
    EXPECT_EQ(image("Gone")->sprite, "ui/sprites/gone.png");
    EXPECT_EQ(image("Gone")->color, Color(0, 0, 1, 1));
    EXPECT_TRUE(log.Contains("UI: the sprite 'ui/sprites/gone.png' is missing", LogType::Error));
    // Bad values do not cost the widget: 'spiral' ends up as Horizontal, and a slice of two
    // numbers as an empty border.
    EXPECT_EQ(image("Odd")->fillMethod, FillMethod::Horizontal);
    EXPECT_EQ(image("Odd")->sliceBorder, Vec4());
    EXPECT_TRUE(log.Contains("'fillMethod' is not one of the known values: 'spiral'"));
    EXPECT_TRUE(log.Contains("'slice' expected a number or [left, bottom, right, top]"));
}

// The real content's pictures all decode and share one atlas page.
class UiContentSpriteTest : public EngineTest {};

TEST_F(UiContentSpriteTest, EveryContentSpriteLoadsIntoTheAtlas) {
    const auto dir = std::filesystem::path(BRAMBLETON_SOURCE_DIR) / "content/ui/sprites";
    LogCapture log;
    int count = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".png") continue;
        // The folder is listed from the source tree but loaded by content path, so the fixture's
        // content root must lead to the same files.
        const std::string path = "ui/sprites/" + e.path().filename().string();
        SCOPED_TRACE(path);
        const Sprite* s = Sprites::Get(path);
        ASSERT_NE(s, nullptr);
        EXPECT_GE(s->width, 32);
        EXPECT_GT(s->u1, s->u0);
        EXPECT_GT(s->v1, s->v0);
        ++count;
    }
    // Catches an empty folder, where the loop would pass without checking anything.
    EXPECT_GE(count, 20);
    EXPECT_EQ(Sprites::Atlas().Pages().size(), 1u);
    EXPECT_EQ(log.CountOfType(LogType::Error), 0);
}

}  // namespace
