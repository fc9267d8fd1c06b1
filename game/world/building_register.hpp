#pragma once

// Registers the construction and repair sites, the nest and the player's two builders with their
// authored fields, and tells the player's sleeper how to read the state of the bedroom nests.
void RegisterBuildingComponents();
