/*
 * Converts an enemy's look between JSON and render materials. The JSON carries only colours: Read
 * derives each material's blend flag and Write stores the colours back, so the flag has no key of
 * its own. The header also declares the call that registers the creatures' presentation.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/scene/component_registry.hpp"
#include "game/creatures/enemy_archetype.hpp"

// A look: {"materials": [colour, ...], "transparentMaterial": colour}; the see-through colour
// is drawn blended.
template <>
struct eng::FieldTraits<EnemyArchetype::EnemyVisual> {
    static const char* TypeName() { return "EnemyVisual"; }
    static bool Read(const Json& j, EnemyArchetype::EnemyVisual& out, std::string& err) {
        RecordReader r(j, err);
        std::vector<Color> colors;
        Color see{};
        const bool hasSee = j.is_object() && j.contains("transparentMaterial");
        // The values land in locals first, so a failed read leaves `out` untouched.
        if (!r.Read("materials", colors) || !r.Read("transparentMaterial", see) || !r.Done())
            return false;
        out.materials.clear();
        // Alpha decides blending: 0.5 sets the flag, 1.0 leaves it off.
        for (const Color& c : colors)
            out.materials.push_back(eng::render::Material{c, c.a < 1.0f});
        // Without the key the field keeps what it held before.
        if (hasSee) out.transparentMaterial = eng::render::Material{see, true};
        return true;
    }
    static Json Write(const EnemyArchetype::EnemyVisual& v) {
        Json colors = Json::array();
        for (const auto& m : v.materials)
            colors.push_back(FieldTraits<Color>::Write(m.color));
        Json out{{"materials", colors}};
        if (v.transparentMaterial)
            out["transparentMaterial"] = FieldTraits<Color>::Write(v.transparentMaterial->color);
        return out;
    }
};

// The creatures' animation drivers, grounding, corpses and state behaviours.
void RegisterCreaturePresentation(eng::ComponentRegistry& r);
