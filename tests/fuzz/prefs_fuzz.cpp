// Fuzzes the preference store: the input is written as "prefs.json" of the data folder and
// loaded, the game's kinds of reads are made (strings, integers, numbers, under the file's own
// keys and absent ones), one value is changed and the store is written back and read again.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/application.hpp"
#include "tests/fuzz/fuzz_data_folder.hpp"
#include "tests/fuzz/fuzz_files.hpp"

namespace {
// The keys of the input when it parses as an object, and one the file cannot have.
std::vector<std::string> KeysOf(const uint8_t* data, size_t size) {
    std::vector<std::string> keys = {"absent key"};
    const auto j = nlohmann::json::parse(data, data + size, nullptr, false);
    if (j.is_object())
        for (auto it = j.begin(); it != j.end() && keys.size() < 16; ++it)
            keys.push_back(it.key());
    return keys;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::UseDataFolder();
    fuzz::WriteInput("data/prefs.json", data, size);
    eng::PlayerPrefs::Load();
    for (const std::string& key : KeysOf(data, size)) {
        (void)eng::PlayerPrefs::HasKey(key);
        (void)eng::PlayerPrefs::GetString(key, "default");
        (void)eng::PlayerPrefs::GetInt(key, 7);
        (void)eng::PlayerPrefs::GetFloat(key, 0.5f);
    }
    eng::PlayerPrefs::SetInt("fuzz", 1);
    eng::PlayerPrefs::Save();
    eng::PlayerPrefs::Load();
    eng::PlayerPrefs::DeleteAll();
    return 0;
}
