// Fuzzes the cloud slot's metadata file: the input is written as the metadata of a slot or, when
// its first byte is odd, of the other device's version of it (a conflict beside a valid
// original); the slot is opened under the automatic conflict policy its second byte picks, the
// chosen version is read and the slots are listed, with the pending callbacks run.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/platform.hpp"
#include "engine/platform/saved_games.hpp"
#include "tests/fuzz/fuzz_data_folder.hpp"
#include "tests/fuzz/fuzz_files.hpp"

using eng::platform::SavedGames;

namespace {
constexpr char kAccount[] = "player-1";
constexpr char kSlot[] = "slot";
constexpr char kValidMeta[] = R"({"description": "Level 2", "playedTime": 60, "modified": 5})";

void Write(const std::string& relative, const std::string& text) {
    fuzz::WriteInput(relative, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void RunCallbacks() {
    for (int i = 0; i < 2; ++i)
        eng::platform::Platform::Tick(0.1f);
}

void OpenAndRead(SavedGames& cloud, SavedGames::ConflictPolicy policy) {
    std::optional<SavedGames::Metadata> opened;
    cloud.Open(kSlot, SavedGames::DataSource::NetworkOnly, policy, {},
               [&](SavedGames::Status, std::optional<SavedGames::Metadata> m) { opened = m; });
    RunCallbacks();
    if (opened) cloud.ReadData(*opened, [](SavedGames::Status, auto) {});
    cloud.FetchAll(SavedGames::DataSource::NetworkOnly, [](SavedGames::Status, auto list) {
        for (const SavedGames::Metadata& m : list)
            (void)(m.playedTimeSeconds + static_cast<double>(m.modifiedMs));
    });
    RunCallbacks();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fuzz::UseDataFolder();
        eng::platform::Platform::Load(
            {{"signIn", {{"delay", 0.0}, {"playerId", kAccount}}},
             {"cloud", {{"folder", (fuzz::Folder() / "cloud").string()}, {"delay", 0.0}}}});
        eng::platform::GameService::Authenticate({});
        RunCallbacks();
        return true;
    }();
    (void)ready;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string account = std::string("cloud/") + kAccount + "/";
    SavedGames cloud;
    const bool asConflict = size > 0 && data[0] % 2 == 1;
    const auto policy = size > 1 && data[1] % 2 == 1
                            ? SavedGames::ConflictPolicy::LongestPlaytime
                            : SavedGames::ConflictPolicy::MostRecentlyModified;
    Write(account + kSlot, "slot bytes");
    Write(account + ".meta/" + kSlot + ".json", asConflict ? kValidMeta : input);
    if (asConflict) {
        Write(account + ".conflict/" + kSlot, "other bytes");
        Write(account + ".conflict/" + kSlot + ".json", input);
    }
    OpenAndRead(cloud, policy);
    return 0;
}
