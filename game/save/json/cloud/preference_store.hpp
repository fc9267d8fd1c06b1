#pragma once

#include <map>
#include <string>

namespace Tolmek::SaveSystem::Json {

// The application's persistent key-value store, as far as the save system uses it.
class IPreferenceStore {
  public:
    virtual ~IPreferenceStore() = default;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void Save() = 0;
};

// A store that keeps its values in memory and counts its saves.
class InMemoryPreferenceStore final : public IPreferenceStore {
  public:
    std::string GetString(const std::string& key, const std::string& defaultValue) override {
        auto it = values.find(key);
        return it == values.end() ? defaultValue : it->second;
    }
    void SetString(const std::string& key, const std::string& value) override {
        values[key] = value;
    }
    bool HasKey(const std::string& key) override { return values.count(key) != 0; }
    void DeleteKey(const std::string& key) override { values.erase(key); }
    void Save() override { ++saveCount; }

    std::map<std::string, std::string> values;
    int saveCount = 0;
};

}  // namespace Tolmek::SaveSystem::Json
