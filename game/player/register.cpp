#include "game/player/register.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/player/player_manager.hpp"

void RegisterPlayerComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<PlayerManager>("PlayerManager")
        .Field("forestMask", &PlayerManager::forestMask)
        .Field("houseMask", &PlayerManager::houseMask);
}
