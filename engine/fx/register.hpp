#pragma once

namespace eng {

// Registers the particle component type ("ParticleSystem") with the component registry and the
// particle system with the frame loop. Safe to call more than once.
void RegisterFxComponents();

}  // namespace eng
