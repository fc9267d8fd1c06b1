// Save document costs: building and writing a full document from every module's data, and
// reading, migrating and applying one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "bench/late_game_save.hpp"
#include "bench/plain_write.hpp"
#include "game/save/json/files/save_file_storage.hpp"
#include "game/save/json/modules/game_save_data.hpp"
#include "game/save/json/save_json_serializer.hpp"
#include "game/save/json/save_root_migrator.hpp"

namespace {

using namespace Tolmek::SaveSystem;

using bench_support::LateGameData;
using bench_support::PlainWrite;

void BM_BuildAndSerializeDocument(benchmark::State& state) {
    Modules::GameSaveData data = LateGameData();
    size_t bytes = 0;
    for (auto _ : state) {
        Json::SaveRoot root = data.BuildSaveRoot();
        root.appVersion = "0.1.0";
        std::string text = Json::SaveJsonSerializer::Serialize(root);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BuildAndSerializeDocument)->Unit(benchmark::kMicrosecond);

// The same text written straight from the modules, without a document.
void BM_StreamDocumentText(benchmark::State& state) {
    Modules::GameSaveData data = LateGameData();
    const std::optional<std::string> version = "0.1.0";
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = data.BuildSaveText(version);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StreamDocumentText)->Unit(benchmark::kMicrosecond);

// Includes the crash-safe write: temporary file, backup copy, two flushes to the device, renames.
void BM_BuildAndWriteDocumentFile(benchmark::State& state) {
    Modules::GameSaveData data = LateGameData();
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("save_bench_" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder);
    for (auto _ : state) {
        Json::SaveJsonSerializer::SerializeToFile(folder / "SaveData.json", data.BuildSaveRoot(),
                                                  Json::SaveFormatting::Indented,
                                                  folder / "SaveData_backup.json");
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BuildAndWriteDocumentFile)->Unit(benchmark::kMicrosecond);

// The atomic save pair over the same bytes (a late-game document): the save point's write of
// the main file with its backup against one plain write + fsync + rename of those bytes.
class BenchFolder {
  public:
    BenchFolder()
        : path(std::filesystem::temp_directory_path() /
               ("save_bench_" + std::to_string(std::random_device()()))) {
        std::filesystem::create_directories(path);
    }
    ~BenchFolder() { std::filesystem::remove_all(path); }
    const std::filesystem::path path;
};

std::string LateGameText() {
    Json::SaveRoot root = LateGameData().BuildSaveRoot();
    root.appVersion = "0.1.0";
    return Json::SaveJsonSerializer::Serialize(root, Json::SaveFormatting::Indented);
}

void BM_AtomicSaveWithBackup(benchmark::State& state) {
    const std::string text = LateGameText();
    BenchFolder folder;
    const auto main = folder.path / "SaveData.json";
    const auto backup = folder.path / "SaveData_backup.json";
    Json::SaveFileStorage::Write(main, text, backup);
    for (auto _ : state)
        Json::SaveFileStorage::Write(main, text, backup);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_AtomicSaveWithBackup)->Unit(benchmark::kMicrosecond);

void BM_PlainWriteFsyncRename(benchmark::State& state) {
    const std::string bytes = "\xEF\xBB\xBF" + LateGameText();
    BenchFolder folder;
    const std::string temp = (folder.path / "SaveData.json.tmp").string();
    const std::string main = (folder.path / "SaveData.json").string();
    for (auto _ : state) {
        if (!PlainWrite(temp, main, bytes)) {
            state.SkipWithError("plain write failed");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PlainWriteFsyncRename)->Unit(benchmark::kMicrosecond);

// The pair interleaved: each iteration times one atomic save and one plain write (in separate
// folders); "ratio" is atomic over plain.
void BM_AtomicSaveOverPlainWrite(benchmark::State& state) {
    const std::string text = LateGameText();
    BenchFolder atomicFolder, plainFolder;
    const auto main = atomicFolder.path / "SaveData.json";
    const auto backup = atomicFolder.path / "SaveData_backup.json";
    Json::SaveFileStorage::Write(main, text, backup);
    bench_support::TimeAgainstPlainWrite(state, plainFolder.path, "\xEF\xBB\xBF" + text, "atomic",
                                         [&] { Json::SaveFileStorage::Write(main, text, backup); });
}
BENCHMARK(BM_AtomicSaveOverPlainWrite)->Unit(benchmark::kMicrosecond);

// The whole save of a late-game progress, its text streamed from the modules and written
// atomically with the backup, against a plain write of the same bytes.
void BM_StreamedSaveOverPlainWrite(benchmark::State& state) {
    Modules::GameSaveData data = LateGameData();
    const std::optional<std::string> version = "0.1.0";
    BenchFolder atomicFolder, plainFolder;
    const auto main = atomicFolder.path / "SaveData.json";
    const auto backup = atomicFolder.path / "SaveData_backup.json";
    auto save = [&] { Json::SaveFileStorage::Write(main, data.BuildSaveText(version), backup); };
    save();
    bench_support::TimeAgainstPlainWrite(
        state, plainFolder.path, "\xEF\xBB\xBF" + data.BuildSaveText(version), "save", save);
}
BENCHMARK(BM_StreamedSaveOverPlainWrite)->Unit(benchmark::kMicrosecond);

void BM_ReadMigrateAndApplyDocument(benchmark::State& state) {
    Json::SaveRoot source = LateGameData().BuildSaveRoot();
    source.saveVersion = 3;  // the family module goes through the last migration step
    for (auto& child : source.GetOrCreateModule("FamilyManager")["children"])
        child["curExp"] = 900.0;
    const std::string text = Json::SaveJsonSerializer::Serialize(source);
    for (auto _ : state) {
        Json::SaveRoot root = Json::SaveJsonSerializer::Deserialize(text);
        bool migrated = false;
        Json::SaveRootMigrator::TryMigrateToCurrent(&root, migrated);
        Modules::GameSaveData applied;
        auto results = applied.Apply(root);
        benchmark::DoNotOptimize(results);
    }
}
BENCHMARK(BM_ReadMigrateAndApplyDocument)->Unit(benchmark::kMicrosecond);

// A document whose one module holds `state.range(0)` keys: read, or refused for holding too many
// keys and members, in time proportional to its length.
void BM_ReadDocumentOfManyKeys(benchmark::State& state) {
    std::string text = R"({"saveVersion":4,"modules":{"PlayerManager":{"levelingData":)"
                       R"({"curLevel":2},"Big":{)";
    for (int64_t i = 0; i < state.range(0); ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i % 100);
    text += "}}}}";
    bool refused = false;
    for (auto _ : state) {
        Json::SaveRoot root;
        refused = !Json::SaveJsonSerializer::TryDeserialize(text, root);
        benchmark::DoNotOptimize(root);
    }
    state.counters["refused"] = refused;
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ReadDocumentOfManyKeys)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(200'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
