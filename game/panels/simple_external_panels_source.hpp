#pragma once

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/ui/window.hpp"

namespace eng {
class GameObject;
}
class ExternalPanel;
class ExternalPanelSpawner;
class FamilyMemberPanel;
class ItemPanel;
class PotentialSpousePanel;
class LocationChangePanel;
class SceneChangeTrigger;
class WaterLocationPanel;
class NpcPanel;

// Registers the world's creatures, items, scene-change trigger, water places, candidate spouses
// and family members with the panel spawner, each with its kind's template: the candidates
// while the wife spawner has them out, the spouse and the children as the family spawner of the
// spawned player brings them and takes them away; every creature and item of the loaded scenes at
// set-up (with an immediate update for those active in the hierarchy), then each one as it spawns,
// unregistering it as it despawns; the first scene-change trigger and every water place at set-up
// and after each completed scene change. A template is an authored object holding the kind's panel
// (built from a layout); one that holds no panel of its kind is logged once at set-up, naming the
// file and the field. Without a spawner or a kind's template that kind gets no panels.
class SimpleExternalPanelsSource : public eng::Component, public IInitializableUI {
  public:
    // Authored.
    eng::Ref<ExternalPanelSpawner> spawner;
    eng::Ref<eng::GameObject> npcPanelTemplate;
    eng::Ref<eng::GameObject> itemPanelTemplate;
    eng::Ref<eng::GameObject> locationChangePanelTemplate;
    eng::Ref<eng::GameObject> waterLocationPanelTemplate;
    eng::Ref<eng::GameObject> potentialSpousePanelTemplate;
    eng::Ref<eng::GameObject> familyMemberPanelTemplate;

    static constexpr const char* kNoPanel = "SimpleExternalPanelsSource: the template of field '";

    void OnInitializeUI() override;
    void OnDestroy() override;
    SceneChangeTrigger* RegisteredSceneChangeTrigger() const {
        return registeredSceneChangeTrigger_.Get();
    }

    void SyncCreatures();
    void SyncItems();
    void SyncSceneChangeTrigger();
    void SyncWaterPlaces();
    void SyncPotentialSpouses();

    NpcPanel* NpcTemplate() const { return npc_.Get(); }
    ItemPanel* ItemTemplate() const { return item_.Get(); }

  private:
    void Register(eng::Component* target, ExternalPanel* templ, bool immediate);
    void Unregister(eng::Component* target);
    eng::Ref<NpcPanel> npc_;
    eng::Ref<ItemPanel> item_;
    eng::Ref<LocationChangePanel> locationChange_;
    eng::Ref<WaterLocationPanel> water_;
    eng::Ref<SceneChangeTrigger> registeredSceneChangeTrigger_;
    eng::Ref<PotentialSpousePanel> spouse_;
    eng::Ref<FamilyMemberPanel> familyMember_;
    eng::ConnectionList familyConnections_;
    void SubscribeFamily();
    bool initialized_ = false;
    eng::ConnectionList connections_;
};
