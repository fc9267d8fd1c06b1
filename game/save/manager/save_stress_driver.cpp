/*
 * Saves the game at a steady pace from the frame loop. A scripted action creates an object
 * carrying the driver, whose Update does nothing until both managers are registered and the save
 * manager is ready. The loaded counter is logged before the first raise, so it shows what the load
 * delivered.
 */
#include "game/save/manager/save_stress_driver.hpp"

#include <algorithm>
#include <string>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/game_object.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/save/manager/service_manager.hpp"

void SaveStressDriver::Update() {
    if (!ManagerSingleton<SaveManager>::IsRegistered() ||
        !ManagerSingleton<ServiceManager>::IsRegistered())
        return;
    SaveManager* save = Managers::save();
    ServiceManager* service = Managers::service();
    if (!save->IsReady()) return;
    if (!hasLoggedLoad) {
        hasLoggedLoad = true;
        eng::Log::Info(kLoadedCounter + std::to_string(service->storageResBrought));
    }
    // The countdown starts at 0, so the first ready frame saves; with `every` at 5, each fifth
    // frame after it does too. Zero or less counts as 1.
    if (--framesUntilSave > 0) return;
    framesUntilSave = std::max(1, every);
    service->storageResBrought += 1;
    save->SaveMain(false, false);
    eng::Log::Info(kSavedCounter + std::to_string(service->storageResBrought));
}

void RegisterSaveDeveloperActions() {
    eng::ScriptedInput::RegisterAction(SaveStressDriver::kActionName, [](const eng::Json& action) {
        eng::GameObject* go = eng::GameObject::Create("SaveStressDriver");
        auto* driver = go->AddComponent<SaveStressDriver>();
        driver->every = action.value(SaveStressDriver::kActionName, 5);
    });
    RegisterCloudDeveloperActions();
}
