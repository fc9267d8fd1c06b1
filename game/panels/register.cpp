#include "game/panels/register.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/panels/external_panel_spawner.hpp"

void RegisterPanelComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<ExternalPanelSpawner>("ExternalPanelSpawner");
}
