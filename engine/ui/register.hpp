#pragma once

namespace eng {
// Registers the interface component types, the interface's frame work and the scripted
// "click" action (a widget path).
void RegisterUiComponents();
}  // namespace eng
