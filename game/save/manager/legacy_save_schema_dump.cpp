/*
 * Collects the saveable components of the loaded scenes and passes them to SaveSchemaDump as
 * modules. Initialize makes the object that carries the component, its Update watches the keys,
 * and Dump does the work. Dump is static and uses no component state, so it can also be called
 * without Initialize.
 */
#include "game/save/manager/legacy_save_schema_dump.hpp"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/scene/application.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "game/save/json/schema_dump/save_schema_dump.hpp"
#include "game/save/manager/saveable.hpp"

namespace {

using Tolmek::SaveSystem::Json::SaveSchemaDump;

constexpr const char* kProductName = "Brambleton";
constexpr const char* kEngineName = "Brambleton engine ";

// A function-local static is built on first use, so it doesn't depend on the order in which
// globals are initialised.
eng::Ref<LegacySaveSchemaDump>& Existing() {
    static eng::Ref<LegacySaveSchemaDump> existing;
    return existing;
}

std::vector<SaveSchemaDump::Module> SavedModules() {
    std::vector<SaveSchemaDump::Module> modules;
    for (eng::Component* c : eng::FindObjectsOfType<eng::Component>(true)) {
        // Searches by the component base and then asks each object for ISaveable, so components of
        // unrelated classes can take part; the others are skipped.
        auto* saveable = dynamic_cast<ISaveable*>(c);
        if (!saveable) continue;
        const auto& binding = saveable->SaveBinding();
        modules.push_back({binding.ModuleName(), c->GetName(), binding.DescribeFields()});
    }
    return modules;
}

}  // namespace

void LegacySaveSchemaDump::Initialize() {
    if (Existing().Get()) return;
    eng::GameObject* go = eng::GameObject::Create(kObjectName);
    eng::DontDestroyOnLoad(go);
    Existing() = go->AddComponent<LegacySaveSchemaDump>();
}

void LegacySaveSchemaDump::Update() {
    using eng::Input;
    using eng::KeyCode;
    // The modifiers are tested as held and F9 as newly pressed, so holding all three keys gives
    // one dump, not one per frame.
    if (Input::GetKey(KeyCode::LeftControl) && Input::GetKey(KeyCode::LeftShift) &&
        Input::GetKeyDown(KeyCode::F9))
        Dump();
}

std::optional<std::filesystem::path> LegacySaveSchemaDump::Dump() {
    // Read once, so the "time:" line and the file name describe the same moment.
    const auto now = std::chrono::system_clock::now();
    const SaveSchemaDump::Header header{now, kProductName,
                                        std::string(kEngineName) + eng::Application::version(),
                                        eng::Application::persistentDataPath()};
    const std::string text = SaveSchemaDump::BuildText(header, SavedModules());
    return SaveSchemaDump::WriteToFolder(eng::Application::persistentDataPath(), now, text);
}
