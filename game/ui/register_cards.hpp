#pragma once

// Registers the building window, the hint cards, the skin shop and the developer panel.
void RegisterCardComponents();
