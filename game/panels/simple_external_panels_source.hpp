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
class NpcPanel;

// Registers the world's creatures and items with the panel spawner, each with its kind's
// template: every creature and item of the loaded scenes at set-up (with an immediate update
// for those active in the hierarchy), then each one as it spawns, unregistering it as it
// despawns. A template is an authored object holding the kind's panel (built from a layout);
// one that holds no panel of its kind is logged once at set-up, naming the file and the field.
// Without a spawner or a kind's template that kind gets no panels.
class SimpleExternalPanelsSource : public eng::Component, public IInitializableUI {
  public:
    // Authored.
    eng::Ref<ExternalPanelSpawner> spawner;
    eng::Ref<eng::GameObject> npcPanelTemplate;
    eng::Ref<eng::GameObject> itemPanelTemplate;

    static constexpr const char* kNoPanel = "SimpleExternalPanelsSource: the template of field '";

    void OnInitializeUI() override;
    void OnDestroy() override;

    void SyncCreatures();
    void SyncItems();

    NpcPanel* NpcTemplate() const { return npc_.Get(); }
    ItemPanel* ItemTemplate() const { return item_.Get(); }

  private:
    void Register(eng::Component* target, ExternalPanel* templ, bool immediate);
    void Unregister(eng::Component* target);
    eng::Ref<NpcPanel> npc_;
    eng::Ref<ItemPanel> item_;
    bool initialized_ = false;
    eng::ConnectionList connections_;
};
