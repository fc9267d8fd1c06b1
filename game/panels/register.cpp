#include "game/panels/register.hpp"

#include "engine/scene/component_registry.hpp"
#include "engine/ui/widgets.hpp"
#include "game/panels/actor_health_panel.hpp"
#include "game/panels/external_panel_spawner.hpp"
#include "game/panels/item_panel.hpp"
#include "game/panels/npc_panel.hpp"
#include "game/panels/simple_external_panels_source.hpp"
#include "game/ui/bar.hpp"

namespace {
constexpr const char* kParametersType = "external panel parameters";

// The base's authored parameters, and the optional ones a kind uses in a house location
// (marked as set when authored).
template <class P>
void KindParameters(eng::ComponentRegistry::Builder<P>& b) {
    b.Field("_commonParameters", static_cast<ExternalPanelParameters P::*>(&P::_commonParameters));
    b.Custom(
        "houseCommonParameters", kParametersType, eng::Json(),
        [](P& p, const eng::Json& j, std::string& err) {
            if (j.is_null()) return p.hasHouseCommonParameters = false, true;
            if (!eng::FieldTraits<ExternalPanelParameters>::Read(j, p.houseCommonParameters, err))
                return false;
            p.hasHouseCommonParameters = true;
            return true;
        });
}
}  // namespace

void RegisterPanelComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<ExternalPanelSpawner>("ExternalPanelSpawner");
    r.Register<ActorHealthPanel>("ActorHealthPanel").Field("bar", &ActorHealthPanel::bar);
    auto npc = r.Register<NpcPanel>("NpcPanel");
    KindParameters(npc);
    npc.Field("panelRange", &NpcPanel::panelRange, eng::FieldLimits{0, 1e6})
        .Field("housePanelRange", &NpcPanel::housePanelRange, eng::FieldLimits{0, 1e6})
        .Field("panelOffsetFromNavAgentTop", &NpcPanel::panelOffsetFromNavAgentTop)
        .Field("fightInfo", &NpcPanel::fightInfo)
        .Field("shortInfo", &NpcPanel::shortInfo)
        .Field("nameText", &NpcPanel::nameText)
        .Field("levelText", &NpcPanel::levelText)
        .Field("shortArchetypeIcon", &NpcPanel::shortArchetypeIcon);
    auto item = r.Register<ItemPanel>("ItemPanel");
    KindParameters(item);
    item.Field("panelRange", &ItemPanel::panelRange, eng::FieldLimits{0, 1e6})
        .Field("housePanelRange", &ItemPanel::housePanelRange, eng::FieldLimits{0, 1e6})
        .Field("icon", &ItemPanel::icon)
        .Field("enpcIcon", &ItemPanel::enpcIcon)
        .Field("eatBar", &ItemPanel::eatBar);
    r.Register<SimpleExternalPanelsSource>("SimpleExternalPanelsSource")
        .Field("spawner", &SimpleExternalPanelsSource::spawner)
        .Field("npcPanelTemplate", &SimpleExternalPanelsSource::npcPanelTemplate)
        .Field("itemPanelTemplate", &SimpleExternalPanelsSource::itemPanelTemplate);
}
