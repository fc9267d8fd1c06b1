/*
 * Gives access to the saved-field schema of each module's data, one function per save data type.
 * Every function returns a const reference, so callers read a schema but cannot alter it through
 * the result. The data type is the template argument, which lets the compiler catch a schema
 * paired with another module's record.
 */
#pragma once

#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/json/save_module_schema.hpp"

// The declared saved fields of every saved module, under the module's class name.
namespace Tolmek::SaveSystem::Modules {

using Json::SaveModuleSchema;

const SaveModuleSchema<PlayerManagerSaveData>& PlayerManagerSaveSchema();
const SaveModuleSchema<HolesManagerSaveData>& HolesManagerSaveSchema();
const SaveModuleSchema<ItemsManagerSaveData>& ItemsManagerSaveSchema();
const SaveModuleSchema<SeasonManagerSaveData>& SeasonManagerSaveSchema();
const SaveModuleSchema<ServiceManagerSaveData>& ServiceManagerSaveSchema();
const SaveModuleSchema<FamilyManagerSaveData>& FamilyManagerSaveSchema();
const SaveModuleSchema<QuestManagerSaveData>& QuestManagerSaveSchema();
const SaveModuleSchema<SkinManagerSaveData>& SkinManagerSaveSchema();
const SaveModuleSchema<SettingsManagerSaveData>& SettingsManagerSaveSchema();
const SaveModuleSchema<AdManagerSaveData>& AdManagerSaveSchema();
const SaveModuleSchema<TestMan3SaveData>& TestMan3SaveSchema();

}  // namespace Tolmek::SaveSystem::Modules
