/*
 * Adapts the engine's static PlayerPrefs calls to the IPreferenceStore interface. It holds no data
 * of its own, so all instances work on the same preferences.
 */
#pragma once

#include <stdexcept>
#include <string>

#include "engine/scene/application.hpp"
#include "game/save/json/cloud/preference_store.hpp"

// The application's preference store as the save library sees it.
class PlayerPrefsStore final : public Tolmek::SaveSystem::Json::IPreferenceStore {
  public:
    std::string GetString(const std::string& key, const std::string& defaultValue) override {
        return eng::PlayerPrefs::GetString(key, defaultValue);
    }
    void SetString(const std::string& key, const std::string& value) override {
        eng::PlayerPrefs::SetString(key, value);
    }
    bool HasKey(const std::string& key) override { return eng::PlayerPrefs::HasKey(key); }
    void DeleteKey(const std::string& key) override { eng::PlayerPrefs::DeleteKey(key); }
    void Save() override {
        // The interface's Save returns nothing, so the engine's false result is turned into an
        // exception; callers have to catch it to learn that the write failed.
        if (!eng::PlayerPrefs::Save())
            throw std::runtime_error("The preference store was not saved.");
    }
};
