#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/scene/content.hpp"

// A clean engine per test: content from the repository's content folder (or a test folder),
// a temporary data folder, console logging off, everything destroyed afterwards.
class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::SetConsoleEnabled(false);
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("bram-test-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir_);
        eng::EngineConfig cfg;
        cfg.contentRoot = ContentRoot();
        cfg.dataDir = dataDir_.string();
        eng::FrameLoop::Init(cfg);
    }
    void TearDown() override {
        eng::FrameLoop::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    virtual std::string ContentRoot() const {
        return std::string(BRAMBLETON_SOURCE_DIR) + "/content";
    }
    void Frames(int n) { eng::FrameLoop::StepFrames(n); }
    const std::filesystem::path& DataDir() const { return dataDir_; }

    std::filesystem::path dataDir_;
};
