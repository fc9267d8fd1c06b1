#pragma once

#include "engine/core/math.hpp"

struct ImGuiIO;

namespace eng::ui {

class Text;

// Draws the laid-out widget tree with Dear ImGui draw lists (windowed only).
class UiDraw {
  public:
    // Loads the interface font (DejaVu Sans with Latin, Cyrillic and general punctuation); a
    // missing or damaged font is logged and ImGui's own font is used.
    static void SetupFonts(ImGuiIO& io);
    static void Draw();
    static bool FontLoaded();
    // The size in canvas units that `text` takes when drawn into a rectangle `width` units wide
    // (wrapped there unless it does not wrap; lines with size tags at their own sizes), or
    // (-1, -1) while no font is loaded (headless).
    static Vec2 MeasureText(const Text& text, float width);
};

}  // namespace eng::ui
