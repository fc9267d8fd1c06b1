// Save manager costs on a late-game progress, through the real managers: building a document
// from every module and writing it to the device (the save point), and reading, migrating and
// applying the device file (the start-up load).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "bench/late_game_save.hpp"
#include "bench/plain_write.hpp"
#include "engine/core/log.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/scene/game_object.hpp"
#include "game/foundation/managers.hpp"
#include "game/save/json/files/save_file_storage.hpp"
#include "game/save/json/modules/game_save_data.hpp"
#include "game/save/json/save_json_serializer.hpp"
#include "game/save/manager/save_manager.hpp"
#include "tests/support/managers_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Tolmek::SaveSystem;

using bench_support::LateGameData;

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// An engine with a temporary data folder and the registered managers, torn down afterwards.
class Session {
  public:
    Session() {
        eng::Log::SetConsoleEnabled(false);
        folder = fs::temp_directory_path() /
                 ("save_manager_bench_" + std::to_string(std::random_device()()));
        eng::EngineConfig config;
        config.dataDir = folder.string();
        eng::FrameLoop::Init(config);
        eng::GameObject* managers = testing_support::BuildManagersObject();
        Managers::ResolveManagers(managers);
        save = Managers::save();
        save->Initialize(managers);
    }
    ~Session() {
        Managers::ClearRegistrations();
        eng::FrameLoop::Reset();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path MainJson() const { return folder / "SaveData.json"; }

    fs::path folder;
    SaveManager* save = nullptr;
};

// A save point: the document built from every module, written through the temporary file with
// the previous main file renewed as the backup (two flushes to the device).
void BM_SaveMainFullDocument(benchmark::State& state) {
    Session session;
    WriteText(session.MainJson(),
              Json::SaveJsonSerializer::Serialize(LateGameData().BuildSaveRoot()));
    session.save->PrepareStartupSave();
    session.save->CompleteStartupSave();
    for (auto _ : state)
        session.save->SaveMain(false, false);
    state.counters["bytes"] = static_cast<double>(fs::file_size(session.MainJson()));
}
BENCHMARK(BM_SaveMainFullDocument)->Unit(benchmark::kMicrosecond);

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The save point against one plain write + fsync + rename of the bytes it writes.
void BM_SaveMainOverPlainWrite(benchmark::State& state) {
    Session session;
    WriteText(session.MainJson(),
              Json::SaveJsonSerializer::Serialize(LateGameData().BuildSaveRoot()));
    session.save->PrepareStartupSave();
    session.save->CompleteStartupSave();
    session.save->SaveMain(false, false);
    const fs::path plainFolder = session.folder / "plain";
    fs::create_directories(plainFolder);
    bench_support::TimeAgainstPlainWrite(state, plainFolder, ReadText(session.MainJson()), "save",
                                         [&] { session.save->SaveMain(false, false); });
}
BENCHMARK(BM_SaveMainOverPlainWrite)->Unit(benchmark::kMicrosecond);

// The start-up load of a current document: every candidate tried, the main file read, checked
// and applied to every module, DataLoaded raised; nothing is written.
void BM_LoadAndApplyCurrentDocument(benchmark::State& state) {
    Session session;
    WriteText(session.MainJson(),
              Json::SaveJsonSerializer::Serialize(LateGameData().BuildSaveRoot()));
    for (auto _ : state)
        session.save->LoadLocalSave();
}
BENCHMARK(BM_LoadAndApplyCurrentDocument)->Unit(benchmark::kMicrosecond);

std::string Version3Document() {
    Json::SaveRoot old = LateGameData().BuildSaveRoot();
    old.saveVersion = 3;
    for (auto& child : old.GetOrCreateModule("FamilyManager")["children"])
        child["curExp"] = 900.0;
    return Json::SaveJsonSerializer::Serialize(old);
}

// A version-3 document read, migrated and applied. The write-back that follows is refused at its
// first file operation, so only the load is timed.
void BM_LoadMigrateAndApplyOldDocument(benchmark::State& state) {
    Session session;
    WriteText(session.MainJson(), Version3Document());
    Json::SaveFileStorage::SetFaultInjector([](std::string_view, const fs::path&) {
        throw std::runtime_error("writes are off in this benchmark");
    });
    for (auto _ : state)
        session.save->LoadLocalSave();
    Json::SaveFileStorage::SetFaultInjector({});
}
BENCHMARK(BM_LoadMigrateAndApplyOldDocument)->Unit(benchmark::kMicrosecond);

// The same with the migrated document written back to the device.
void BM_LoadMigrateApplyAndWriteBack(benchmark::State& state) {
    Session session;
    const std::string text = Version3Document();
    for (auto _ : state) {
        state.PauseTiming();
        WriteText(session.MainJson(), text);
        state.ResumeTiming();
        session.save->LoadLocalSave();
    }
}
BENCHMARK(BM_LoadMigrateApplyAndWriteBack)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
