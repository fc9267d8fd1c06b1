#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "game/player/player_manager.hpp"
#include "tests/game/save/json/nrbf_test_builder.hpp"
#include "tests/game/save/manager/save_manager_fixture.hpp"

namespace save_testing {
namespace {

using eng::LogCapture;
using eng::LogType;
using Tolmek::SaveSystem::Json::testing::NrbfBuilder;

// Level 5 with a saved cost of 250 and one field that cannot be applied (a text for a share).
std::string DamagedDocument() {
    return R"({"saveVersion":4,"modules":{"PlayerManager":{"levelingData":)"
           R"({"curLevel":5,"curExp":20,"maxExp":250},"curHealthPercent":"lots"},)"
           R"("ServiceManager":{"totalPlayTimeSeconds":30}}})";
}

std::vector<uint8_t> DamagedLegacyStream() {
    NrbfBuilder::Writer leveling = [](NrbfBuilder& b) {
        b.Class(b.NewId(), "Tolmek.LevelingData",
                {NrbfBuilder::Int32Member("curLevel", 5), NrbfBuilder::SingleMember("curExp", 20),
                 NrbfBuilder::SingleMember("maxExp", 250)},
                2);
    };
    return NrbfBuilder::Stream(
        {{"PlayerManager",
          {{"levelingData", leveling}, {"curHealthPercent", NrbfBuilder::StringValue("lots")}}}});
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// One refused field leaves the module loaded: the player keeps the saved level cost instead of
// deriving a new game's, from a JSON file and from a legacy file alike.
TEST_F(SaveManagerTest, ARefusedFieldLeavesTheModuleLoadedAndItsOtherValuesKept) {
    for (const bool legacy : {false, true}) {
        BuildManagers();
        fs::remove_all(DataDir());
        fs::create_directories(DataDir());
        if (legacy) {
            WriteBytes(Paths().legacyMain, DamagedLegacyStream());
        } else {
            Write(MainJson(), DamagedDocument());
        }
        LogCapture log;
        StartUp();
        const PlayerManager* player = Managers::player();
        EXPECT_EQ(save->SaveableLoadResult(player), true) << legacy;
        EXPECT_EQ(player->levelingData.curLevel, 5) << legacy;
        EXPECT_EQ(player->levelingData.maxExp, 250.0f) << legacy;
        EXPECT_EQ(player->curHealthPercent, 1.0f) << legacy;
        EXPECT_TRUE(
            log.Contains("[Save] Module PlayerManager failed to apply field "
                         "curHealthPercent.",
                         LogType::Warning))
            << legacy;
    }
}

// A main file that applied only partly is never copied over the backup in that launch: what it
// lost stays in the backup, and the damaged main itself goes to the recovery folder.
TEST_F(SaveManagerTest, AMainAppliedOnlyPartlyKeepsTheBackupAndIsArchived) {
    BuildManagers();
    const std::string backup = ProgressDocument(4);
    Write(MainJson(), DamagedDocument());
    Write(BackupJson(), backup);
    LogCapture log;
    StartUp();
    EXPECT_TRUE(log.Contains("[Save] Selected LocalJson save at '" + MainJson().string() + "'."));
    EXPECT_TRUE(
        log.Contains("[Save] The main JSON save was applied only partly; the backup is "
                     "kept for this launch and the main file was archived to '",
                     LogType::Warning));
    const std::vector<std::string> archived = Names(Recovery());
    ASSERT_EQ(archived.size(), 1u);
    EXPECT_EQ(Read(Recovery() / archived[0]), DamagedDocument());
    for (int i = 0; i < 3; ++i)
        save->SaveMain(false, false);
    EXPECT_EQ(LevelIn(MainJson()), 5);
    EXPECT_EQ(Read(BackupJson()), backup);

    // Next launch: the main written last time is clean, so the backup is renewed again.
    BuildManagers();
    const std::string cleanMain = Read(MainJson());
    StartUp();
    save->SaveMain(false, false);
    EXPECT_EQ(Read(BackupJson()), cleanMain);
}

}  // namespace
}  // namespace save_testing
