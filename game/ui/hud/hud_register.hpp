#pragma once

// Registers the game screen's controls and status elements by name for authored layouts, and the
// "hud" section of the state snapshot.
void RegisterHudControls();
