#pragma once

// Registers the ruining components (the ruinable object, the player's ruiner and its key) by
// name with their authored fields.
void RegisterRuiningComponents();
