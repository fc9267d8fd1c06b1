/*
 * Keeps the panel spawner's targets in step with the world. Set-up finds each kind's template,
 * connects to the spawn signals, then sweeps the objects that already exist. From then on the
 * signals drive Register and Unregister, and completed scene changes repeat the trigger and water
 * sweeps. Family connections live in a separate list because they are renewed with each player,
 * while the others last until this component is destroyed.
 */
#include "game/panels/simple_external_panels_source.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/family/family_followers.hpp"
#include "game/family/family_spawner.hpp"
#include "game/family/potential_spouse.hpp"
#include "game/family/wife_spawner.hpp"
#include "game/items/item.hpp"
#include "game/panels/external_panel_spawner.hpp"
#include "game/panels/family_panels.hpp"
#include "game/panels/item_panel.hpp"
#include "game/panels/npc_panel.hpp"
#include "game/panels/place_panels.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/teleport.hpp"
#include "game/save/manager/scene_transition_coordinator.hpp"

namespace {
// The panel of kind P that `holder` carries (itself or below it, inactive included); logs when
// an authored holder has none.
template <class P>
P* TemplateOf(eng::GameObject* holder, const char* field, const char* kind) {
    // An unset field is not logged: it simply leaves that kind without panels.
    if (!holder) return nullptr;
    // Passing true also searches inactive objects, so a template can be kept switched off in the
    // scene.
    if (P* p = holder->GetComponentInChildren<P>(true)) return p;
    eng::Log::Error(eng::SceneLoader::Where(holder) + ": " + SimpleExternalPanelsSource::kNoPanel +
                    field + "' holds no " + kind);
    return nullptr;
}
}  // namespace

void SimpleExternalPanelsSource::OnInitializeUI() {
    // A second run would connect every handler again and register each spawn twice.
    if (initialized_) return;
    initialized_ = true;
    // Templates are found before the signals are connected and the sweeps run, because both skip a
    // kind whose template is null.
    npc_ = TemplateOf<NpcPanel>(npcPanelTemplate.Get(), "npcPanelTemplate", "NpcPanel");
    item_ = TemplateOf<ItemPanel>(itemPanelTemplate.Get(), "itemPanelTemplate", "ItemPanel");
    locationChange_ = TemplateOf<LocationChangePanel>(
        locationChangePanelTemplate.Get(), "locationChangePanelTemplate", "LocationChangePanel");
    water_ = TemplateOf<WaterLocationPanel>(waterLocationPanelTemplate.Get(),
                                            "waterLocationPanelTemplate", "WaterLocationPanel");
    spouse_ = TemplateOf<PotentialSpousePanel>(
        potentialSpousePanelTemplate.Get(), "potentialSpousePanelTemplate", "PotentialSpousePanel");
    familyMember_ = TemplateOf<FamilyMemberPanel>(familyMemberPanelTemplate.Get(),
                                                  "familyMemberPanelTemplate", "FamilyMemberPanel");
    connections_ += WifeSpawner::PotentialSpousesSpawnStateChanged().Connect(
        [this](WifeSpawner&) { SyncPotentialSpouses(); });
    if (ManagerSingleton<PlayerManager>::IsRegistered()) {
        PlayerManager* pm = ManagerSingleton<PlayerManager>::Instance();
        // The family is followed per player: a spawn renews the family connections and the
        // player's destruction drops them.
        connections_ += pm->PlayerSpawned.Connect([this](eng::GameObject*) { SubscribeFamily(); });
        connections_ += pm->PlayerDestroyEvent.Connect(
            [this](eng::GameObject*) { familyConnections_.Clear(); });
    }
    // The trigger and the water places have no spawn signal connected here, so they are looked up
    // again after each scene change.
    if (SceneTransitionCoordinator* c = SceneTransitionCoordinator::Instance())
        connections_ += c->SceneChangeCompleted.Connect([this] {
            SyncSceneChangeTrigger();
            SyncWaterPlaces();
        });
    connections_ += AIBrain::SpawnStateChanged().Connect(
        [this](AIBrain& brain, const AIBrain::SpawnStateChangedArgs& a) {
            if (!npc_) return;
            if (a.IsSpawned)
                Register(&brain, npc_.Get(), true);
            else
                Unregister(&brain);
        });
    connections_ +=
        Item::SpawnStateChanged().Connect([this](Item* item, const Item::SpawnStateChangedArgs& a) {
            if (!item_ || !item) return;
            if (a.IsSpawned)
                Register(item, item_.Get(), true);
            else
                Unregister(item);
        });
    // The signals report only later changes, so these sweeps pick up whatever was spawned before
    // the connections were made.
    SyncPotentialSpouses();
    SyncCreatures();
    SyncItems();
    SyncSceneChangeTrigger();
    SyncWaterPlaces();
}

// The handlers capture this component, so their connections must go before it does. Of the
// targets, only the scene-change trigger is unregistered here.
void SimpleExternalPanelsSource::OnDestroy() {
    connections_.Clear();
    familyConnections_.Clear();
    if (SceneChangeTrigger* t = registeredSceneChangeTrigger_.Get()) Unregister(t);
}

void SimpleExternalPanelsSource::Register(eng::Component* target, ExternalPanel* templ,
                                          bool immediate) {
    if (!spawner || !templ) return;
    // The target must be registered before the immediate update, which looks to the spawner for
    // that same target.
    spawner->RegisterTarget(target, templ);
    if (immediate) spawner->UpdateTargetImmediately(target);
}

void SimpleExternalPanelsSource::Unregister(eng::Component* target) {
    if (spawner) spawner->UnregisterTarget(target);
}

void SimpleExternalPanelsSource::SyncCreatures() {
    if (!npc_) return;
    // Inactive creatures are unregistered rather than skipped, so calling this again also corrects
    // targets registered earlier.
    for (AIBrain* brain : AIBrain::All()) {
        if (brain->gameObject()->activeInHierarchy())
            Register(brain, npc_.Get(), true);
        else
            Unregister(brain);
    }
}

void SimpleExternalPanelsSource::SyncItems() {
    if (!item_) return;
    // The search includes inactive items; without them the unregister branch would have nothing to
    // act on.
    for (Item* item : eng::FindObjectsOfType<Item>(true)) {
        if (item->gameObject()->activeInHierarchy())
            Register(item, item_.Get(), true);
        else
            Unregister(item);
    }
}

void SimpleExternalPanelsSource::SyncSceneChangeTrigger() {
    SceneChangeTrigger* trigger = eng::FindObjectOfType<SceneChangeTrigger>(true);
    // A trigger of the scene that went is already forgotten by the spawner.
    if (registeredSceneChangeTrigger_.Get() == trigger && trigger && spawner &&
        spawner->IsRegistered(trigger))
        return;
    if (SceneChangeTrigger* old = registeredSceneChangeTrigger_.Get()) Unregister(old);
    // Recorded even without a template or spawner, and set to null when the scenes hold no
    // trigger.
    registeredSceneChangeTrigger_ = trigger;
    if (trigger && locationChange_) Register(trigger, locationChange_.Get(), true);
}

void SimpleExternalPanelsSource::SyncWaterPlaces() {
    if (!water_ || !spawner) return;
    // Inactive places are registered too, since WaterLocationPanel checks the hierarchy state
    // itself. They get no immediate update.
    for (WaterLocationTarget* w : eng::FindObjectsOfType<WaterLocationTarget>(true))
        Register(w, water_.Get(), false);
}

void SimpleExternalPanelsSource::SyncPotentialSpouses() {
    WifeSpawner* wives = WifeSpawner::Instance();
    if (!spouse_ || !wives) return;
    for (PotentialSpouse* candidate : wives->PotentialSpouses()) {
        // One flag covers all candidates, so they are registered or unregistered together.
        if (wives->ArePotentialSpousesActive())
            Register(candidate, spouse_.Get(), true);
        else
            Unregister(candidate);
    }
}

void SimpleExternalPanelsSource::SubscribeFamily() {
    // Dropping the old connections first keeps a respawned player from leaving two handlers on the
    // same signal.
    familyConnections_.Clear();
    FamilySpawner* family = FamilySpawner::Instance();
    if (!family) return;
    // The connections below keep copies of these lambdas after this function returns, so they
    // capture only the component and no locals.
    const auto add = [this](FamilyFollower* f) {
        if (familyMember_ && f) Register(f, familyMember_.Get(), true);
    };
    const auto remove = [this](FamilyFollower* f) {
        if (f) Unregister(f);
    };
    familyConnections_ += family->WifeSpawned.Connect([add](WifeFollower* w) { add(w); });
    familyConnections_ += family->WifeDespawned.Connect([remove](WifeFollower* w) { remove(w); });
    familyConnections_ += family->ChildSpawned.Connect([add](int, ChildFollower* c) { add(c); });
    familyConnections_ +=
        family->ChildDespawned.Connect([remove](int, ChildFollower* c) { remove(c); });
}
