#pragma once

namespace eng {

// Registers the navigation component types (NavMeshAgent, NavMeshSurface, NavMeshLink,
// NavMeshModifier, NavMeshModifierVolume) with their authored fields, loads the navigation
// settings from content when present, and puts the navigation system into the frame loop.
void RegisterNavComponents();

}  // namespace eng
