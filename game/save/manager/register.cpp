/*
 * Registers the session's components with the engine's component registry under string names, some
 * with fields bound through member pointers.
 */
#include "game/save/manager/register.hpp"

#include "engine/scene/component_registry.hpp"
#include "game/save/manager/legacy_save_schema_dump.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/save/manager/save_stress_driver.hpp"
#include "game/save/manager/scene_transition_coordinator.hpp"
#include "game/save/manager/service_manager.hpp"
#include "game/save/manager/test_man3.hpp"

void RegisterSessionCoreComponents() {
    auto& r = eng::ComponentRegistry::Get();
    // The strings are separate from the C++ names: renaming a member makes the compiler complain
    // about the pointer but leaves the registered text unchanged. A member not listed here is not
    // registered as a field.
    r.Register<SaveManager>("SaveManager")
        .Field("clearSave", &SaveManager::clearSave)
        .Field("_saveOnLevelUp", &SaveManager::_saveOnLevelUp);
    r.Register<ServiceManager>("ServiceManager")
        .Field("maxHouseEnterIUCCount", &ServiceManager::maxHouseEnterIUCCount)
        .Field("maxForestHoleArrowsCount", &ServiceManager::maxForestHoleArrowsCount);
    r.Register<SceneTransitionCoordinator>("SceneTransitionCoordinator");
    r.Register<TestMan3>("TestMan3");
    r.Register<LegacySaveSchemaDump>("LegacySaveSchemaDump");
    r.Register<SaveStressDriver>("SaveStressDriver").Field("every", &SaveStressDriver::every);
}
