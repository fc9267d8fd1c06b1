/*
 * Gives each test its own scratch directory under the system temp path, with helpers to write,
 * read back and list files in it. SetUp has to run before a test touches the folder, and TearDown
 * deletes the whole tree, so a derived fixture that overrides either one must also call this
 * version.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "game/save/json/files/save_file_storage.hpp"

namespace Tolmek::SaveSystem::Json::testing {

// A fresh folder per test, removed afterwards; clears any fault injector.
class SaveTestFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        folder = std::filesystem::temp_directory_path() /
                 ("brambleton_save_" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // Set through a static call, so an injector left in place would outlive this test and
        // reach the next one.
        SaveFileStorage::SetFaultInjector({});
        std::filesystem::remove_all(folder);
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteFile(const std::filesystem::path& path, const std::string& content) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    std::vector<std::string> Names(const std::filesystem::path& directory) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory)) {
            names.push_back(entry.path().filename().string());
        }
        // directory_iterator gives entries in no specified order, so sorting lets a test compare
        // against a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path folder;
};

}  // namespace Tolmek::SaveSystem::Json::testing
