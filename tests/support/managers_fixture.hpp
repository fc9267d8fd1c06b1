/*
 * Builds the object tree from which tests resolve their managers: a "Managers" root with one named
 * child per manager, each carrying that manager's component. Callers can leave managers out by id,
 * and pass the returned root on to Managers::ResolveManagers themselves.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/scene/component_registry.hpp"
#include "engine/scene/game_object.hpp"
#include "game/creatures/npc_manager.hpp"
#include "game/family/family_manager.hpp"
#include "game/foundation/managers.hpp"
#include "game/player/player_manager.hpp"
#include "game/progression/quest_manager.hpp"
#include "game/progression/skin_manager.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/save/manager/service_manager.hpp"
#include "game/services/ad_manager.hpp"
#include "game/services/cheat_manager.hpp"
#include "game/services/debug_manager.hpp"
#include "game/services/settings_manager.hpp"
#include "game/ui/ui_manager.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/items_manager.hpp"
#include "game/world/season_manager.hpp"

namespace testing_support {

// Builds a managers object with one child per manager, leaving out the managers named in `skip`.
inline eng::GameObject* BuildManagersObject(const std::vector<ManagerId>& skip = {}) {
    eng::GameObject* m = eng::GameObject::Create("Managers");
    // An empty `skip` keeps every manager, and a repeated id in it changes nothing.
    auto want = [&](ManagerId id) {
        for (ManagerId s : skip)
            if (s == id) return false;
        return true;
    };
    // The tag is a null pointer that is never dereferenced; only its type matters, as it tells the
    // generic lambda which component to add.
    auto add = [&](ManagerId id, auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        // Returns before Create, so a skipped manager leaves no empty child behind.
        if (!want(id)) return;
        eng::GameObject::Create(ManagerTypeName(id), m->transform())->AddComponent<T>();
    };
    // Each id must be paired with its own class, since the child is named from the id while the
    // component comes from the tag, and nothing here compares the two. A new manager needs its own
    // line to appear in tests.
    add(ManagerId::Save, static_cast<SaveManager*>(nullptr));
    add(ManagerId::Player, static_cast<PlayerManager*>(nullptr));
    add(ManagerId::Items, static_cast<ItemsManager*>(nullptr));
    add(ManagerId::Holes, static_cast<HolesManager*>(nullptr));
    add(ManagerId::Family, static_cast<FamilyManager*>(nullptr));
    add(ManagerId::Season, static_cast<SeasonManager*>(nullptr));
    add(ManagerId::Quest, static_cast<QuestManager*>(nullptr));
    add(ManagerId::Settings, static_cast<SettingsManager*>(nullptr));
    add(ManagerId::Ad, static_cast<AdManager*>(nullptr));
    add(ManagerId::Skin, static_cast<SkinManager*>(nullptr));
    add(ManagerId::Service, static_cast<ServiceManager*>(nullptr));
    add(ManagerId::Npc, static_cast<NpcManager*>(nullptr));
    add(ManagerId::Debug, static_cast<DebugManager*>(nullptr));
    add(ManagerId::Cheat, static_cast<CheatManager*>(nullptr));
    add(ManagerId::UI, static_cast<UIManager*>(nullptr));
    return m;
}

}  // namespace testing_support
