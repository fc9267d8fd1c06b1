#pragma once

// Registers the statues (every kind), the hole entrances and the forest hole's help arrows with
// their authored fields.
void RegisterStatueComponents();
