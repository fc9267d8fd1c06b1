/*
 * Checks what TestMan3 writes to the log after a load: its three-part record on success and
 * nothing on failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "game/save/manager/test_man3.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

class TestMan3Test : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The callback captures this and appends to lines, so TearDown removes it before the
        // fixture goes.
        logId_ = eng::Log::AddCallback([this](const std::string& message, const std::string&,
                                              eng::LogType) { lines.push_back(message); });
        module = eng::GameObject::Create("Managers")->AddComponent<TestMan3>();
    }
    void TearDown() override {
        eng::Log::RemoveCallback(logId_);
        EngineTest::TearDown();
    }
    std::vector<std::string> lines;
    TestMan3* module = nullptr;
    int logId_ = 0;
};

TEST_F(TestMan3Test, ASuccessfulLoadLogsTheRecordAndAFailedOneNothing) {
    module->OnSaveLoaded(false);
    EXPECT_TRUE(lines.empty());
    module->OnSaveLoaded(true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "10 5 fer");

    // An empty last part prints as nothing, but the space before it stays, hence the trailing
    // blank in the expected text.
    module->ter = {2.5f, -3, std::nullopt};
    module->OnSaveLoaded(true);
    EXPECT_EQ(lines.back(), "2.5 -3 ");
}

}  // namespace
