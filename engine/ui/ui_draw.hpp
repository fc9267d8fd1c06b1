#pragma once

struct ImGuiIO;

namespace eng::ui {

// Draws the laid-out widget tree with Dear ImGui draw lists (windowed only).
class UiDraw {
  public:
    // Loads the interface font (DejaVu Sans with Latin, Cyrillic and general punctuation); a
    // missing or damaged font is logged and ImGui's own font is used.
    static void SetupFonts(ImGuiIO& io);
    static void Draw();
    static bool FontLoaded();
};

}  // namespace eng::ui
