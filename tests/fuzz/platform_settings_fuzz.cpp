// Fuzzes the simulated platform's settings file: reading it, then every service that reads its
// settings without writing (sign-in, connectivity, the key-value store's account and reads), with
// the pending callbacks run.
#include <cstdint>

#include "engine/platform/connectivity.hpp"
#include "engine/platform/key_value_store.hpp"
#include "engine/platform/platform.hpp"
#include "engine/platform/saved_games.hpp"
#include "tests/fuzz/fuzz_data_folder.hpp"
#include "tests/fuzz/fuzz_files.hpp"

using namespace eng::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::UseDataFolder();
    Platform::LoadFile(fuzz::WriteInput("platform.json", data, size));
    GameService::Authenticate([](bool) { (void)GameService::PlayerId(); });
    Connectivity::Request("example.org", 1.0f, [](Connectivity::Response) {});
    (void)Connectivity::IsOnline();
    if (KeyValueStore::IsAvailable()) (void)KeyValueStore::GetString("key");
    KeyValueStore::Synchronize([](bool) {});
    (void)KeyValueStore::Folder();
    (void)SavedGames::CloudFolder();
    for (int i = 0; i < 8; ++i)
        Platform::Tick(0.5f);
    Platform::Reset();
    GameService::Reset();
    return 0;
}
