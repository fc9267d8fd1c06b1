#pragma once

// Registers the player's sound and particle effect components by name with their authored
// fields, and the engine's particle system they play on.
void RegisterPlayerSoundComponents();
