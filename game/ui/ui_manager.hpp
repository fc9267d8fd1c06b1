#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/field_traits.hpp"
#include "game/foundation/ai_type.hpp"
#include "game/foundation/locale_string.hpp"
#include "game/foundation/managers.hpp"
#include "game/foundation/mod_char.hpp"
#include "game/kinds/domain_kinds.hpp"

// The interface manager (no accessor; reached through its manager singleton): the interface's
// display data per creature and item type, the ready-to-build signal, the combat alpha of world
// panels and the world-icon range. Types without a row have no entry.
class UIManager : public ManagerSingleton<UIManager> {
  public:
    using ItemType = ::ItemType;

    struct NpcUiInfo {
        AIType id = AIType::None;
        std::string sprite;
    };
    struct ItemUiInfo {
        ItemType id = ItemType::None;
        std::string sprite;
        Tolmek::LocaleString locKey;
        float panelOffsetY = 0;
    };
    // Reads the player's position for the range test; the player subsystem installs the reader
    // of its movement component. Without one the player object's own position is used.
    using PlayerPositionReader = std::function<std::optional<eng::Vec3>()>;

    float fightAlphaMultiplier = 0.5f;
    std::string buildReadyButton;
    std::vector<NpcUiInfo> npcUiInfoList;
    std::vector<ItemUiInfo> itemUiInfoList;
    ModChar _worldIconRange{0.0f};

    void CollectModChars(std::vector<std::pair<std::string, ModChar*>>& out) override {
        out.emplace_back("_worldIconRange", &_worldIconRange);
    }
    void Awake() override;

    std::map<AIType, NpcUiInfo>& NpcUiInfos() { return npcUiInfos_; }
    std::map<ItemType, ItemUiInfo>& ItemUiInfos() { return itemUiInfos_; }
    void SetNpcUiInfos(std::map<AIType, NpcUiInfo> m) { npcUiInfos_ = std::move(m); }
    void SetItemUiInfos(std::map<ItemType, ItemUiInfo> m) { itemUiInfos_ = std::move(m); }
    const NpcUiInfo* FindNpcUiInfo(AIType id) const;
    const ItemUiInfo* FindItemUiInfo(ItemType id) const;
    const std::string& BuildReadyButton() const { return buildReadyButton; }
    ModChar& WorldIconRange() { return _worldIconRange; }

    // True when no range applies, else when a player exists within the range of `position`.
    bool IsWorldIconInRange(eng::Vec3 position);
    // Builds both maps from the authored lists; a later row replaces an earlier one of its id.
    void BuildInfos();

    static void SetPlayerPositionReader(PlayerPositionReader reader) {
        PositionReader() = std::move(reader);
    }

  private:
    static PlayerPositionReader& PositionReader() {
        static PlayerPositionReader r;
        return r;
    }
    std::map<AIType, NpcUiInfo> npcUiInfos_;
    std::map<ItemType, ItemUiInfo> itemUiInfos_;
};

void from_json(const eng::Json& j, UIManager::NpcUiInfo& r);
void to_json(eng::Json& j, const UIManager::NpcUiInfo& r);
void from_json(const eng::Json& j, UIManager::ItemUiInfo& r);
void to_json(eng::Json& j, const UIManager::ItemUiInfo& r);
