/*
 * Builds a JSON picture of what the interface draws. DrawnWidgets walks a fresh layout, drops
 * graphics that would not be seen and describes the rest; SetTextSizesInDump switches on text
 * measuring for later dumps.
 */
#include "game/ui/screen_dump.hpp"

#include <cmath>
#include <string>

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "engine/ui/ui_draw.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"

namespace {
constexpr float kHidden = 0.001f;
// Indexed by the numeric value of Text::alignment, so the order must match that enumeration.
constexpr const char* kAlign[] = {"left", "center", "right"};

// Climbs the parents and puts each name in front, giving for example "Root/Panel/Label".
std::string PathOf(eng::GameObject* go) {
    std::string path = go->GetName();
    for (eng::Transform* t = go->transform()->parent(); t; t = t->parent())
        path = t->gameObject()->GetName() + "/" + path;
    return path;
}

// Keeps two decimals: 12.346 becomes 1234.6, rounds to 1235 and returns 12.35.
double Round(float v) {
    return std::round(static_cast<double>(v) * 100.0) / 100.0;
}

eng::Json Pair(float a, float b) {
    return eng::Json::array({Round(a), Round(b)});
}
}  // namespace

namespace {
bool g_textSizes = false;
}  // namespace

void SetTextSizesInDump(bool on) {
    g_textSizes = on;
}

eng::Json DrawnWidgets() {
    eng::Json items = eng::Json::array();
    // Laid out afresh: an element of the last frame's list may have been destroyed since.
    for (const eng::ui::DrawItem& it : eng::ui::UiSystem::Layout()) {
        auto* g = it.object->GetComponent<eng::ui::Graphic>();
        if (!g || !g->enabled() || dynamic_cast<eng::ui::InvisibleGraphic*>(g)) continue;
        // The two alphas multiply, so 0.02 times 0.03 gives 0.0006 and the graphic counts as
        // hidden.
        if (it.alpha * g->alpha <= kHidden) continue;
        auto* text = dynamic_cast<eng::ui::Text*>(g);
        if (text && text->text.empty()) continue;
        const eng::ui::Rect& r = it.rect;
        eng::Json e{{"path", PathOf(it.object)},
                    {"rect", {Round(r.x), Round(r.y), Round(r.width), Round(r.height)}}};
        if (text) {
            e["text"] = text->text;
            e["align"] = kAlign[static_cast<int>(text->alignment)];
            // A negative width means no measurement, and the entry then has no "textSize".
            const eng::Vec2 size =
                g_textSizes ? eng::ui::UiDraw::MeasureText(*text, r.width) : eng::Vec2{-1, -1};
            if (size.x >= 0) e["textSize"] = Pair(size.x, size.y);
        }
        items.push_back(std::move(e));
    }
    const eng::Vec2 canvas = eng::ui::UiSystem::ScreenToCanvas(eng::ui::UiSystem::ScreenSize());
    return eng::Json{{"canvas", Pair(canvas.x, canvas.y)}, {"items", std::move(items)}};
}
