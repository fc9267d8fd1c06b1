#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/platform/platform.hpp"
#include "engine/platform/saved_games.hpp"
#include "tests/support/engine_fixture.hpp"

namespace cloud_testing {

namespace fs = std::filesystem;
using eng::Json;
using eng::platform::Platform;
using eng::platform::SavedGames;

// An engine per test with the simulated services pointed at folders inside the test's data
// folder, and helpers to sign in, prepare slots and step frames until something happened.
class CloudTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        cloudFolder = DataDir() / "cloud";
        kvFolder = DataDir() / "kv";
        Configure(Json::object());
    }

    // Loads platform settings: the test folders, no delays unless `extra` says otherwise.
    void Configure(const Json& extra) {
        Json settings = {{"signIn", {{"delay", 0.0}, {"playerId", "player-1"}}},
                         {"cloud", {{"folder", cloudFolder.string()}, {"delay", 0.0}}},
                         {"kvStore", {{"folder", kvFolder.string()}, {"delay", 0.0}}}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            for (auto f = it->begin(); f != it->end(); ++f)
                settings[it.key()][f.key()] = *f;
        Platform::Load(settings);
    }

    void SignIn() {
        eng::platform::GameService::Authenticate({});
        Frames(1);
        ASSERT_TRUE(eng::platform::GameService::IsAuthenticated());
    }

    // Steps frames until `done` holds; false after `maxFrames`.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            Frames(1);
        return done();
    }

    fs::path SlotFile(const std::string& slot, const std::string& account = "player-1") const {
        return cloudFolder / account / slot;
    }
    fs::path ConflictFile(const std::string& slot, const std::string& account = "player-1") const {
        return cloudFolder / account / ".conflict" / slot;
    }

    static void WriteFile(const fs::path& path, const std::string& content) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    static std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::vector<uint8_t> Bytes(const std::string& text) {
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    static std::string Text(const std::vector<uint8_t>& bytes) {
        return std::string(bytes.begin(), bytes.end());
    }

    // A current save document with the given player progress and total play time.
    static std::string ProgressDocument(int level, float experience, double playTime) {
        Json doc = {
            {"saveVersion", 4},
            {"appVersion", "0.1.0"},
            {"modules",
             {{"PlayerManager", {{"levelingData", {{"curLevel", level}, {"curExp", experience}}}}},
              {"ServiceManager", {{"totalPlayTimeSeconds", playTime}}}}}};
        return doc.dump(2);
    }

    fs::path cloudFolder;
    fs::path kvFolder;
};

}  // namespace cloud_testing
