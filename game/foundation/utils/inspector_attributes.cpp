/*
 * Turns the authoring tool's colour choices into RGBA values. The separator takes them straight
 * from ColorOf, and the backlight picks from the same table by number.
 */
#include "game/foundation/utils/inspector_attributes.hpp"

eng::Color SeparatorAttribute::ColorOf(Colors c) {
    switch (c) {
        case Colors::NONE:
            return {0, 0, 0, 0};
        case Colors::GREEN:
            return {0, 1, 0, 0.5f};
        case Colors::BLUE:
            return {0, 0, 1, 0.3f};
        case Colors::RED:
            return {1, 0, 0, 0.5f};
        case Colors::GRAY:
            return {0.5f, 0.5f, 0.5f, 0.5f};
        case Colors::WHITE:
            return {1, 1, 1, 0.5f};
        case Colors::BLACK:
            return {0, 0, 0, 0.8f};
        case Colors::YELLOW:
            return {1, 0.92f, 0.016f, 0.5f};
    }
    // Reached only by a cast value outside the enum. With no default case, compilers can warn when
    // a new member is not handled.
    return {0, 0, 0, 0};
}

BacklightAttribute::BacklightAttribute(int colorIndex, std::string title_)
    : color(0, 0, 0, 0), title(std::move(title_)) {
    // The colour keeps the clear value set above, and the title is still stored.
    if (colorIndex < 1 || colorIndex > 7) return;
    color = SeparatorAttribute::ColorOf(static_cast<SeparatorAttribute::Colors>(colorIndex));
    if (colorIndex == static_cast<int>(SeparatorAttribute::Colors::BLACK)) color.a = 0.5f;
}
