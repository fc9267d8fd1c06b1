#pragma once

namespace eng {

// Registers the animation component types ("Animator") with the component registry and the
// animation system with the frame loop. Safe to call more than once.
void RegisterAnimComponents();

}  // namespace eng
