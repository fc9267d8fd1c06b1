/*
 * Checks the triangles built for user interface images and the packing of pictures into atlas
 * pages. The mesh tests build an image over one fixed rectangle, then compare the total triangle
 * area and the bounds of the vertices with what the fill or the borders should leave. Area and
 * bounds work as a pair: the area shows how much is covered, the bounds show where. The atlas test
 * adds pictures of very different sizes and then reads their pixels back from the pages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/ui/image_mesh.hpp"
#include "engine/ui/sprite_atlas.hpp"

using namespace eng;
using namespace eng::ui;

namespace {

// A 200×100 rectangle at (10, 20) over the texture rectangle (0.25, 0.5)..(0.75, 1).
const ImageQuad kQuad{10, 20, 210, 120, 0.25f, 0.5f, 0.75f, 1.0f, {}, {}};

// Sums half the cross product of two edges for each triple of vertices. The absolute value makes
// the winding irrelevant, and triangles that overlap count twice, so doubled geometry shows up as
// too much area.
double Area(const std::vector<MeshVertex>& mesh) {
    double area = 0;
    for (size_t i = 0; i + 2 < mesh.size(); i += 3) {
        const MeshVertex &a = mesh[i], &b = mesh[i + 1], &c = mesh[i + 2];
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

// An image's fill settings (a simple image when `filled` is false).
struct Fill {
    FillMethod method = FillMethod::Horizontal;
    float amount = 1;
    int origin = 0;
    bool clockwise = true;
    bool filled = true;
};
// Shorthand for a table entry that is filled; the simple image in the table spells out its
// settings to turn filled off.
Fill Filled(FillMethod method, float amount, int origin, bool clockwise = true) {
    return {method, amount, origin, clockwise, true};
}
// Copies the settings into an Image and builds its mesh over kQuad, starting from an empty list.
std::vector<MeshVertex> MeshOf(const Fill& f) {
    Image img;
    img.type = f.filled ? ImageType::Filled : ImageType::Simple;
    img.fillMethod = f.method;
    img.fillAmount = f.amount;
    img.fillOrigin = f.origin;
    img.fillClockwise = f.clockwise;
    std::vector<MeshVertex> mesh;
    BuildImageMesh(img, kQuad, mesh);
    return mesh;
}

// Every vertex lies in the part of the rectangle given in rectangle units (0..1, y up).
void ExpectWithin(const std::vector<MeshVertex>& mesh, float x0, float y0, float x1, float y1) {
    for (const MeshVertex& v : mesh) {
        const float ux = (v.x - kQuad.x0) / (kQuad.x1 - kQuad.x0);
        // Screen y grows downwards, so it is turned over here: a vertex at y 120, the bottom edge,
        // gives 0 and one at y 20 gives 1.
        const float uy = (kQuad.y1 - v.y) / (kQuad.y1 - kQuad.y0);
        EXPECT_GE(ux, x0 - 1e-4f);
        EXPECT_LE(ux, x1 + 1e-4f);
        EXPECT_GE(uy, y0 - 1e-4f);
        EXPECT_LE(uy, y1 + 1e-4f);
        // The texture follows the position: no squeezing of the sprite.
        EXPECT_NEAR(v.u, kQuad.u0 + (kQuad.u1 - kQuad.u0) * ux, 1e-5f);
        // The bottom edge carries v1, so v runs from v1 to v0 as uy rises.
        EXPECT_NEAR(v.v, kQuad.v1 + (kQuad.v0 - kQuad.v1) * uy, 1e-5f);
    }
}

TEST(ImageMeshTest, AFillCoversItsAmountOfTheRectangleFromItsOrigin) {
    struct Case {
        const char* name;
        Fill fill;
        float x0, y0, x1, y1;  // where the kept part lies, rectangle units with y up
        // The part of the rectangle covered: the amount, but a sweep through a corner covers
        // more than its angle's share.
        double area = -1;
    };
    const float nan = std::nanf("");
    // The origin's meaning depends on the method: 0 and 1 are left and right for horizontal,
    // bottom and top for vertical, while the radial fill counts bottom, right, top, left from 0 to
    // 3. Radial angles are measured with the rectangle scaled to a unit square. At nine tenths the
    // missing 36 degrees form a triangle with legs 0.5 and 0.5 * tan(36°), an area of about 0.091,
    // so about 0.909 is kept rather than 0.9.
    const Case cases[] = {
        {"horizontal from the left", Filled(FillMethod::Horizontal, 0.25f, 0), 0, 0, 0.25f, 1},
        {"horizontal from the right", Filled(FillMethod::Horizontal, 0.25f, 1), 0.75f, 0, 1, 1},
        {"vertical from the bottom", Filled(FillMethod::Vertical, 0.6f, 0), 0, 0, 1, 0.6f},
        {"vertical from the top", Filled(FillMethod::Vertical, 0.6f, 1), 0, 0.4f, 1, 1},
        {"radial quarter from the top, clockwise", Filled(FillMethod::Radial360, 0.25f, 2), 0.5f,
         0.5f, 1, 1},
        {"radial quarter from the top, anticlockwise",
         Filled(FillMethod::Radial360, 0.25f, 2, false), 0, 0.5f, 0.5f, 1},
        {"radial half from the bottom, clockwise", Filled(FillMethod::Radial360, 0.5f, 0), 0, 0,
         0.5f, 1},
        {"radial half from the right, anticlockwise", Filled(FillMethod::Radial360, 0.5f, 1, false),
         0, 0.5f, 1, 1},
        {"radial eighth from the left", Filled(FillMethod::Radial360, 0.125f, 3), 0, 0.5f, 0.5f, 1},
        {"radial nine tenths", Filled(FillMethod::Radial360, 0.9f, 0), 0, 0, 1, 1,
         1 - 0.125 * std::tan(36 * std::numbers::pi / 180)},
        {"over full", Filled(FillMethod::Radial360, 3, 0), 0, 0, 1, 1},
        {"a simple image ignores its fill amount",
         {FillMethod::Radial360, 0.3f, 0, true, false},
         0,
         0,
         1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<MeshVertex> mesh = MeshOf(c.fill);
        ASSERT_EQ(mesh.size() % 3, 0u);
        // An amount above 1 counts as full, so 3 expects the whole 20000 square pixels. A simple
        // image expects the same whatever its amount.
        const float amount = c.fill.filled ? std::min(c.fill.amount, 1.0f) : 1.0f;
        EXPECT_NEAR(Area(mesh), (c.area < 0 ? amount : c.area) * 200 * 100, 1.0);
        ExpectWithin(mesh, c.x0, c.y0, c.x1, c.y1);
    }
    // Zero, negative and not-a-number amounts must all give no triangles. NaN needs its own case,
    // as every ordered comparison with it is false and a plain "amount <= 0" test would let it
    // through.
    for (float empty : {0.0f, -1.0f, nan}) {
        EXPECT_TRUE(MeshOf(Filled(FillMethod::Radial360, empty, 0)).empty()) << empty;
        EXPECT_TRUE(MeshOf(Filled(FillMethod::Horizontal, empty, 0)).empty()) << empty;
    }
}

TEST(ImageMeshTest, ASlicedImageKeepsItsBordersAndStretchesItsMiddle) {
    Image img;
    img.type = ImageType::Sliced;
    ImageQuad q = kQuad;
    q.border = {10, 20, 30, 40};  // left, bottom, right, top in screen pixels
    q.borderUv = {0.05f, 0.1f, 0.15f, 0.2f};
    std::vector<MeshVertex> mesh;
    BuildImageMesh(img, q, mesh);
    // Nine cells of two triangles, with three vertices for each triangle, make 54.
    ASSERT_EQ(mesh.size(), 9u * 6);
    EXPECT_NEAR(Area(mesh), 200 * 100, 1e-3);
    // The top-left corner is the border's size and shows the texture's top-left border.
    const MeshVertex* c = mesh.data();
    EXPECT_FLOAT_EQ(c[2].x - c[0].x, 10);
    EXPECT_FLOAT_EQ(c[2].y - c[0].y, 40);
    EXPECT_FLOAT_EQ(c[2].u - c[0].u, 0.05f);
    EXPECT_FLOAT_EQ(c[2].v - c[0].v, 0.2f);
    // The bottom-right corner likewise.
    const MeshVertex* e = mesh.data() + 8 * 6;
    EXPECT_FLOAT_EQ(e[2].x, 210);
    EXPECT_FLOAT_EQ(e[2].x - e[0].x, 30);
    EXPECT_FLOAT_EQ(e[2].y - e[0].y, 20);
    EXPECT_FLOAT_EQ(e[2].u, 0.75f);

    // Borders wider than the rectangle shrink in proportion and the middle goes.
    q.x1 = q.x0 + 20;
    q.y1 = q.y0 + 30;
    mesh.clear();
    BuildImageMesh(img, q, mesh);
    EXPECT_NEAR(Area(mesh), 20 * 30, 1e-3);
    EXPECT_FLOAT_EQ(mesh[2].x - mesh[0].x, 5);   // 10 of 40, scaled to 20
    EXPECT_FLOAT_EQ(mesh[2].y - mesh[0].y, 20);  // 40 of 60, scaled to 30
    for (const MeshVertex& v : mesh) {
        EXPECT_GE(v.x, q.x0);
        EXPECT_LE(v.x, q.x1);
    }
}

// Both slots are grown by the padding on every side, so they count as apart when at least twice
// the padding lies between them. With a padding of 1, a slot covering x 10 to 20 needs its right
// neighbour to start at 22 or later.
bool Overlap(const AtlasSlot& a, const AtlasSlot& b) {
    const int p = SpriteAtlas::kPadding;
    return a.page == b.page && a.x - p < b.x + b.width + p && b.x - p < a.x + a.width + p &&
           a.y - p < b.y + b.height + p && b.y - p < a.y + a.height + p;
}

TEST(SpriteAtlasTest, PicturesArePackedApartWithTheirPixelsAndFramedByTheirEdges) {
    SpriteAtlas atlas;
    std::vector<RgbaImage> images;
    std::vector<AtlasSlot> slots;
    // The order matters to the checks at the end, which pick out picture 9, the 2000 wide one, and
    // picture 11, a small one added late.
    const int sizes[][2] = {{64, 64},  {128, 32}, {13, 77},  {300, 300}, {1, 1},    {500, 400},
                            {700, 90}, {64, 64},  {1022, 5}, {2000, 30}, {90, 700}, {33, 33}};
    uint8_t seed = 1;
    for (const auto& s : sizes) {
        RgbaImage img{s[0], s[1], std::vector<uint8_t>(static_cast<size_t>(s[0]) * s[1] * 4)};
        for (size_t i = 0; i < img.pixels.size(); ++i)
            img.pixels[i] = static_cast<uint8_t>(i * 13 + seed);
        // Changing the seed gives pictures of equal size different pixels: pictures 0 and 7 are
        // both 64 by 64, and a mix-up between them would otherwise go unseen.
        ++seed;
        slots.push_back(atlas.Add(img));
        images.push_back(std::move(img));
    }
    EXPECT_EQ(atlas.Add(RgbaImage{}).page, -1);
    EXPECT_EQ(atlas.Add(RgbaImage{4, 4, {}}).page, -1) << "pixels that do not match the size";
    // The pages are read after the last Add, so the checks also catch a later picture written over
    // an earlier one.
    const auto& pages = atlas.Pages();
    for (size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE("picture " + std::to_string(i));
        const AtlasSlot& s = slots[i];
        ASSERT_GE(s.page, 0);
        const AtlasPage& page = pages[s.page];
        EXPECT_GE(s.x, SpriteAtlas::kPadding);
        EXPECT_LE(s.x + s.width + SpriteAtlas::kPadding, page.size);
        EXPECT_LE(s.y + s.height + SpriteAtlas::kPadding, page.size);
        // Comparing with earlier slots covers each pair once.
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(Overlap(s, slots[j])) << "with picture " << j;
        // Pages are square with four bytes per pixel, so page.size is also the row length.
        const auto px = [&](int x, int y) {
            const uint8_t* p = &page.pixels[(static_cast<size_t>(y) * page.size + x) * 4];
            return std::vector<uint8_t>(p, p + 4);
        };
        const auto src = [&](int x, int y) {
            const uint8_t* p = &images[i].pixels[(static_cast<size_t>(y) * s.width + x) * 4];
            return std::vector<uint8_t>(p, p + 4);
        };
        // The last column and row, so w + 1 and h + 1 below fall just outside the picture.
        const int w = s.width - 1, h = s.height - 1;
        EXPECT_EQ(px(s.x, s.y), src(0, 0));
        EXPECT_EQ(px(s.x + w, s.y + h), src(w, h));
        EXPECT_EQ(px(s.x + w / 2, s.y + h / 3), src(w / 2, h / 3));
        // The padding repeats the nearest edge pixel, here at a corner, then to the right and
        // below. Filtered sampling at the picture's edge then blends with its own colour, not with
        // a neighbour's.
        EXPECT_EQ(px(s.x - 1, s.y - 1), src(0, 0));
        EXPECT_EQ(px(s.x + w + 1, s.y + h / 2), src(w, h / 2));
        EXPECT_EQ(px(s.x + w / 2, s.y + h + 1), src(w / 2, h));
    }
    // A picture that does not fit a normal page gets a larger one instead of being refused.
    EXPECT_GT(pages[slots[9].page].size, SpriteAtlas::kPageSize) << "too wide for a page";
    EXPECT_EQ(slots[1].page, slots[0].page);
    EXPECT_EQ(slots[11].page, slots[0].page) << "small pictures fill the gaps of the first page";
}

}  // namespace
