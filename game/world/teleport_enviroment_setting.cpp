/*
 * Follows the player's location and switches scenery, render settings and the carried item's
 * colour between two looks. Awake waits for the player if there is none yet; once the player is
 * there, the components to switch are cached and the look for the current location is applied.
 * After that, only a location change that crosses between the two sides goes through
 * OnPlayerTeleportHole.
 */
#include "game/world/teleport_enviroment_setting.hpp"

#include "engine/core/log.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "game/items/item.hpp"
#include "game/player/player_context.hpp"
#include "game/player/player_manager.hpp"

namespace {

template <class T>
void Collect(eng::GameObject* root, std::vector<eng::Ref<eng::Component>>& out) {
    // Components disabled at this moment are left out, so a later SetAll(true) cannot turn on
    // something that was meant to stay off.
    for (T* c : root->GetComponentsInChildren<T>(true))
        if (c->enabled()) out.emplace_back(c);
}

void SetAll(const std::vector<eng::Ref<eng::Component>>& components, bool enabled) {
    // The references are tested each time, since a cached component may have been destroyed since.
    for (const eng::Ref<eng::Component>& c : components)
        if (eng::Component* component = c.Get()) component->SetEnabled(enabled);
}

}  // namespace

void TeleportEnviromentSetting::Awake() {
    PlayerManager* player = PlayerContext::Manager();
    if (!player) return;
    // A player who appeared before this component woke is handled at once, as the spawn signal
    // would not come again for them.
    if (player->playerGO) {
        OnPlayerSpawned(player->playerGO.Get());
        return;
    }
    managerConnections_ +=
        player->PlayerSpawned.Connect([this](eng::GameObject* p) { OnPlayerSpawned(p); });
}

void TeleportEnviromentSetting::OnDestroy() {
    managerConnections_.Clear();
    pickedDestroyed_.Disconnect();
}

void TeleportEnviromentSetting::OnPlayerSpawned(eng::GameObject* player) {
    PlayerManager* manager = PlayerContext::Manager();
    if (!manager || !player) return;
    playerGO = player;
    // Drops the wait for PlayerSpawned, so the location handler is connected once.
    managerConnections_.Clear();
    managerConnections_ +=
        manager->LocationChanged.Connect([this](PlayerManager&, const LocationChangedArgs& a) {
            const bool toHole = IsHole(a.CurLocation);
            if (toHole != IsHole(a.PrevLocation)) OnPlayerTeleportHole(toHole);
        });
    // The lists must be filled before the first switch, which is applied whatever side the player
    // is on.
    CacheComponents();
    OnPlayerTeleportHole(IsHole(manager->CurLocation()));
}

bool TeleportEnviromentSetting::IsHole(LocationType location) const {
    // A location is underground when it shares no bit with the mask. With 17 (bits 16 and 1), a
    // location value of 16 leaves 16 and is outdoors, while 2 leaves 0 and is underground; a value
    // of 0 is underground too.
    return (static_cast<int>(location) & notHoleMask) == 0;
}

void TeleportEnviromentSetting::CacheUnder(eng::GameObject* root,
                                           std::vector<eng::Ref<eng::Component>>& out) {
    Collect<eng::render::PrimitiveRenderer>(root, out);
    Collect<eng::render::MeshRenderer>(root, out);
    Collect<eng::render::DirectionalLight>(root, out);
    Collect<eng::render::Terrain>(root, out);
}

void TeleportEnviromentSetting::CacheComponents() {
    // Emptied first, so that caching again does not list a component twice.
    holeVisualComponents.clear();
    outsideVisualComponents.clear();
    for (const eng::Ref<eng::GameObject>& root : holeObjects)
        if (root) CacheUnder(root.Get(), holeVisualComponents);
    eng::Scene* scene = gameObject()->scene();
    std::vector<eng::GameObject*> environments;
    if (scene)
        for (eng::GameObject* root : scene->GetRootGameObjects())
            if (root->GetName() == kEnvironmentRootName) environments.push_back(root);
    if (environments.size() != 1) {
        eng::Log::Error("В сцене '" + (scene ? scene->name() : std::string()) +
                        "' должен быть ровно один корневой объект Environment. Найдено: " +
                        std::to_string(environments.size()) + ".");
        // The hole's components are already cached here, so they still switch; only the outdoor
        // list stays empty.
        return;
    }
    CacheUnder(environments.front(), outsideVisualComponents);
}

void TeleportEnviromentSetting::OnPlayerTeleportHole(bool toHole) {
    underground_ = toHole;
    ApplyRenderSettings(toHole);
    SetAll(holeVisualComponents, toHole);
    SetAll(outsideVisualComponents, !toHole);
    RecolourCarriedItem(toHole);
}

void TeleportEnviromentSetting::ApplyRenderSettings(bool toHole) {
    auto* settings = GetComponent<eng::render::RenderSettings>();
    if (!settings) settings = eng::render::RenderSettings::Current();
    if (!settings) return;
    if (toHole)
        settings->skybox.reset();
    else
        settings->skybox = skyBoxMat;
    settings->fog = !toHole;
    settings->ambientSkyColor = toHole ? holeSkyColor : forestSkyColor;
    settings->ambientEquatorColor = toHole ? holeEquatorColor : forestEquatorColor;
    settings->ambientGroundColor = toHole ? holeGroundColor : forestGroundColor;
}

void TeleportEnviromentSetting::RecolourCarriedItem(bool toHole) {
    // The previous item's watch ends first, so at most one carried item is watched.
    pickedDestroyed_.Disconnect();
    Item* carried = nullptr;
    if (eng::GameObject* player = playerGO.Get())
        for (Item* item : player->GetComponentsInChildren<Item>())
            if (item->gameObject()->activeInHierarchy() && item != player->GetComponent<Item>()) {
                carried = item;
                break;
            }
    pickedItem = carried;
    if (!carried) return;
    SetItemColour(carried, toHole ? itemInsideMaterials : itemOutsideMaterials);
    // Outdoors the item already has its outdoor colour, so no watch is needed.
    if (!toHole) return;
    pickedDestroyed_ = carried->DestroyEvent.Connect([this](Item* item) {
        SetItemColour(item, itemOutsideMaterials);
        pickedDestroyed_.Disconnect();
    });
}

void TeleportEnviromentSetting::SetItemColour(Item* item,
                                              const std::vector<ItemMaterial>& materials) {
    auto* renderer = dynamic_cast<eng::render::PrimitiveRenderer*>(item->Rend());
    if (!renderer) return;
    // The first entry of the item's kind wins, and a kind without an entry keeps its present
    // colour.
    for (const ItemMaterial& m : materials)
        if (m.type == item->Type()) {
            renderer->material.color = m.mat;
            return;
        }
}
