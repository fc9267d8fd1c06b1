#pragma once

// Registers the mouse's look: skins, the pick slot, hiding and the developer views.
void RegisterPlayerPresentationComponents();
