/*
 * Binds the names used in authored data to the members of the panel kinds, their sources and the
 * water target. Each Register call yields a builder whose chained Field calls add one name each,
 * with limits where a number has a valid range. Two templates add the parameters that several
 * kinds share, so those names stay the same across kinds. The strings are independent of the
 * member names, so renaming a member leaves authored data valid, while changing a string does not.
 */
#include "game/panels/register.hpp"

#include "engine/scene/component_registry.hpp"
#include "engine/ui/widgets.hpp"
#include "game/panels/actor_health_panel.hpp"
#include "game/panels/external_panel_director.hpp"
#include "game/panels/external_panel_spawner.hpp"
#include "game/panels/family_panels.hpp"
#include "game/panels/hole_enter_panels_source.hpp"
#include "game/panels/item_panel.hpp"
#include "game/panels/npc_panel.hpp"
#include "game/panels/place_panels.hpp"
#include "game/panels/simple_external_panels_source.hpp"
#include "game/ui/bar.hpp"

namespace {
constexpr const char* kParametersType = "external panel parameters";
// WaterLocationPanel squares its distances, which would turn a negative value into a positive one,
// so the lower bound of 0 matters.
const eng::FieldLimits kRange{0, 1e6};
// Same scale as hydration times 100 in WaterLocationPanel::IsWaterNeed.
const eng::FieldLimits kPercent{0, 100};

// The base's authored parameters, and the optional ones a kind uses in a house location
// (marked as set when authored).
template <class P>
void KindParameters(eng::ComponentRegistry::Builder<P>& b) {
    // The address of an inherited member has the base class's member-pointer type; the cast turns
    // it into a member of P, the class this builder is for.
    b.Field("_commonParameters", static_cast<ExternalPanelParameters P::*>(&P::_commonParameters));
}

// For kinds that can carry a second parameter set for houses. It includes the common parameters,
// so a caller uses this or KindParameters, not both.
template <class P>
void HouseParameters(eng::ComponentRegistry::Builder<P>& b) {
    KindParameters(b);
    // A custom reader is needed because reading must also set the flag that tells whether the
    // house set was authored.
    b.Custom(
        "houseCommonParameters", kParametersType, eng::Json(),
        [](P& p, const eng::Json& j, std::string& err) {
            // The comma expression clears the flag and returns true: null is valid input meaning
            // "no house set". The stored parameters are left as they were.
            if (j.is_null()) return p.hasHouseCommonParameters = false, true;
            if (!eng::FieldTraits<ExternalPanelParameters>::Read(j, p.houseCommonParameters, err))
                return false;
            // Set only after a successful read, so a failed one does not mark the house set as
            // authored.
            p.hasHouseCommonParameters = true;
            return true;
        });
}
}  // namespace

void RegisterPanelComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<ExternalPanelSpawner>("ExternalPanelSpawner");
    r.Register<ExternalPanelDirector>("ExternalPanelDirector")
        .Field("_spawner", &ExternalPanelDirector::_spawner);
    // Takes only its bar from authored data; the shared parameter templates are not applied to
    // this kind.
    r.Register<ActorHealthPanel>("ActorHealthPanel").Field("bar", &ActorHealthPanel::bar);
    // The builder is kept in a variable because the parameter templates are free functions taking
    // it by reference, so they cannot join the chain.
    auto npc = r.Register<NpcPanel>("NpcPanel");
    HouseParameters(npc);
    npc.Field("panelRange", &NpcPanel::panelRange, kRange)
        .Field("housePanelRange", &NpcPanel::housePanelRange, kRange)
        .Field("panelOffsetFromNavAgentTop", &NpcPanel::panelOffsetFromNavAgentTop)
        .Field("fightInfo", &NpcPanel::fightInfo)
        .Field("shortInfo", &NpcPanel::shortInfo)
        .Field("nameText", &NpcPanel::nameText)
        .Field("levelText", &NpcPanel::levelText)
        .Field("shortArchetypeIcon", &NpcPanel::shortArchetypeIcon);
    auto item = r.Register<ItemPanel>("ItemPanel");
    HouseParameters(item);
    item.Field("panelRange", &ItemPanel::panelRange, kRange)
        .Field("housePanelRange", &ItemPanel::housePanelRange, kRange)
        .Field("icon", &ItemPanel::icon)
        .Field("enpcIcon", &ItemPanel::enpcIcon)
        .Field("eatBar", &ItemPanel::eatBar);
    auto water = r.Register<WaterLocationPanel>("WaterLocationPanel");
    KindParameters(water);
    water.Field("thirstVisibilityThresholdPercent",
                &WaterLocationPanel::thirstVisibilityThresholdPercent, kPercent);
    auto change = r.Register<LocationChangePanel>("LocationChangePanel");
    KindParameters(change);
    // The two masks are plain integers tested bit by bit against the player's location, so they
    // are registered without numeric limits.
    change.Field("visibilityRange", &LocationChangePanel::visibilityRange, kRange)
        .Field("houseLocationSprite", &LocationChangePanel::houseLocationSprite)
        .Field("forestLocationSprite", &LocationChangePanel::forestLocationSprite)
        .Field("locationIcon", &LocationChangePanel::locationIcon)
        .Field("houseHoleMask", &LocationChangePanel::houseHoleMask)
        .Field("forestMask", &LocationChangePanel::forestMask);
    // Needs just the common parameters, since its range is unlimited in code.
    auto hole = r.Register<HoleEnterPanel>("HoleEnterPanel");
    KindParameters(hole);
    // A target in the world rather than a panel; WaterLocationPanel reads its location and both
    // distances to decide whether to show.
    r.Register<WaterLocationTarget>("WaterLocationTarget")
        .Field("Location", &WaterLocationTarget::Location)
        .Field("VisibilityRange", &WaterLocationTarget::VisibilityRange, kRange)
        .Field("HideWithinDistance", &WaterLocationTarget::HideWithinDistance, kRange)
        .Field("ShowOnMap", &WaterLocationTarget::ShowOnMap);
    auto spouse = r.Register<PotentialSpousePanel>("PotentialSpousePanel");
    KindParameters(spouse);
    spouse.Field("offset", &PotentialSpousePanel::offset);
    auto member = r.Register<FamilyMemberPanel>("FamilyMemberPanel");
    KindParameters(member);
    member.Field("offset", &FamilyMemberPanel::offset)
        .Field("roleIconPanel", &FamilyMemberPanel::roleIconPanel)
        .Field("demandPanel", &FamilyMemberPanel::demandPanel)
        .Field("teachSignIcon", &FamilyMemberPanel::teachSignIcon)
        .Field("huntDemandIcon", &FamilyMemberPanel::huntDemandIcon)
        .Field("specialFoodDemandIcon", &FamilyMemberPanel::specialFoodDemandIcon)
        .Field("satietyDemandIcon", &FamilyMemberPanel::satietyDemandIcon)
        .Field("thirstIcon", &FamilyMemberPanel::thirstIcon);
    // The template fields refer to the objects that hold the panels, not to the panels themselves;
    // the source searches each object for its kind at set-up.
    r.Register<SimpleExternalPanelsSource>("SimpleExternalPanelsSource")
        .Field("spawner", &SimpleExternalPanelsSource::spawner)
        .Field("npcPanelTemplate", &SimpleExternalPanelsSource::npcPanelTemplate)
        .Field("itemPanelTemplate", &SimpleExternalPanelsSource::itemPanelTemplate)
        .Field("locationChangePanelTemplate",
               &SimpleExternalPanelsSource::locationChangePanelTemplate)
        .Field("waterLocationPanelTemplate",
               &SimpleExternalPanelsSource::waterLocationPanelTemplate)
        .Field("potentialSpousePanelTemplate",
               &SimpleExternalPanelsSource::potentialSpousePanelTemplate)
        .Field("familyMemberPanelTemplate", &SimpleExternalPanelsSource::familyMemberPanelTemplate);
    // The recalculation interval has limits of its own, 0.05 to 60, which keep zero and negative
    // values out of range.
    r.Register<HoleEnterPanelsSource>("HoleEnterPanelsSource")
        .Field("holeEnterPanelTemplate", &HoleEnterPanelsSource::holeEnterPanelTemplate)
        .Field("spawner", &HoleEnterPanelsSource::spawner)
        .Field("recalcInterval", &HoleEnterPanelsSource::recalcInterval,
               eng::FieldLimits{0.05, 60});
}
