#pragma once

// The player's fight: target detector, damage dealer, damage taker and combat state.
void RegisterPlayerCombatComponents();
