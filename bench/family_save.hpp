#pragma once

#include <filesystem>
#include <fstream>

namespace bench_support {

// A saved game at level 15 with a spouse, an adult child and a growing one, as the game writes it
// to the data folder (with its byte-order mark).
inline void WriteFamilySave(const std::filesystem::path& dataDir) {
    std::filesystem::create_directories(dataDir);
    std::ofstream(dataDir / "SaveData.json")
        << "\xef\xbb\xbf"
        << R"({"saveVersion": 4, "appVersion": "0.1.0", "modules": {
 "PlayerManager": {"levelingData": {"curLevel": 15, "curExp": 5.0, "maxExp": 150.0}},
 "ServiceManager": {"totalPlayTimeSeconds": 60.0},
 "FamilyManager": {"haveWife": true, "wasHaveChild": true, "curFamilySatiety": 300,
  "children": [{"curStage": 2, "xpPerc": 100}, {"curStage": 1, "xpPerc": 40}]}}})";
}

}  // namespace bench_support
