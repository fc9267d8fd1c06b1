#pragma once

#include "engine/scene/field_traits.hpp"

// What the interface draws, for the state dump: the canvas's size in its own units ("canvas") and
// every visible graphic in draw order ("items") with its path from the root object, its rectangle
// in canvas units (x, y from the bottom left, width, height) and, for a text, the text itself, its
// alignment and, once asked for while a font is loaded (windowed), the size it takes when drawn
// there ("textSize"). Without that request a windowed run dumps what a headless one does.
eng::Json DrawnWidgets();
void SetTextSizesInDump(bool on);
