// Save document costs: building and writing a full document from every module's data, and
// reading, migrating and applying one.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "bench/late_game_save.hpp"
#include "game/save/json/files/save_file_storage.hpp"
#include "game/save/json/modules/game_save_data.hpp"
#include "game/save/json/save_json_serializer.hpp"
#include "game/save/json/save_root_migrator.hpp"

namespace {

using namespace Tolmek::SaveSystem;

using bench_support::LateGameData;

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

}  // namespace

BENCHMARK_MAIN();
