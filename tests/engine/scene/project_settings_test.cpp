/*
 * Feeds project.json texts to LoadProjectSettings and checks what it returns, what it leaves in
 * the shared Time and Layers state, and what it logs. The tests write their content files first,
 * then open a LogCapture, then load, since the capture has to be listening when the errors are
 * raised. A refused value makes the load return false but leaves the earlier or built-in setting
 * in force.
 */
#include "engine/scene/project_settings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene/game_object.hpp"
#include "engine/scene/layers.hpp"
#include "engine/scene/scene.hpp"
#include "engine/time/time.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

// A content folder of the test's own, written file by file.
class ProjectSettingsTest : public EngineTest {
  protected:
    std::string ContentRoot() const override { return (dataDir_ / "content").string(); }
    // Layer names are static state, so a name such as "Terrain" on layer 8 would otherwise carry
    // over into the next test.
    void TearDown() override {
        Layers::ResetToDefaults();
        EngineTest::TearDown();
    }
    void Write(const std::string& relative, const std::string& text) {
        // The folders come first because an ofstream does not create them. The stream is a
        // temporary, so the text is flushed and closed before the caller goes on to load it.
        const auto path = dataDir_ / "content" / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
};

TEST_F(ProjectSettingsTest, AFixedStepOutsideItsRangeIsNamedAndTheStepKept) {
    struct Case {
        const char* value;
        bool taken;
    } cases[] = {{"0", false},        {"-1", false},  {"1e-12", false}, {"1e308", false},
                 {"\"fast\"", false}, {"0.5", false}, {"0.01", true},   {"0.1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // 0.02 is none of the values tried, so reading it back after a refusal proves that the
        // step was left alone.
        Time::SetFixedDeltaTime(0.02f);
        Write("project.json", std::string(R"({"fixedTimestep": )") + c.value + "}");
        LogCapture log;
        EXPECT_EQ(LoadProjectSettings(), c.taken);
        if (c.taken) {
            EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), std::stof(c.value));
            EXPECT_EQ(log.CountOfType(LogType::Error), 0);
        } else {
            EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
            // The message quotes the value as Json prints it, so the expected text goes through
            // parse and dump instead of using the spelling in the table.
            EXPECT_TRUE(log.Contains("project.json: 'fixedTimestep' " +
                                         Json::parse(c.value).dump() +
                                         " is not a number of seconds in 0.001 .. 0.1; the fixed "
                                         "step stays 0.02",
                                     LogType::Error));
        }
    }
}

TEST_F(ProjectSettingsTest, WrongTypedLayersAreOneErrorNotOnePerObject) {
    // The time step here is valid, so the false result comes from the layers alone.
    Write("project.json", R"({"layers": [[8, "Terrain"]], "fixedTimestep": 0.02})");
    Write("scenes/Field.json", R"({"objects": [{"name": "A", "layer": "Terrain"},
        {"name": "B", "layer": "Terrain"}, {"name": "C", "layer": "Terrain"},
        {"name": "D", "layer": "Water"}]})");
    LogCapture log;
    EXPECT_FALSE(LoadProjectSettings());
    ASSERT_NE(SceneManager::LoadSceneNow("Field"), nullptr);
    EXPECT_TRUE(
        log.Contains("project.json: 'layers' must be an object of layer numbers to names, "
                     "not array; the built-in layer names are kept",
                     LogType::Error));
    EXPECT_TRUE(
        log.Contains("scenes/Field.json: object 'A': unknown layer \"Terrain\" (not named "
                     "in project.json; reported once for scenes/Field.json)",
                     LogType::Error));
    EXPECT_EQ(log.CountOfType(LogType::Error), 2) << "B and C repeat A's problem; D is built in";
    EXPECT_EQ(GameObject::Find("D")->layer(), 4);
}

TEST_F(ProjectSettingsTest, BadLayerEntriesAreSkippedAndTheRestNamed) {
    // Layer 8 is the one good entry. The others fail by number (32 and -1), by trailing text in
    // the key (08x) or by a value that is not a string (9).
    Write("project.json", R"({"layers": {"8": "Terrain", "32": "Far", "-1": "Neg", "08x": "X",
                                         "9": 3}})");
    LogCapture log;
    EXPECT_FALSE(LoadProjectSettings());
    EXPECT_EQ(Layers::NameToLayer("Terrain"), 8);
    for (const char* key : {"32", "-1", "08x", "9"})
        EXPECT_TRUE(log.Contains(std::string("project.json: bad layer entry '") + key + "'",
                                 LogType::Error))
            << key;
    // NameToLayer answers -1 for a name it does not know, so "Far" was not stored anywhere.
    EXPECT_EQ(Layers::NameToLayer("Far"), -1);
}

}  // namespace
