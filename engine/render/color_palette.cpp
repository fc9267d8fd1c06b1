/*
 * Recolours renderers by looking each colour up in two paired lists. Start walks the roots and
 * writes the result of Map back into each primitive's material and each terrain.
 */
#include "engine/render/color_palette.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/transform.hpp"

namespace eng::render {

namespace {

bool Same(const Color& a, const Color& b) {
    constexpr float kTolerance = 0.0005f;
    return std::fabs(a.r - b.r) <= kTolerance && std::fabs(a.g - b.g) <= kTolerance &&
           std::fabs(a.b - b.b) <= kTolerance && std::fabs(a.a - b.a) <= kTolerance;
}

}  // namespace

Color ColorPalette::Map(const Color& c) const {
    // The shorter list sets the limit, so no index runs past either one; the first matching entry
    // wins.
    const size_t n = std::min(from.size(), to.size());
    for (size_t i = 0; i < n; ++i)
        if (Same(c, from[i])) return to[i];
    return c;
}

void ColorPalette::Start() {
    if (from.size() != to.size())
        Log::Error(gameObject()->transform()->Path() + ": ColorPalette has " +
                   std::to_string(from.size()) + " 'from' colours and " +
                   std::to_string(to.size()) + " 'to' colours; only the first " +
                   std::to_string(std::min(from.size(), to.size())) + " pairs apply");
    // A component reached through two nested roots is mapped twice: with red to blue and blue to
    // green listed, its red ends as green.
    for (const Ref<GameObject>& ref : roots) {
        GameObject* root = ref.Get();
        if (!root) continue;
        for (PrimitiveRenderer* p : root->GetComponentsInChildren<PrimitiveRenderer>(true))
            p->material.color = Map(p->material.color);
        for (Terrain* t : root->GetComponentsInChildren<Terrain>(true))
            t->color = Map(t->color);
    }
}

}  // namespace eng::render
