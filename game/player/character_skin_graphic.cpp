/*
 * Recolours named parts of a graphic when it wakes and parses the authored rows that say which
 * part gets which colour.
 */
#include "game/player/character_skin_graphic.hpp"

#include "engine/core/log.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"

void CharacterSkinGraphic::Awake() {
    for (const PartColor& row : partColors) {
        eng::Transform* part = transform()->Find(row.part);
        auto* renderer =
            part ? part->gameObject()->GetComponent<eng::render::PrimitiveRenderer>() : nullptr;
        if (!renderer) {
            eng::Log::Error("CharacterSkinGraphic: '" + GetName() + "' has no drawn part '" +
                            row.part + "' to colour.");
            // One bad row does not stop the others; the remaining parts are still coloured.
            continue;
        }
        renderer->material.color = row.color;
    }
}

bool CharacterSkinGraphic::ReadPartColors(const eng::Json& j, std::vector<PartColor>& out,
                                          std::string& err) {
    if (!j.is_array()) return err = "expected a list of {part, color} rows", false;
    // Rows are gathered in a local list, so an error in a later row leaves the caller's list
    // unchanged.
    std::vector<PartColor> rows;
    for (const eng::Json& row : j) {
        PartColor pc;
        const auto part = row.is_object() ? row.find("part") : row.end();
        const auto color = row.is_object() ? row.find("color") : row.end();
        // The object test comes first because the iterators are compared and read only for an
        // object; unknown extra keys are ignored.
        if (!row.is_object() || part == row.end() || !part->is_string() || color == row.end())
            return err = "each row needs a 'part' name and a 'color'", false;
        pc.part = part->get<std::string>();
        if (!eng::FieldTraits<eng::Color>::Read(*color, pc.color, err)) return false;
        rows.push_back(std::move(pc));
    }
    out = std::move(rows);
    return true;
}
