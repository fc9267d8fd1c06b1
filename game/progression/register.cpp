#include "game/progression/register.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/player/player_progression_processor.hpp"
#include "game/progression/quest_register.hpp"
#include "game/progression/skin_config.hpp"
#include "game/progression/skin_dresser.hpp"
#include "game/progression/skin_manager.hpp"

namespace {
void RegisterSkinComponents(eng::ComponentRegistry& r) {
    using C = SkinConfig;
    r.Register<C>("SkinConfig")
        .Field("_type", &C::_type)
        .Field("_graphicTemplate", &C::_graphicTemplate)
        .Field("_avatar", &C::_avatar)
        .Field("_animatorController", &C::_animatorController)
        .Field("_requiredLevel", &C::_requiredLevel);
    r.Register<SkinDresser>("SkinDresser");
}
}  // namespace

void RegisterProgressionComponents() {
    auto& r = eng::ComponentRegistry::Get();
    RegisterQuestComponents(r);
    r.Register<SkinManager>("SkinManager");
    RegisterSkinComponents(r);
}
