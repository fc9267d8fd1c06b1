#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/save/json/modules/module_save_schemas.hpp"
#include "game/save/json/save_root.hpp"

namespace Tolmek::SaveSystem::Modules {

// The saved data of every module of the game together, bound to its schemas in the order of the
// modules in a written document. Used where the whole document is built or applied at once
// (tools, tests, benchmarks); the game's modules each embed their own part.
struct GameSaveData {
    PlayerManagerSaveData playerManager;
    HolesManagerSaveData holesManager;
    ItemsManagerSaveData itemsManager;
    SeasonManagerSaveData seasonManager;
    ServiceManagerSaveData serviceManager;
    FamilyManagerSaveData familyManager;
    QuestManagerSaveData questManager;
    SkinManagerSaveData skinManager;
    SettingsManagerSaveData settingsManager;
    AdManagerSaveData adManager;

    // Bindings to this object's parts; `withTestModule` adds the developer test module.
    std::vector<std::unique_ptr<Json::ISaveModuleBinding>> Bindings(bool withTestModule = false);

    TestMan3SaveData testMan3;

    // A current-version document with every module written, in order.
    Json::SaveRoot BuildSaveRoot(bool withTestModule = false);
    // The same document's text written straight from the modules, with `appVersion`.
    std::string BuildSaveText(const std::optional<std::string>& appVersion,
                              Json::SaveFormatting formatting = Json::SaveFormatting::Indented,
                              bool withTestModule = false);
    // Applies every module found in the document; the results in module order.
    std::vector<Json::ModuleReadResult> Apply(const Json::SaveRoot& root,
                                              bool withTestModule = false);
};

}  // namespace Tolmek::SaveSystem::Modules
