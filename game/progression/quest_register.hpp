#pragma once

namespace eng {
class ComponentRegistry;
}

// The quest manager, the spawner, the quest kinds and the chains.
void RegisterQuestComponents(eng::ComponentRegistry& r);
