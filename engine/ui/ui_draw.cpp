/*
 * Turns the laid-out widgets into ImGui draw commands, one item after another in layout order, so
 * later items cover earlier ones. SetupFonts picks and loads the interface font into g_font, which
 * drawing, measuring and FontLoaded all read; it stays null when the built-in font is used. Draw
 * lays the widgets out afresh, converts each rectangle from canvas units with y up to pixels with
 * y down, and hands images to the mesh path and texts to one of two text paths. MeasureText
 * repeats the text paths' size rules at scale 1, so a change to one needs the same change in the
 * other.
 */
#include "engine/ui/ui_draw.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/render/ui_textures.hpp"
#include "engine/scene/content.hpp"
#include "engine/ui/font_file.hpp"
#include "engine/ui/image_mesh.hpp"
#include "engine/ui/rich_text.hpp"
#include "engine/ui/sprites.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"

namespace eng::ui {
namespace {

constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontsFile = "ui/fonts.json";
constexpr float kFontPixels = 32;
// 64u << 20 is 67,108,864 bytes. The limit also keeps the size within an int, which the font
// loader takes.
constexpr uintmax_t kMaxFontBytes = 64u << 20;
ImFont* g_font = nullptr;
// Scratch vertices shared by all images; each DrawImage clears it first, so its memory is reused
// and its content means nothing between calls.
std::vector<MeshVertex> g_mesh;

// The font file's bytes, when it exists and is a whole TrueType font; otherwise why not.
bool ReadFont(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
    // The error_code overloads report a failure instead of throwing, so a bad path ends in a
    // logged message.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return why = "is missing", false;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFontBytes) return why = "is too large to be a font", false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return why = "could not be read", false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    std::string problem;
    if (!FontFile::Check(bytes, problem)) return why = "is damaged (" + problem + ")", false;
    return true;
}

// Only alpha is multiplied: a colour alpha of 0.5 inside a group faded to 0.5 gives 0.25.
ImU32 ToU32(Color c, float alpha) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(c.r, c.g, c.b, std::clamp(c.a * alpha, 0.0f, 1.0f)));
}

// The atlas page's texture of a sprite, or null when there is none to draw with.
ImTextureID TextureOf(const Sprite* sprite) {
    if (!sprite) return nullptr;
    const AtlasPage& page = Sprites::Atlas().Pages()[sprite->slot.page];
    const unsigned id =
        render::UiTextures::Page(sprite->slot.page, page.revision, page.size, page.pixels.data());
    // Id 0 counts as no texture, which sends DrawImage down its flat-colour path.
    return id ? reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)) : nullptr;
}

// The image's mesh over its sprite, tinted by its colour; a flat colour without a sprite.
void DrawImage(ImDrawList* dl, const Image& img, ImVec2 p0, ImVec2 p1, float alpha, float scale) {
    const Sprite* sprite = Sprites::Get(img.sprite);
    const ImTextureID texture = TextureOf(sprite);
    ImageQuad q;
    q.x0 = p0.x, q.y0 = p0.y, q.x1 = p1.x, q.y1 = p1.y;
    if (texture) {
        q.u0 = sprite->u0, q.v0 = sprite->v0, q.u1 = sprite->u1, q.v1 = sprite->v1;
        const Vec4 b = img.sliceBorder;
        // Texture distance per unit of sprite width and height. A sprite 64 wide that spans u 0.25
        // to 0.5 has du = 0.25 / 64, so a border of 16 covers 0.0625 of u.
        const float du = (q.u1 - q.u0) / sprite->width, dv = (q.v1 - q.v0) / sprite->height;
        q.borderUv = {b.x * du, b.y * dv, b.z * du, b.w * dv};
    } else {
        // With all corners on the atlas's white pixel, the vertex colour comes out unchanged, so a
        // flat image goes through the same mesh code.
        const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
        q.u0 = q.u1 = white.x, q.v0 = q.v1 = white.y;
    }
    // The same border numbers again, now in screen pixels: a border of 10 at scale 1.5 is drawn 15
    // pixels wide while still sampling 10 units of the sprite.
    q.border = {img.sliceBorder.x * scale, img.sliceBorder.y * scale, img.sliceBorder.z * scale,
                img.sliceBorder.w * scale};
    std::vector<MeshVertex>& mesh = g_mesh;
    mesh.clear();
    BuildImageMesh(img, q, mesh);
    if (mesh.empty()) return;
    const ImU32 col = ToU32(img.color, alpha);
    const bool rectangle = img.type != ImageType::Sliced && img.fillMethod != FillMethod::Radial360;
    // Rounding is done only for an untextured single quad of two triangles. Vertices 0 and 2 must
    // be its bottom-left and top-right corners on screen, since the rectangle is rebuilt from
    // those two; a straight fill keeps its shortened size this way.
    if (!texture && img.cornerRadius > 0 && rectangle && mesh.size() == 6) {
        dl->AddRectFilled(ImVec2(mesh[0].x, mesh[2].y), ImVec2(mesh[2].x, mesh[0].y), col,
                          img.cornerRadius * scale);
        return;
    }
    if (texture) dl->PushTextureID(texture);
    // PrimVtx writes one vertex and one index per call, so both reserved counts must equal the
    // number of mesh vertices.
    dl->PrimReserve(static_cast<int>(mesh.size()), static_cast<int>(mesh.size()));
    for (const MeshVertex& v : mesh)
        dl->PrimVtx(ImVec2(v.x, v.y), ImVec2(v.u, v.v), col);
    if (texture) dl->PopTextureID();
}

}  // namespace

void UiDraw::SetupFonts(ImGuiIO& io) {
    std::string path = kDefaultFont;
    Json cfg;
    std::string err;
    if (Content::Exists(kFontsFile) && Content::ReadJson(kFontsFile, cfg, err)) {
        if (auto it = cfg.find("default"); it != cfg.end() && it->is_string())
            path = it->get<std::string>();
        else if (it != cfg.end())
            Log::Error(std::string("UI: ") + kFontsFile + ": 'default' must be a font path");
    }
    // Cleared first, so that either fallback below leaves it null and FontLoaded answers false
    // even though ImGui has a font to draw with.
    g_font = nullptr;
    std::vector<uint8_t> bytes;
    if (!ReadFont(path, bytes, err)) {
        Log::Error("UI: the font '" + path + "' " + err + "; using the built-in font.");
        io.Fonts->AddFontDefault();
        return;
    }
    // Static because the font atlas keeps only a pointer to the ranges and reads them when it is
    // built, after this function has returned.
    static ImVector<ImWchar> ranges;
    ImFontGlyphRangesBuilder b;
    b.AddRanges(io.Fonts->GetGlyphRangesCyrillic());
    // Pairs of first and last character, ended by 0; 0x20AC and 0x20BD are therefore the ends of
    // one range, not two single characters.
    static const ImWchar extra[] = {0x2000, 0x206F, 0x20AC, 0x20BD, 0x2116, 0x2122, 0};
    b.AddRanges(extra);
    ranges.clear();
    b.BuildRanges(&ranges);
    // The atlas owns and frees the copy it is given.
    void* data = IM_ALLOC(bytes.size());
    std::memcpy(data, bytes.data(), bytes.size());
    g_font = io.Fonts->AddFontFromMemoryTTF(data, static_cast<int>(bytes.size()), kFontPixels,
                                            nullptr, ranges.Data);
    if (!g_font) {
        Log::Error("UI: the font '" + path + "' could not be read; using the built-in font.");
        io.Fonts->AddFontDefault();
    }
}

bool UiDraw::FontLoaded() {
    return g_font != nullptr;
}

namespace {
// A text with size tags: its lines stacked and centred vertically, each at its own size, aligned
// like the text (no wrapping).
void DrawSizedLines(ImDrawList* dl, ImFont* font, const Text& t, ImVec2 p0, ImVec2 p1, float a,
                    float scale) {
    const std::vector<RichLine> lines = ParseSizeTags(t.text);
    // The full height is needed before the first line can be placed. Lines of 20 and 30 in a
    // rectangle from 0 to 100 total 50, so they start at 25 and 45. A size of 0 or less means the
    // text's own font size.
    float total = 0;
    for (const RichLine& l : lines)
        total += (l.size > 0 ? l.size : t.fontSize) * scale;
    float y = (p0.y + p1.y - total) * 0.5f;
    for (const RichLine& l : lines) {
        const float size = (l.size > 0 ? l.size : t.fontSize) * scale;
        const char* b = l.text.c_str();
        const char* e = b + l.text.size();
        const float w = font->CalcTextSizeA(size, FLT_MAX, 0, b, e).x;
        float x = p0.x;
        if (t.alignment == TextAlign::Center) x = (p0.x + p1.x - w) * 0.5f;
        if (t.alignment == TextAlign::Right) x = p1.x - w;
        dl->AddText(font, size, ImVec2(x, y), ToU32(t.color, a), b, e);
        y += size;
    }
}

}  // namespace

Vec2 UiDraw::MeasureText(const Text& t, float width) {
    // Without the loaded font a size would not match later drawing, so callers must check for -1
    // before using the result.
    if (!g_font || !ImGui::GetCurrentContext()) return {-1, -1};
    if (HasSizeTags(t.text)) {
        // The widest line gives the width and the sum of line sizes the height, the same step
        // DrawSizedLines moves down by.
        Vec2 total{0, 0};
        for (const RichLine& l : ParseSizeTags(t.text)) {
            const float size = l.size > 0 ? l.size : t.fontSize;
            const char* b = l.text.c_str();
            total.x =
                std::max(total.x, g_font->CalcTextSizeA(size, FLT_MAX, 0, b, b + l.text.size()).x);
            total.y += size;
        }
        return total;
    }
    const char* b = t.text.c_str();
    const ImVec2 s =
        g_font->CalcTextSizeA(t.fontSize, FLT_MAX, t.wrap ? width : 0, b, b + t.text.size());
    return {s.x, s.y};
}

void UiDraw::Draw() {
    const auto& items = UiSystem::Layout();
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    ImFont* font = g_font ? g_font : ImGui::GetFont();
    const float s = UiSystem::ScaleFactor();
    const float H = UiSystem::ScreenSize().y;
    for (const DrawItem& it : items) {
        auto* g = it.object->GetComponent<Graphic>();
        // An InvisibleGraphic can still be hit by the pointer but has nothing to draw.
        if (!g || !g->enabled() || dynamic_cast<InvisibleGraphic*>(g)) continue;
        const float a = it.alpha * g->alpha;
        if (a <= 0.001f || it.scale <= 0) continue;
        // The item's rectangle already includes the scales of its transforms, so the corners below
        // are multiplied by s alone; font sizes and borders do not include them and need both
        // factors.
        const float drawn = s * it.scale;
        // ImGui measures y downwards from the top. With H 720, s 1, y 10 and height 50, the top
        // edge lands at 660 and the bottom edge at 710.
        ImVec2 p0(it.rect.x * s, H - (it.rect.y + it.rect.height) * s);
        ImVec2 p1((it.rect.x + it.rect.width) * s, H - it.rect.y * s);
        ImVec2 c0(it.clip.x * s, H - (it.clip.y + it.clip.height) * s);
        ImVec2 c1((it.clip.x + it.clip.width) * s, H - it.clip.y * s);
        // Matched by the PopClipRect at the end of the loop body; a continue between the two would
        // leave the clip on for later items.
        dl->PushClipRect(c0, c1, true);
        if (auto* img = dynamic_cast<Image*>(g)) {
            DrawImage(dl, *img, p0, p1, a, drawn);
        } else if (auto* sized = dynamic_cast<Text*>(g); sized && HasSizeTags(sized->text)) {
            DrawSizedLines(dl, font, *sized, p0, p1, a, drawn);
        } else if (auto* t = dynamic_cast<Text*>(g); t && !t->text.empty()) {
            const float size = t->fontSize * drawn;
            // ImGui takes 0 as no wrapping. Measuring and drawing must get the same value, or the
            // centring would be computed for other line breaks.
            const float wrap = t->wrap ? (p1.x - p0.x) : 0;
            const char* b = t->text.c_str();
            const char* e = b + t->text.size();
            ImVec2 ts = font->CalcTextSizeA(size, FLT_MAX, wrap, b, e);
            float x = p0.x;
            if (t->alignment == TextAlign::Center) x = (p0.x + p1.x - ts.x) * 0.5f;
            if (t->alignment == TextAlign::Right) x = p1.x - ts.x;
            const float y = (p0.y + p1.y - ts.y) * 0.5f;
            dl->AddText(font, size, ImVec2(x, y), ToU32(t->color, a), b, e, wrap);
        }
        dl->PopClipRect();
    }
}

}  // namespace eng::ui
