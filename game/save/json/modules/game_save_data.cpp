/*
 * Ties the ten module parts of a GameSaveData, and optionally a test part, to their schemas and
 * runs whole-document saves and loads over them. Bindings builds a fresh list on each call, and
 * BuildSaveRoot, BuildSaveText and Apply walk it, so its order decides the order of writing,
 * reading and results. The two Build functions differ in target: one fills a document in memory,
 * the other feeds a writer that returns text.
 */
#include "game/save/json/modules/game_save_data.hpp"

#include "game/save/json/save_document_writer.hpp"

namespace Tolmek::SaveSystem::Modules {

std::vector<std::unique_ptr<Json::ISaveModuleBinding>> GameSaveData::Bindings(bool withTestModule) {
    std::vector<std::unique_ptr<Json::ISaveModuleBinding>> bindings;
    // The bindings refer to members of this object, so the returned list must not outlive it.
    bindings.push_back(Json::BindSaveModule(PlayerManagerSaveSchema(), playerManager));
    bindings.push_back(Json::BindSaveModule(HolesManagerSaveSchema(), holesManager));
    bindings.push_back(Json::BindSaveModule(ItemsManagerSaveSchema(), itemsManager));
    bindings.push_back(Json::BindSaveModule(SeasonManagerSaveSchema(), seasonManager));
    bindings.push_back(Json::BindSaveModule(ServiceManagerSaveSchema(), serviceManager));
    bindings.push_back(Json::BindSaveModule(FamilyManagerSaveSchema(), familyManager));
    bindings.push_back(Json::BindSaveModule(QuestManagerSaveSchema(), questManager));
    bindings.push_back(Json::BindSaveModule(SkinManagerSaveSchema(), skinManager));
    bindings.push_back(Json::BindSaveModule(SettingsManagerSaveSchema(), settingsManager));
    bindings.push_back(Json::BindSaveModule(AdManagerSaveSchema(), adManager));
    // Appended last, so the first ten positions stay the same with or without the flag.
    if (withTestModule) bindings.push_back(Json::BindSaveModule(TestMan3SaveSchema(), testMan3));
    return bindings;
}

Json::SaveRoot GameSaveData::BuildSaveRoot(bool withTestModule) {
    Json::SaveRoot root(Json::SaveRoot::CurrentSaveVersion);
    for (const auto& binding : Bindings(withTestModule))
        binding->Write(root);
    return root;
}

std::string GameSaveData::BuildSaveText(const std::optional<std::string>& appVersion,
                                        Json::SaveFormatting formatting, bool withTestModule) {
    Json::SaveDocumentWriter writer(Json::SaveRoot::CurrentSaveVersion, appVersion, formatting);
    for (const auto& binding : Bindings(withTestModule))
        writer.WriteModule(*binding);
    return writer.Finish();
}

std::vector<Json::ModuleReadResult> GameSaveData::Apply(const Json::SaveRoot& root,
                                                        bool withTestModule) {
    std::vector<Json::ModuleReadResult> results;
    // Pushes one result per binding, so index 2 is the ItemsManager result.
    for (const auto& binding : Bindings(withTestModule))
        results.push_back(binding->Read(root));
    return results;
}

}  // namespace Tolmek::SaveSystem::Modules
