/*
 * Writes the spawner's state as JSON for the state snapshot. Registration hands StateDump a
 * callback that builds the section when called, so the values are those of that moment. Registered
 * targets and active panels go into separate lists, because a target can be registered without
 * having a panel.
 */
#include "game/panels/world_panels_dump.hpp"

#include "engine/scene/game_object.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/panels/external_panel_spawner.hpp"

namespace {
constexpr const char* kSection = "worldPanels";

// A missing component becomes JSON null, which keeps it distinct from an object whose name is
// empty.
eng::Json NameOf(const eng::Component* c) {
    return c ? eng::Json(c->gameObject()->GetName()) : eng::Json();
}

eng::Json Section(const ExternalPanelSpawner& spawner) {
    eng::Json targets = eng::Json::array();
    for (const ExternalPanelSpawner::ObservedTarget* o : spawner.ObservedTargets()) {
        const ExternalPanel* templ = o->runtimeData->templatePanel.Get();
        targets.push_back({{"target", NameOf(o->target.Get())},
                           {"kind", templ ? eng::Json(templ->TypeName()) : eng::Json()},
                           {"registration", o->registrationIndex},
                           {"hasPanel", o->panelInstance != nullptr}});
    }
    eng::Json shown = eng::Json::array();
    for (const ExternalPanelSpawner::PanelInstance* p : spawner.ActivePanels()) {
        ExternalPanel* panel = p->externalPanel.Get();
        // An active entry whose panel object is gone is left out, so this list can be shorter than
        // ActivePanels().
        if (!panel) continue;
        const eng::Vec2 at = panel->Position();
        shown.push_back({{"kind", panel->TypeName()},
                         {"target", NameOf(panel->ExternalTarget())},
                         {"face", panel->Face()},
                         {"content", panel->Describe()},
                         {"alpha", panel->CurAlpha()},
                         {"scale", panel->Scale()},
                         {"shown", panel->TargetActiveState},
                         {"visible", panel->IsVisible()},
                         {"screen", eng::Json::array({at.x, at.y})}});
    }
    return eng::Json{{"registered", spawner.ObservedCount()},
                     {"rays", ExternalPanel::RaycastCount()},
                     {"targets", targets},
                     {"panels", shown}};
}
}  // namespace

void RegisterWorldPanelsDump(ExternalPanelSpawner& spawner) {
    // The callback holds the spawner by reference, so it must be unregistered before the spawner
    // is destroyed. Unregistering passes the same section name and spawner address.
    StateDump::Register(
        kSection, [&spawner] { return Section(spawner); }, &spawner);
}

void UnregisterWorldPanelsDump(ExternalPanelSpawner& spawner) {
    StateDump::Unregister(kSection, &spawner);
}
