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
class ItemPanel;
class LocationChangePanel;
class SceneChangeTrigger;
class WaterLocationPanel;
class NpcPanel;

// Registers the world's creatures, items, scene-change trigger and water places with the panel
// spawner, each with its kind's template: every creature and item of the loaded scenes at set-up
// (with an immediate update for those active in the hierarchy), then each one as it spawns,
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
    bool initialized_ = false;
    eng::ConnectionList connections_;
};
