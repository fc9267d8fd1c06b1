/*
 * Gives the module its schema and logs the loaded record as one line; a failed load logs nothing,
 * and s1 may be absent.
 */
#include "game/save/manager/test_man3.hpp"

#include "engine/core/log.hpp"
#include "game/save/json/modules/module_save_schemas.hpp"
#include "game/save/json/save_json_value.hpp"

TestMan3::TestMan3() : SaveableModule(Tolmek::SaveSystem::Modules::TestMan3SaveSchema()) {}

void TestMan3::OnSaveLoaded(bool success) {
    if (!success) return;
    eng::Log::Info(Tolmek::SaveSystem::Json::ShortestFloatText(ter.f1) + " " +
                   std::to_string(ter.i1) + " " + ter.s1.value_or(""));
}
