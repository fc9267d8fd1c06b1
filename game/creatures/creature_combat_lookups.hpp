#pragma once

// Lets the player's fight find creatures: by collider, on an object, as a damage dealer, and
// read their health, object and experience for a kill.
void InstallCreatureCombatLookups();
