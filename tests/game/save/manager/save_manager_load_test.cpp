/*
 * Checks which local save the manager picks at start-up and what happens to the files it turns
 * down. Some tests stop at the choice through Choose, while the others run the whole StartUp and
 * then look at the live player, the main and backup files and the recovery folder. Log lines are
 * part of the expected result, because they tell a missing file from a rejected one and name the
 * chosen source. Fault injection makes single file operations fail, to show that writes wait until
 * the rejected files have been dealt with.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "game/player/player_manager.hpp"
#include "game/save/json/save_root_migrator.hpp"
#include "tests/game/save/json/nrbf_test_builder.hpp"
#include "tests/game/save/manager/save_manager_fixture.hpp"

namespace save_testing {
namespace {

using eng::LogCapture;
using eng::LogType;
using Tolmek::SaveSystem::Json::testing::NrbfBuilder;
using Source = SaveManager::LoadedSaveSource;

// An old binary save holding the player's level and experience.
std::vector<uint8_t> LegacyStream(int level, float exp) {
    // The values are captured by copy, and the class record takes its id from the builder only
    // when the writer runs. maxExp is fixed at 300, so the level and experience are the only
    // things that differ between streams.
    NrbfBuilder::Writer leveling = [=](NrbfBuilder& b) {
        b.Class(
            b.NewId(), "Tolmek.LevelingData",
            {NrbfBuilder::Int32Member("curLevel", level), NrbfBuilder::SingleMember("curExp", exp),
             NrbfBuilder::SingleMember("maxExp", 300)},
            2);
    };
    return NrbfBuilder::Stream({{"PlayerManager", {{"levelingData", leveling}}}});
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    // Unlike Write, this does not create the parent directory, so the data directory has to exist
    // already.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Adds access to the choosing step alone, so that a test can change the files and choose again on
// the same managers.
class SaveLoadTest : public SaveManagerTest {
  protected:
    // Loads and reports the chosen document's source and level (0 for none).
    std::pair<std::optional<Source>, int> Choose() {
        // LoadLocalSaveSync answers through its reference arguments. The initial source is only a
        // placeholder: it is reported only when a root came back, and the other two flags are not
        // looked at.
        bool loaded = false, migrated = false;
        Source source = Source::LocalJson;
        std::optional<SaveRoot> root = save->LoadLocalSaveSync(loaded, source, migrated);
        if (!root) return {std::nullopt, 0};
        return {source,
                (*root->TryGetModule("PlayerManager"))["levelingData"]["curLevel"].get<int>()};
    }
    fs::path LegacyMain() const { return Paths().legacyMain; }
};

// The backup is deliberately broken: reading it would log an error, so an error count of zero
// shows that it was left alone.
TEST_F(SaveLoadTest, AValidMainFileIsChosenAndTheBackupIsNotRead) {
    BuildManagers();
    Write(MainJson(), ProgressDocument(3));
    Write(BackupJson(), "{ not json");
    LogCapture log;
    EXPECT_EQ(Choose(), std::make_pair(std::optional(Source::LocalJson), 3));
    EXPECT_TRUE(log.Contains("[Save] Selected LocalJson save at '" + MainJson().string() + "'."));
    EXPECT_EQ(log.CountOfType(LogType::Error), 0);
}

// A legacy file replaces the selection only when it is strictly ahead.
TEST_F(SaveLoadTest, ALegacyFileWinsOnlyWithMoreProgress) {
    BuildManagers();
    Write(MainJson(), ProgressDocument(5, 10));
    struct Case {
        int level;
        float exp;
        std::optional<Source> source;
        int chosenLevel;
    };
    // Level counts before experience: 6 with 0 beats 5 with 10, while 4 with 99 loses to it. An
    // exact tie at 5 and 10 stays with the JSON file.
    for (const Case& c : {Case{6, 0, Source::LocalLegacy, 6}, Case{5, 10, Source::LocalJson, 5},
                          Case{4, 99, Source::LocalJson, 5}}) {
        WriteBytes(LegacyMain(), LegacyStream(c.level, c.exp));
        EXPECT_EQ(Choose(), std::make_pair(c.source, c.chosenLevel)) << c.level;
    }
    // The last round left the level 4 legacy file in place, so with the main file gone it is the
    // only candidate.
    fs::remove(MainJson());
    EXPECT_EQ(Choose(), std::make_pair(std::optional(Source::LocalLegacy), 4));
}

// Each rejected main file leaves the backup to be chosen, with the line that names its reason.
TEST_F(SaveLoadTest, RejectedMainFilesFallBackToTheBackup) {
    BuildManagers();
    const std::string main = MainJson().string();
    struct Case {
        const char* name;
        std::string content;
        std::string line;
        LogType type;
    };
    // The cases cover four stages of rejection: text that does not give a document, an unsupported
    // version, progress values out of range, and a level record with a wrong type in it. Lines for
    // read failures stop before the reason, which differs from case to case. Where a document
    // carries level 9, choosing it by mistake would show against the backup's level 2.
    const Case cases[] = {
        {"truncated", ProgressDocument(9).substr(0, 120),
         "[Save] Failed to read local JSON save at '" + main + "'. ", LogType::Error},
        {"empty", "", "[Save] Failed to read local JSON save at '" + main + "'. ", LogType::Error},
        {"null document", "null", "[Save] Failed to read local JSON save at '" + main + "'. ",
         LogType::Error},
        {"newer version", ProgressDocument(9, 0, 10, 5),
         "[Save] Rejected save migration at '" + main + "'. Invalid root or unsupported version 5.",
         LogType::Error},
        {"level zero", ProgressDocument(0),
         "[Save] Rejected invalid player progress at '" + main + "'.", LogType::Warning},
        {"level of the wrong type",
         R"({"saveVersion":4,"modules":{"PlayerManager":{"levelingData":{"curLevel":"9"}}}})",
         "[Save] Rejected invalid player progress at '" + main + "'.", LogType::Warning},
        {"level record that cannot be applied",
         R"({"saveVersion":4,"modules":{"PlayerManager":{"levelingData":)"
         R"({"curLevel":9,"curExp":5,"maxExp":"x"}}}})",
         "[Save] Rejected invalid player progress at '" + main + "'.", LogType::Warning},
        {"negative play time", ProgressDocument(9, 0, -1),
         "[Save] Rejected invalid player progress at '" + main + "'.", LogType::Warning},
        {"not a document", "[1, 2]", "[Save] Failed to read local JSON save at '" + main + "'. ",
         LogType::Error},
    };
    // Written once for all cases: the backup must still be readable at level 2 after every round.
    Write(BackupJson(), ProgressDocument(2));
    for (const Case& c : cases) {
        Write(MainJson(), c.content);
        // A new capture for each case, so that a line logged for an earlier one cannot satisfy the
        // check.
        LogCapture log;
        EXPECT_EQ(Choose(), std::make_pair(std::optional(Source::LocalJsonBackup), 2)) << c.name;
        EXPECT_TRUE(log.Contains(c.line, c.type)) << c.name;
        EXPECT_TRUE(log.Contains("[Save] Selected LocalJsonBackup save at '" +
                                 BackupJson().string() + "'."))
            << c.name;
    }
}

// A level record that would not apply whole is never applied as a new game's level 1 and
// written over the main file and then the backup: the backup's progress is restored instead,
// and with no other candidate the damaged file is archived.
TEST_F(SaveLoadTest, ALevelRecordThatCannotBeAppliedNeverReplacesProgress) {
    // The level itself is a valid 9; only the text in maxExp spoils the record. Restoring the
    // backup's level 4 therefore accepts a lower level than the damaged file claims.
    const std::string damaged =
        R"({"saveVersion":4,"modules":{"PlayerManager":{"levelingData":)"
        R"({"curLevel":9,"curExp":5,"maxExp":"x"}},"ServiceManager":{"totalPlayTimeSeconds":50}}})";
    BuildManagers();
    Write(MainJson(), damaged);
    Write(BackupJson(), ProgressDocument(4));
    StartUp();
    EXPECT_EQ(Managers::player()->levelingData.curLevel, 4);
    // Two saves are needed: the first writes the main file, and the second copies that main over
    // the backup. A wrong level 1 would have reached both files by then.
    save->SaveMain(false, false);
    save->SaveMain(false, false);
    EXPECT_EQ(LevelIn(MainJson()), 4);
    EXPECT_EQ(LevelIn(BackupJson()), 4);

    // The second half is a new launch in which the damaged main is the only candidate, so no save
    // is loaded and the file must turn up in the recovery folder byte for byte.
    BuildManagers();
    fs::remove(BackupJson());
    Write(MainJson(), damaged);
    StartUp();
    EXPECT_FALSE(save->IsLoaded());
    const std::vector<std::string> names = Names(Recovery());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(Read(Recovery() / names[0]), damaged);
}

// A file that exists but cannot be opened must be reported as a failed read, not as a missing
// save, and the backup is then tried as for any other rejected main.
TEST_F(SaveLoadTest, AnUnreadableMainFileIsARejectedCandidate) {
    BuildManagers();
    fs::create_symlink("SaveData.json", MainJson());  // a loop: the file exists but cannot open
    Write(BackupJson(), ProgressDocument(2));
    LogCapture log;
    EXPECT_EQ(Choose(), std::make_pair(std::optional(Source::LocalJsonBackup), 2));
    EXPECT_TRUE(log.Contains("[Save] Failed to read local JSON save at '" + MainJson().string() +
                                 "'. IOException: Could not open file",
                             LogType::Error));
}

// Missing files differ from rejected ones: each is logged as absent, one warning sums it up, and
// since nothing was turned down no recovery folder appears.
TEST_F(SaveLoadTest, NoFilesAtAllStartANewGameWithoutArchiving) {
    BuildManagers();
    LogCapture log;
    StartUp();
    EXPECT_TRUE(log.Contains("[Save] No local JSON save at '" + MainJson().string() + "'."));
    EXPECT_TRUE(log.Contains("[Save] No local legacy save at '" + LegacyMain().string() + "'."));
    EXPECT_TRUE(log.Contains("[Save] No local save file was found.", LogType::Warning));
    EXPECT_FALSE(save->IsLoaded());
    EXPECT_FALSE(fs::exists(Recovery()));
    EXPECT_FALSE(fs::exists(MainJson()));  // nothing is written before the first save point
}

// Rejected JSON files go into a time-stamped recovery archive right after the new game's
// progress is applied; legacy files stay where they are.
TEST_F(SaveLoadTest, RejectedJsonFilesAreArchivedAfterTheNewGameIsApplied) {
    BuildManagers();
    Write(MainJson(), "{broken");
    Write(BackupJson(), ProgressDocument(0));
    // Three bytes are not a legacy save, so every candidate that exists is rejected and a new game
    // starts.
    WriteBytes(LegacyMain(), {1, 2, 3});
    LogCapture log;
    StartUp();
    EXPECT_TRUE(log.Contains(
        "[Save] All existing local save candidates were rejected. Legacy sources are preserved; "
        "rejected JSON files will be archived before saving.",
        LogType::Warning));
    EXPECT_TRUE(
        log.Contains("[Save] Failed to read local legacy save at '" + LegacyMain().string() + "'. ",
                     LogType::Error));
    const std::vector<std::string> names = Names(Recovery());
    ASSERT_EQ(names.size(), 2u);
    // The stamp is 8 digits, a hyphen and 6 digits, 15 characters in all; with the underscore the
    // prefix is 16. The main file sorts first because '.' comes before '_' in ASCII.
    EXPECT_THAT(names[0], ::testing::MatchesRegex("[0-9]{8}-[0-9]{6}_SaveData.json"));
    // Both files carry the same stamp, which marks them as one archive.
    EXPECT_EQ(names[1], names[0].substr(0, 16) + "SaveData_backup.json");
    EXPECT_EQ(Read(Recovery() / names[0]), "{broken");
    EXPECT_TRUE(log.Contains("[Save] Archived rejected local saves to '" +
                             (Recovery() / names[0].substr(0, 15)).string() +
                             "'. Starting a new game."));
    EXPECT_FALSE(fs::exists(MainJson()));
    EXPECT_TRUE(fs::exists(LegacyMain()));
    // Archiving moved the old main away, so this first write has no previous main to copy and no
    // backup appears.
    save->SaveMain(false, false);
    EXPECT_EQ(LevelIn(MainJson()), 1);
    EXPECT_FALSE(fs::exists(BackupJson()));
}

TEST_F(SaveLoadTest, AKeptCompleteArchiveIsPreservedAndNewRejectsAreDeleted) {
    BuildManagers();
    // The stamp is made now, so the archive placed under it has not expired. Without ".pending" in
    // its name it counts as complete.
    const std::string stamp = SaveFileStorage::CreateArchivePath(Recovery()).filename().string();
    Write(Recovery() / (stamp + "_SaveData.json"), "first");
    Write(MainJson(), "second");
    LogCapture log;
    StartUp();
    EXPECT_TRUE(log.Contains("[Save] Preserved recovery archive at '" +
                             (Recovery() / stamp).string() +
                             "' and deleted newly rejected local saves. Starting a new game."));
    // The earlier archive keeps its content and gains no second entry; the newly rejected main is
    // gone from the data directory without a copy.
    EXPECT_EQ(Names(Recovery()), std::vector<std::string>{stamp + "_SaveData.json"});
    EXPECT_EQ(Read(Recovery() / (stamp + "_SaveData.json")), "first");
    EXPECT_FALSE(fs::exists(MainJson()));
}

// However old a kept archive's stamp, its age is right: an expired one never keeps a newly
// rejected main out of the recovery folder.
TEST_F(SaveLoadTest, ArchivesStampedCenturiesAgoExpireAndTheRejectedMainIsArchived) {
    // Each stamp lies more than 292 years back, about the most that a signed 64-bit count of
    // nanoseconds can hold. An age worked out in that unit would overflow and could make the
    // archive look recent.
    for (const char* stamp : {"17200101-000000", "16991231-235959", "00000101-000000"}) {
        SCOPED_TRACE(stamp);
        BuildManagers();
        // Clears the archive left by the previous stamp, so that the count of one below belongs to
        // this round.
        fs::remove_all(Recovery());
        Write(Recovery() / (std::string(stamp) + "_SaveData.json"), "ancient");
        Write(MainJson(), "rejected");
        LogCapture log;
        StartUp();
        EXPECT_TRUE(log.Contains("[Save] Deleted expired or excess recovery archive at '" +
                                 (Recovery() / stamp).string() + "'."));
        const std::vector<std::string> names = Names(Recovery());
        ASSERT_EQ(names.size(), 1u);
        // The rejected file gets a stamp of its own and does not join the expired archive.
        EXPECT_NE(names[0].substr(0, 15), stamp);
        EXPECT_EQ(Read(Recovery() / names[0]), "rejected");
        EXPECT_TRUE(log.Contains("[Save] Archived rejected local saves to '"));
    }
}

// An archive interrupted between its two phases is completed with the newly rejected files.
TEST_F(SaveLoadTest, AnUnfinishedArchiveIsCompleted) {
    BuildManagers();
    const std::string stamp = SaveFileStorage::CreateArchivePath(Recovery()).filename().string();
    // The ".pending" part marks an archive whose files have not all received their final names.
    Write(Recovery() / (stamp + ".pending_SaveData_backup.json"), "old backup");
    Write(MainJson(), ProgressDocument(4));  // accepted: the pending archive waits
    StartUp();
    EXPECT_TRUE(save->IsLoaded());
    EXPECT_TRUE(fs::exists(Recovery() / (stamp + ".pending_SaveData_backup.json")));
    fs::remove(MainJson());
    Write(MainJson(), "broken");
    // The second launch finds only a broken main, since the first one never saved and so made no
    // backup.
    BuildManagers();
    LogCapture log;
    StartUp();
    EXPECT_TRUE(log.Contains("[Save] All existing local save candidates were rejected."));
    // Both files end under the old stamp: the pending backup loses its ".pending" part and the
    // newly rejected main joins it, instead of starting a second archive.
    EXPECT_EQ(Names(Recovery()), (std::vector<std::string>{stamp + "_SaveData.json",
                                                           stamp + "_SaveData_backup.json"}));
}

// Old documents are migrated and written back at once as the current version; the backup then
// holds the file as it was.
TEST_F(SaveLoadTest, OldVersionsAreMigratedAndWrittenBack) {
    for (int version = 0; version < SaveRoot::CurrentSaveVersion; ++version) {
        BuildManagers();
        // The exact text is kept because the backup must equal it byte for byte, not merely hold
        // the same progress.
        const std::string old = ProgressDocument(3, 0, 10, version);
        Write(MainJson(), old);
        LogCapture log;
        StartUp();
        EXPECT_TRUE(save->IsLoaded()) << version;
        EXPECT_TRUE(log.Contains("[Save] Persisting the migrated save locally. Source: LocalJson."))
            << version;
        EXPECT_EQ(ReadDocument(MainJson()).saveVersion, SaveRoot::CurrentSaveVersion);
        EXPECT_EQ(Read(BackupJson()), old) << version;
        // Removed so that the next version has to produce its own backup, and so that the final
        // check starts without one.
        fs::remove(BackupJson());
    }
    // A current main file is not rewritten.
    BuildManagers();
    // The last round left a current document here. A rewrite with identical bytes would still be
    // noticed, because writing over an accepted main first creates a backup.
    const std::string current = Read(MainJson());
    StartUp();
    EXPECT_EQ(Read(MainJson()), current);
    EXPECT_FALSE(fs::exists(BackupJson()));
}

// The backup's progress goes to the main file at once; the rejected main neither reaches the
// backup nor the archive.
TEST_F(SaveLoadTest, TheBackupIsRestoredOverARejectedMainWithoutTouchingTheBackup) {
    BuildManagers();
    Write(MainJson(), "corrupt");
    const std::string backup = ProgressDocument(6);
    Write(BackupJson(), backup);
    LogCapture log;
    StartUp();
    EXPECT_TRUE(log.Contains("[Save] Restoring the selected save to '" + MainJson().string() +
                             "'. A rejected main JSON will not replace the backup."));
    EXPECT_EQ(LevelIn(MainJson()), 6);
    // Compared as bytes: copying "corrupt" over the backup before restoring would destroy the only
    // good save.
    EXPECT_EQ(Read(BackupJson()), backup);
    EXPECT_FALSE(fs::exists(Recovery()));
    Managers::player()->levelingData.curLevel = 7;
    // By now the main file is the restored level 6, so this save may copy it to the backup before
    // writing level 7.
    save->SaveMain(false, false);
    EXPECT_EQ(LevelIn(MainJson()), 7);
    EXPECT_EQ(LevelIn(BackupJson()), 6);  // the restored main, not the rejected one
}

TEST_F(SaveLoadTest, ALegacySaveIsConvertedAndWrittenAsJson) {
    BuildManagers();
    // No JSON file exists, so the legacy save wins without a comparison and the main file read
    // below can only come from the conversion.
    WriteBytes(LegacyMain(), LegacyStream(8, 12.5f));
    LogCapture log;
    StartUp();
    EXPECT_TRUE(
        log.Contains("[Save] Selected LocalLegacy save at '" + LegacyMain().string() + "'."));
    EXPECT_EQ(Managers::player()->levelingData.curLevel, 8);
    EXPECT_FLOAT_EQ(Managers::player()->levelingData.curExp, 12.5f);
    SaveRoot written = ReadDocument(MainJson());
    EXPECT_EQ(written.saveVersion, SaveRoot::CurrentSaveVersion);
    EXPECT_TRUE(fs::exists(LegacyMain()));  // legacy files are never removed
}

TEST_F(SaveLoadTest, AFailingArchiveBlocksWritesUntilItSucceeds) {
    BuildManagers();
    SaveFileStorage::SetFaultInjector([](std::string_view operation, const fs::path& target) {
        // Only renames into the recovery folder fail; other file operations still work, so a main
        // file left unchanged is due to the block and not to a failing write.
        if (operation == "rename" && target.string().find("SaveRecovery") != std::string::npos)
            throw std::runtime_error("disk says no");
    });
    Write(MainJson(), "broken");
    LogCapture log;
    StartUp();
    EXPECT_TRUE(
        log.Contains("[Save] Failed to clean up recovery archives or archive/clear "
                     "rejected saves at '" +
                         Recovery().string() +
                         "'. Local writes are blocked until recovery file operations "
                         "succeed. ",
                     LogType::Error));
    // Writing now would replace the rejected file before a copy of it exists, so the save must
    // leave "broken" in place.
    save->SaveMain(false, false);
    EXPECT_EQ(Read(MainJson()), "broken");
    EXPECT_FALSE(log.Contains("[Save] Saved local JSON"));
    SaveFileStorage::SetFaultInjector({});
    // The same call tries the archive again before writing: one file reaches the recovery folder
    // and then the new game's level 1 becomes the main file.
    save->SaveMain(false, false);
    EXPECT_EQ(LevelIn(MainJson()), 1);
    EXPECT_EQ(Names(Recovery()).size(), 1u);
}

// A clean-up that fails counts as an unfinished archive: with nothing accepted, the rejected
// files must be archived before the first write.
TEST_F(SaveLoadTest, AFailingCleanupCountsAsAPendingArchive) {
    BuildManagers();
    // An archive stamped in the year 2000 is expired, so start-up tries to delete it and meets the
    // injected failure.
    Write(Recovery() / "20000101-000000_SaveData.json", "expired");
    SaveFileStorage::SetFaultInjector([](std::string_view operation, const fs::path&) {
        if (operation == "delete") throw std::runtime_error("disk says no");
    });
    LogCapture log;
    StartUp();
    EXPECT_TRUE(log.Contains(
        "[Save] Failed to clean up recovery archives at '" + DataDir().string() + "'. ",
        LogType::Error));
    // There is no candidate file at all here; the unfinished clean-up alone leads to this message
    // instead of the plain new-game one.
    EXPECT_TRUE(log.Contains("[Save] All existing local save candidates were rejected."));
    SaveFileStorage::SetFaultInjector({});
    // Saving repeats the clean-up first. Once the expired archive can be deleted, the write goes
    // through.
    save->SaveMain(false, false);
    EXPECT_TRUE(log.Contains("[Save] Deleted expired or excess recovery archive at '" +
                             (Recovery() / "20000101-000000").string() + "'."));
    EXPECT_EQ(LevelIn(MainJson()), 1);
}

}  // namespace
}  // namespace save_testing
