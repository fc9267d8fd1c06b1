/*
 * Turns the authored display rows into maps looked up by id, converts those rows to and from JSON,
 * and decides whether a world icon is near enough to the player. Awake builds the maps, so a later
 * change to the lists shows up only after another BuildInfos.
 */
#include "game/ui/ui_manager.hpp"

#include "engine/scene/transform.hpp"
#include "game/foundation/player_component_cache.hpp"

void UIManager::Awake() {
    BuildInfos();
}

void UIManager::BuildInfos() {
    npcUiInfos_.clear();
    itemUiInfos_.clear();
    for (const NpcUiInfo& r : npcUiInfoList)
        npcUiInfos_[r.id] = r;
    for (const ItemUiInfo& r : itemUiInfoList)
        itemUiInfos_[r.id] = r;
}

const UIManager::NpcUiInfo* UIManager::FindNpcUiInfo(AIType id) const {
    auto it = npcUiInfos_.find(id);
    // The pointer leads into the map itself, so it must not be kept across BuildInfos or a setter
    // that replaces the map.
    return it == npcUiInfos_.end() ? nullptr : &it->second;
}

const UIManager::ItemUiInfo* UIManager::FindItemUiInfo(ItemType id) const {
    auto it = itemUiInfos_.find(id);
    return it == itemUiInfos_.end() ? nullptr : &it->second;
}

bool UIManager::IsWorldIconInRange(eng::Vec3 position) {
    const float r = _worldIconRange.FinalValue();
    // A range of 0, the default, means no limit, and the answer is then true even without a
    // player.
    if (!(r > 0)) return true;
    if (!PlayerComponentCache::HasPlayer()) return false;
    std::optional<eng::Vec3> player;
    // An installed reader has the last word: if it returns no position, the icon is out of range
    // and the player object is not tried.
    if (PositionReader())
        player = PositionReader()();
    else if (eng::GameObject* go = PlayerComponentCache::ResolveCurrentPlayer())
        player = go->transform()->position();
    if (!player) return false;
    const eng::Vec3 d = position - *player;
    // Compares squares, which saves a root, and counts the edge as inside: with range 5 and an
    // offset of (3, 0, 4), 25 <= 25 holds.
    return d.x * d.x + d.y * d.y + d.z * d.z <= r * r;
}

void from_json(const eng::Json& j, UIManager::NpcUiInfo& r) {
    // A missing key falls back to id 0 and an empty sprite.
    r.id = static_cast<AIType>(j.value("id", 0));
    r.sprite = j.value("sprite", std::string());
}
void to_json(eng::Json& j, const UIManager::NpcUiInfo& r) {
    j = eng::Json{{"id", static_cast<int32_t>(r.id)}, {"sprite", r.sprite}};
}
void from_json(const eng::Json& j, UIManager::ItemUiInfo& r) {
    r.id = static_cast<UIManager::ItemType>(j.value("id", 0));
    r.sprite = j.value("sprite", std::string());
    r.locKey = Tolmek::LocaleString(j.value("locKey", std::string()));
    r.panelOffsetY = j.value("panelOffsetY", 0.0f);
}
void to_json(eng::Json& j, const UIManager::ItemUiInfo& r) {
    j = eng::Json{{"id", static_cast<int32_t>(r.id)},
                  {"sprite", r.sprite},
                  {"locKey", r.locKey.key},
                  {"panelOffsetY", r.panelOffsetY}};
}
