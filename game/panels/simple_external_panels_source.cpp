#include "game/panels/simple_external_panels_source.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/items/item.hpp"
#include "game/panels/external_panel_spawner.hpp"
#include "game/panels/item_panel.hpp"
#include "game/panels/npc_panel.hpp"

namespace {
// The panel of kind P that `holder` carries (itself or below it, inactive included); logs when
// an authored holder has none.
template <class P>
P* TemplateOf(eng::GameObject* holder, const char* field, const char* kind) {
    if (!holder) return nullptr;
    if (P* p = holder->GetComponentInChildren<P>(true)) return p;
    eng::Log::Error(eng::SceneLoader::Where(holder) + ": " + SimpleExternalPanelsSource::kNoPanel +
                    field + "' holds no " + kind);
    return nullptr;
}
}  // namespace

void SimpleExternalPanelsSource::OnInitializeUI() {
    if (initialized_) return;
    initialized_ = true;
    npc_ = TemplateOf<NpcPanel>(npcPanelTemplate.Get(), "npcPanelTemplate", "NpcPanel");
    item_ = TemplateOf<ItemPanel>(itemPanelTemplate.Get(), "itemPanelTemplate", "ItemPanel");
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
    SyncCreatures();
    SyncItems();
}

void SimpleExternalPanelsSource::OnDestroy() {
    connections_.Clear();
}

void SimpleExternalPanelsSource::Register(eng::Component* target, ExternalPanel* templ,
                                          bool immediate) {
    if (!spawner || !templ) return;
    spawner->RegisterTarget(target, templ);
    if (immediate) spawner->UpdateTargetImmediately(target);
}

void SimpleExternalPanelsSource::Unregister(eng::Component* target) {
    if (spawner) spawner->UnregisterTarget(target);
}

void SimpleExternalPanelsSource::SyncCreatures() {
    if (!npc_) return;
    for (AIBrain* brain : AIBrain::All()) {
        if (brain->gameObject()->activeInHierarchy())
            Register(brain, npc_.Get(), true);
        else
            Unregister(brain);
    }
}

void SimpleExternalPanelsSource::SyncItems() {
    if (!item_) return;
    for (Item* item : eng::FindObjectsOfType<Item>(true)) {
        if (item->gameObject()->activeInHierarchy())
            Register(item, item_.Get(), true);
        else
            Unregister(item);
    }
}
