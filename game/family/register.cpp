#include "game/family/register.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/family/family_manager.hpp"

void RegisterFamilyComponents() {
    eng::ComponentRegistry::Get().Register<FamilyManager>("FamilyManager");
}
