/*
 * Drives the schema dump with simulated key presses and checks the files it leaves in the
 * persistent data folder. The steps depend on their order: the dump object is created, F9 alone
 * must write nothing, then F9 with Ctrl and Shift held must write a single file, whose text is
 * searched for the module.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/input/input.hpp"
#include "engine/scene/application.hpp"
#include "engine/scene/game_object.hpp"
#include "game/save/manager/legacy_save_schema_dump.hpp"
#include "game/save/manager/test_man3.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

namespace fs = std::filesystem;

class LegacySaveSchemaDumpTest : public EngineTest {
  protected:
    int DumpFiles() const {
        int n = 0;
        // rfind with position 0 can match only at the very start, which makes this a prefix test.
        for (const auto& e : fs::directory_iterator(eng::Application::persistentDataPath()))
            n += e.path().filename().string().rfind("save_schema_", 0) == 0 ? 1 : 0;
        return n;
    }
};

TEST_F(LegacySaveSchemaDumpTest, OnePersistentObjectWritesEveryModuleOnTheKeys) {
    // The files are counted before any dump is written, and directory_iterator throws if the
    // folder does not exist.
    fs::create_directories(eng::Application::persistentDataPath());
    eng::GameObject* managers = eng::GameObject::Create("Managers");
    managers->AddComponent<TestMan3>();
    managers->SetActive(false);  // inactive modules are described too
    LegacySaveSchemaDump::Initialize();
    // The second call must not create another object, or one key press could write two files.
    LegacySaveSchemaDump::Initialize();
    EXPECT_EQ(eng::FindObjectsOfType<LegacySaveSchemaDump>().size(), 1u);
    Frames(1);

    eng::Input::SetKey(eng::KeyCode::F9, true);  // F9 alone does nothing
    Frames(1);
    eng::Input::SetKey(eng::KeyCode::F9, false);
    EXPECT_EQ(DumpFiles(), 0);

    // The modifiers go down a frame ahead, so they are already held when F9 is pressed.
    eng::Input::SetKey(eng::KeyCode::LeftControl, true);
    eng::Input::SetKey(eng::KeyCode::LeftShift, true);
    Frames(1);
    eng::Input::SetKey(eng::KeyCode::F9, true);
    Frames(1);
    Frames(1);  // held, not pressed again
    // ASSERT, because the search below needs exactly one matching file to open.
    ASSERT_EQ(DumpFiles(), 1);

    fs::path file;
    for (const auto& e : fs::directory_iterator(eng::Application::persistentDataPath()))
        if (e.path().filename().string().rfind("save_schema_", 0) == 0) file = e.path();
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("module: TestMan3\ngameObject: Managers\n"), std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find("field: ter\n"), std::string::npos);
}

}  // namespace
