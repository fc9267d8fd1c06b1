#pragma once

// Registers the player's carrier and eater components by name with their authored fields.
void RegisterPlayerNeedsComponents();
