#pragma once

namespace eng {
// Registers the rendering component types with the component registry.
void RegisterRenderComponents();
}  // namespace eng
