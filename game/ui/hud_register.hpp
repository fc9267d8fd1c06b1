#pragma once

namespace eng {
class ComponentRegistry;
}

// The game screen's status elements: banners, event cards, notices, the quest card, the hole
// panels and counters, the loading advice, the make-child panel and the map.
void RegisterHudStatusComponents(eng::ComponentRegistry& r);
