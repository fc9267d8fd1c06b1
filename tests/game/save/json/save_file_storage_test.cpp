/*
 * Exercises the file layer of the saves on a real temporary folder: writing with a backup,
 * archiving rejected files under time-stamped names, expiring those archives, and exporting
 * everything as a zip. Failures are provoked through a fault injector that is told the operation
 * and its target and can throw in its place. After each scenario the tests compare file contents
 * and usually the full list of names, so a leftover temporary file fails them as well. Times are
 * passed in as arguments, which makes the age rules independent of the clock.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>

#include <chrono>

#include "game/save/json/files/archive_timestamp.hpp"
#include "game/save/json/files/save_file_paths.hpp"
#include "game/save/json/save_exceptions.hpp"
#include "game/save/json/save_json_serializer.hpp"
#include "tests/game/save/json/save_test_folder.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using testing::SaveTestFolder;

// The UTF-8 byte order mark. Files are compared as raw bytes, so the expected content has to
// include it wherever Write produced the file.
const std::string kBom = "\xEF\xBB\xBF";
// Noon UTC on 20 May 2024, the reference point from which all archive ages below are counted.
const system_clock::time_point kNow = sys_days{year{2024} / 5 / 20} + hours{12};

class SaveFileStorageTest : public SaveTestFolder {
  protected:
    fs::path Main() const { return folder / "SaveData.json"; }
    fs::path Backup() const { return folder / "SaveData_backup.json"; }
    fs::path Recovery() const { return folder / "SaveRecovery"; }
    // Creates one archived file of the given age and returns its base path without the file name,
    // the form in which cleanup reports an archive. Ten days give SaveRecovery/20240510-120000,
    // with the file stored as 20240510-120000_SaveData.json. Calls with the same age share a base
    // and so form one archive.
    fs::path ArchiveAged(int days, const std::string& fileName) {
        fs::path base = SaveFileStorage::CreateArchivePath(Recovery(), kNow - hours(24 * days));
        fs::path file = base.string() + "_" + fileName;
        WriteFile(file, "old");
        return base;
    }
};

// There is no previous main file to preserve, so passing a backup path must not produce an empty
// or identical backup.
TEST_F(SaveFileStorageTest, FirstWriteCreatesOnlyTheMainFileWithAByteOrderMark) {
    SaveFileStorage::Write(Main(), "{\"a\":1}", Backup());
    EXPECT_EQ(ReadFile(Main()), kBom + "{\"a\":1}");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"SaveData.json"});
}

TEST_F(SaveFileStorageTest, WriteRenewsTheBackupWithThePreviousMainContent) {
    SaveFileStorage::Write(Main(), "first", Backup());
    SaveFileStorage::Write(Main(), "second", Backup());
    EXPECT_EQ(ReadFile(Main()), kBom + "second");
    EXPECT_EQ(ReadFile(Backup()), kBom + "first");
    SaveFileStorage::Write(Main(), "third", std::nullopt);
    EXPECT_EQ(ReadFile(Backup()), kBom + "first");  // untouched without a backup path
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"SaveData.json", "SaveData_backup.json"}));
}

TEST_F(SaveFileStorageTest, WriteGoesThroughTemporaryFilesAndRenames) {
    SaveFileStorage::Write(Main(), "first", Backup());
    std::vector<std::string> operations;
    // This injector only records and never throws, so the write runs to its end and the list shows
    // its real order.
    SaveFileStorage::SetFaultInjector([&](std::string_view operation, const fs::path& target) {
        operations.push_back(std::string(operation) + " " + target.filename().string());
    });
    SaveFileStorage::Write(Main(), "second", Backup());
    // The order is what protects the save. The new text is complete in a temporary file before
    // anything else changes, the old main file gains a second name instead of being moved away,
    // and main is replaced last. At each point where the write can stop, a whole main file is in
    // place.
    EXPECT_EQ(operations,
              (std::vector<std::string>{"write SaveData.json.tmp", "link SaveData_backup.json.tmp",
                                        "rename SaveData_backup.json", "rename SaveData.json"}));
}

// The inode number identifies the file itself whatever its name, so equal numbers mean the same
// file and not merely equal bytes. A failed lookup gives 0.
ino_t Inode(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The backup is the previous main file itself under a second name, not a copy of its bytes; a
// temporary left by a write that was killed is no obstacle.
TEST_F(SaveFileStorageTest, TheBackupIsThePreviousMainFileRenamedNotCopied) {
    SaveFileStorage::Write(Main(), "first", Backup());
    const ino_t first = Inode(Main());
    // Creating a hard link fails when the name is already taken, so a stale temporary would block
    // every later backup unless the write clears it first.
    WriteFile(Backup().string() + ".tmp", "left by a killed write");
    SaveFileStorage::Write(Main(), "second", Backup());
    // The backup carries the inode that main had before, while main is now a different file: the
    // one written as a temporary and renamed.
    EXPECT_EQ(Inode(Backup()), first);
    EXPECT_NE(Inode(Main()), first);
    EXPECT_EQ(ReadFile(Backup()), kBom + "first");
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"SaveData.json", "SaveData_backup.json"}));
}

// A failure between linking and renaming leaves both files as they were.
TEST_F(SaveFileStorageTest, FailedBackupRenameLeavesBothFilesAsTheyWere) {
    // Two writes are needed so that a backup with its own content exists; after only one, an
    // untouched backup could not be told from a missing one.
    SaveFileStorage::Write(Main(), "first", Backup());
    SaveFileStorage::Write(Main(), "second", Backup());
    SaveFileStorage::SetFaultInjector([&](std::string_view operation, const fs::path& target) {
        // Only the backup's rename fails. The new text and the link already exist as temporaries
        // by then, and the list of names below requires both to be gone.
        if (operation == "rename" && target == Backup()) throw std::runtime_error("io error");
    });
    try {
        SaveFileStorage::Write(Main(), "third", Backup());
        FAIL() << "the write succeeded";
    } catch (const SaveIoException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Failed to commit save at '" + Backup().string() + "'. io error");
    }
    EXPECT_EQ(ReadFile(Main()), kBom + "second");
    EXPECT_EQ(ReadFile(Backup()), kBom + "first");
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"SaveData.json", "SaveData_backup.json"}));
}

TEST_F(SaveFileStorageTest, FailedMoveOntoMainNamesItKeepsMainAndLeavesNoTemporaryFiles) {
    SaveFileStorage::Write(Main(), "first", Backup());
    SaveFileStorage::Write(Main(), "second", Backup());
    SaveFileStorage::SetFaultInjector([&](std::string_view operation, const fs::path& target) {
        // This fails one step later than the previous test, after the backup has been replaced.
        if (operation == "rename" && target == Main()) throw std::runtime_error("disk full");
    });
    try {
        SaveFileStorage::Write(Main(), "third", Backup());
        FAIL() << "the write succeeded";
    } catch (const SaveIoException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Failed to commit save at '" + Main().string() + "'. disk full");
        // The original error must travel inside the SaveIoException. Without a nested cause
        // rethrow_if_nested would do nothing and this check would fail.
        EXPECT_THROW(std::rethrow_if_nested(e), std::runtime_error);
    }
    EXPECT_EQ(ReadFile(Main()), kBom + "second");
    // Main and backup now hold the same text, and "first" is lost: the price of renewing the
    // backup before main is replaced.
    EXPECT_EQ(ReadFile(Backup()), kBom + "second");  // already renewed
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"SaveData.json", "SaveData_backup.json"}));
}

TEST_F(SaveFileStorageTest, FailedTemporaryWriteLeavesBothFilesAsTheyWere) {
    SaveFileStorage::Write(Main(), "first", Backup());
    SaveFileStorage::Write(Main(), "second", Backup());
    SaveFileStorage::SetFaultInjector([&](std::string_view operation, const fs::path&) {
        // Fails the very first operation, so not even the backup may have changed, in contrast to
        // a failure at the last rename.
        if (operation == "write") throw std::runtime_error("no space");
    });
    EXPECT_THROW(SaveFileStorage::Write(Main(), "third", Backup()), SaveIoException);
    EXPECT_EQ(ReadFile(Main()), kBom + "second");
    EXPECT_EQ(ReadFile(Backup()), kBom + "first");
    EXPECT_EQ(Names(folder).size(), 2u);
}

TEST_F(SaveFileStorageTest, SerializerWritesAndReadsDocumentsThroughTheFiles) {
    SaveRoot root;
    root.GetOrCreateModule("QuestManager")["curSceneQuestCounter"] = 3;
    SaveJsonSerializer::SerializeToFile(Main(), root, SaveFormatting::Indented, Backup());
    SaveRoot read = SaveJsonSerializer::DeserializeFromFile(Main());
    EXPECT_EQ((*read.TryGetModule("QuestManager"))["curSceneQuestCounter"], 3);
    EXPECT_THROW(SaveJsonSerializer::DeserializeFromFile(folder / "missing.json"),
                 SaveFileNotFoundException);
    // A missing parent folder must look the same to the caller as a missing file.
    EXPECT_THROW(SaveJsonSerializer::DeserializeFromFile(folder / "no" / "SaveData.json"),
                 SaveFileNotFoundException);
    // A file that holds only the byte order mark has to count as empty, with the same message as
    // an empty string, and not reach the parser as stray bytes.
    WriteFile(folder / "empty.json", kBom);
    try {
        SaveJsonSerializer::DeserializeFromFile(folder / "empty.json");
        FAIL();
    } catch (const SaveArgumentException& e) {
        EXPECT_STREQ(e.what(), "Json string is null or empty");
    }
    SaveRoot ignored;
    EXPECT_FALSE(SaveJsonSerializer::TryDeserializeFromFile(folder / "missing.json", ignored));
    EXPECT_TRUE(SaveJsonSerializer::TryDeserializeFromFile(Main(), ignored));
}

TEST_F(SaveFileStorageTest, ExistsSeesFilesAndFoldersAndNotMissingPaths) {
    WriteFile(Main(), "x");
    EXPECT_TRUE(SaveFileStorage::Exists(Main()));
    EXPECT_TRUE(SaveFileStorage::Exists(folder));
    EXPECT_FALSE(SaveFileStorage::Exists(folder / "nothing"));
    // Looking below a regular file is an error of its own kind for the system, not a plain "not
    // found", yet Exists must answer false instead of throwing.
    EXPECT_FALSE(SaveFileStorage::Exists(Main() / "below_a_file"));
}

TEST_F(SaveFileStorageTest, ArchiveNamesUseUtcTimeStamps) {
    fs::path base = SaveFileStorage::CreateArchivePath(Recovery(), kNow);
    EXPECT_EQ(base, Recovery() / "20240520-120000");
    auto parsed = SaveFileStorage::TryGetArchiveTimestamp(base);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, kNow);
    // The first entry has the right length of 15 with its dash one place early, and the next three
    // look well formed but name month 13, 30 February and hour 24. So neither a length check nor a
    // digit check is enough.
    for (const char* bad : {"2024052-1200000", "20241320-120000", "20240230-120000",
                            "20240520-240000", "2024052a-120000", "20240520_120000", "x"}) {
        EXPECT_FALSE(ParseArchiveTimestamp(bad).has_value()) << bad;
    }
}

// Every year the name can hold is a time stamp, and ages far beyond a few centuries are exact.
TEST_F(SaveFileStorageTest, StampsOfAnyFourDigitYearParseAndAgeCorrectly) {
    // A 64-bit count of nanoseconds reaches only about 292 years to either side of 1970, so the
    // years 0 and 9999 would overflow it. The expected dates are kept as whole days to stay clear
    // of that.
    const std::pair<const char*, sys_days> stamps[] = {
        {"00000101-000000", year{0} / 1 / 1},      {"16991231-000000", year{1699} / 12 / 31},
        {"17200101-000000", year{1720} / 1 / 1},   {"22010101-000000", year{2201} / 1 / 1},
        {"99991231-000000", year{9999} / 12 / 31},
    };
    for (const auto& [text, date] : stamps) {
        auto parsed = ParseArchiveTimestamp(text);
        ASSERT_TRUE(parsed.has_value()) << text;
        EXPECT_EQ(*parsed, date) << text;
    }
    // The files are created out of date order, while the callback is expected to report them
    // oldest first. An overflowing age could make one of them look young and keep it.
    for (const char* old : {"17200101-000000", "00000101-000000", "16991231-235959"})
        WriteFile(Recovery() / (std::string(old) + "_SaveData.json"), "ancient");
    fs::path young = ArchiveAged(29, "SaveData.json");
    std::vector<std::string> deleted;
    auto retained = SaveFileStorage::CleanupArchivesAndGetRetainedPath(
        Recovery(), [&](const fs::path& base) { deleted.push_back(base.filename().string()); },
        kNow);
    EXPECT_EQ(retained, young);
    EXPECT_EQ(deleted,
              (std::vector<std::string>{"00000101-000000", "16991231-235959", "17200101-000000"}));
}

// The archives aged 40 and 2 days go: one has expired, the other is younger than the retained one.
// The two files aged ten days share a base and stay together.
TEST_F(SaveFileStorageTest, CleanupKeepsOnlyTheOldestArchiveYoungerThanThirtyDays) {
    ArchiveAged(40, "SaveData.json");
    fs::path tenDays = ArchiveAged(10, "SaveData.json");
    ArchiveAged(10, "SaveData_backup.json");
    ArchiveAged(2, "SaveData.json");
    // This stamp is older than thirty days, but without an underscore and a file name after it the
    // entry is not an archive and must be left alone, like the text file below.
    WriteFile(Recovery() / "20240101-000000", "only a stamp");
    WriteFile(Recovery() / "notes_20240101-000000.txt", "not an archive");
    std::vector<fs::path> deleted;
    auto retained = SaveFileStorage::CleanupArchivesAndGetRetainedPath(
        Recovery(), [&](const fs::path& base) { deleted.push_back(base); }, kNow);
    ASSERT_TRUE(retained.has_value());
    EXPECT_EQ(*retained, tenDays);
    EXPECT_EQ(deleted.size(), 2u);
    EXPECT_EQ(
        Names(Recovery()),
        (std::vector<std::string>{"20240101-000000", tenDays.filename().string() + "_SaveData.json",
                                  tenDays.filename().string() + "_SaveData_backup.json",
                                  "notes_20240101-000000.txt"}));
}

// The third archive is exactly 30 days old and is removed too, so the limit itself already counts
// as expired. An empty callback is accepted, and a recovery folder that does not exist gives no
// result instead of an error.
TEST_F(SaveFileStorageTest, CleanupDeletesEveryExpiredArchive) {
    ArchiveAged(40, "SaveData.json");
    ArchiveAged(35, "SaveData.json");
    ArchiveAged(30, "SaveData.json");
    EXPECT_FALSE(SaveFileStorage::CleanupArchivesAndGetRetainedPath(Recovery(), {}, kNow));
    EXPECT_TRUE(Names(Recovery()).empty());
    EXPECT_FALSE(SaveFileStorage::CleanupArchivesAndGetRetainedPath(folder / "none", {}, kNow));
}

// A file marked ".pending" stands for an archive that was begun but not finished. It takes part in
// the age rules like any other: at three days it is older than the one-day archive and is
// retained.
TEST_F(SaveFileStorageTest, PendingArchiveIsRetainedAndCompletedLater) {
    fs::path base = SaveFileStorage::CreateArchivePath(Recovery(), kNow - hours(24 * 3));
    WriteFile(base.string() + ".pending_SaveData.json", "rejected");
    ArchiveAged(1, "SaveData.json");
    auto retained = SaveFileStorage::CleanupArchivesAndGetRetainedPath(Recovery(), {}, kNow);
    ASSERT_EQ(retained, base);
    EXPECT_TRUE(SaveFileStorage::IsArchivePending(base));

    WriteFile(Backup(), "backup");
    // Main does not exist here, since its content already sits in the pending file. Archive has to
    // pass over the missing source, give the pending file its final name and move the backup in
    // beside it.
    SaveFileStorage::Archive({Main(), Backup()}, base);
    EXPECT_FALSE(SaveFileStorage::IsArchivePending(base));
    EXPECT_EQ(SaveFileStorage::GetArchiveFiles(base),
              (std::vector<fs::path>{base.string() + "_SaveData.json",
                                     base.string() + "_SaveData_backup.json"}));
    EXPECT_FALSE(fs::exists(Backup()));
}

TEST_F(SaveFileStorageTest, ArchiveNeverOverwritesAnArchivedFile) {
    fs::path base = SaveFileStorage::CreateArchivePath(Recovery(), kNow);
    WriteFile(base.string() + "_SaveData.json", "archived earlier");
    WriteFile(Main(), "newly rejected");
    // With the archived name already taken, the source stays where it is and keeps its content, so
    // neither version is lost. The missing second path is skipped without an error.
    SaveFileStorage::Archive({Main(), folder / "missing.json"}, base);
    EXPECT_EQ(ReadFile(Main()), "newly rejected");
    EXPECT_EQ(ReadFile(base.string() + "_SaveData.json"), "archived earlier");
    // Removing the rejected file is a separate, explicit step, and it too ignores a path that does
    // not exist.
    SaveFileStorage::DeleteRejectedFiles({Main(), folder / "missing.json"});
    EXPECT_FALSE(fs::exists(Main()));
}

TEST_F(SaveFileStorageTest, DeletingRejectedFilesStopsAtTheFirstFailure) {
    WriteFile(Main(), "a");
    // A directory in the middle of the list serves as something that cannot be deleted as a save
    // file. The entry before it is gone afterwards and the one after it is untouched.
    fs::create_directories(folder / "adir");
    WriteFile(Backup(), "b");
    try {
        SaveFileStorage::DeleteRejectedFiles({Main(), folder / "adir", Backup()});
        FAIL();
    } catch (const SaveIoException& e) {
        // Only the beginning of the message is compared, because the reason after it comes from
        // the system and may vary.
        EXPECT_EQ(
            std::string(e.what()).rfind(
                "Failed to delete rejected save at '" + (folder / "adir").string() + "'. ", 0),
            0u);
    }
    EXPECT_FALSE(fs::exists(Main()));
    EXPECT_TRUE(fs::exists(Backup()));
}

TEST_F(SaveFileStorageTest, CloudDataIsArchivedOncePerRetainedArchive) {
    std::vector<uint8_t> first{'{', '}'}, second{'x'};
    fs::path path = SaveFileStorage::ArchiveCloudData(Recovery(), first, kNow);
    EXPECT_EQ(path, Recovery() / "20240520-120000_CloudSaveData.json");
    // Five minutes later and with different bytes, the call still returns the first path and
    // leaves "{}" in place: while an archive is retained, its first cloud copy stands.
    EXPECT_EQ(SaveFileStorage::ArchiveCloudData(Recovery(), second, kNow + minutes(5)), path);
    EXPECT_EQ(ReadFile(path), "{}");
    EXPECT_EQ(Names(Recovery()), std::vector<std::string>{"20240520-120000_CloudSaveData.json"});

    fs::remove(path);
    // A folder under the expected file name makes the write impossible, which must surface as an
    // exception and not as a returned path.
    fs::create_directories(path);
    EXPECT_THROW(SaveFileStorage::ArchiveCloudData(Recovery(), first, kNow), SaveIoException);
}

TEST_F(SaveFileStorageTest, ArchivedLegacyFilesAreFoundOldestFirst) {
    SaveFilePaths paths = SaveFilePaths::ForDataFolder(folder);
    // The legacy names are derived from the name of the data folder, here a temporary one, so they
    // are asked for instead of spelled out.
    auto names = paths.LegacyFileNames();
    WriteFile(Recovery() / ("20240102-000000_" + names[0]), "b");
    WriteFile(Recovery() / ("20240101-000000.pending_" + names[1]), "a");
    WriteFile(Recovery() / ("20240103-000000_SaveData.json"), "json");
    WriteFile(Recovery() / ("2024010x-000000_" + names[0]), "bad stamp");
    // Order follows the time stamp, not the order in the name list: the pending file of 1 January
    // comes first although it uses the second name. The JSON archive and the malformed stamp are
    // left out.
    EXPECT_EQ(SaveFileStorage::GetArchivedLegacyFiles(paths.recoveryFolder, names),
              (std::vector<fs::path>{Recovery() / ("20240101-000000.pending_" + names[1]),
                                     Recovery() / ("20240102-000000_" + names[0])}));
    EXPECT_TRUE(SaveFileStorage::GetArchivedLegacyFiles(folder / "none", names).empty());
}

TEST_F(SaveFileStorageTest, PathsComeFromTheDataFolderAndFixedNames) {
    SaveFilePaths paths = SaveFilePaths::ForDataFolder("/data/brambleton/");
    EXPECT_EQ(paths.mainJson, "/data/brambleton/SaveData.json");
    EXPECT_EQ(paths.backupJson, "/data/brambleton/SaveData_backup.json");
    // The folder name and "SaveData" are joined without a separator, so the legacy files lie
    // beside the data folder and not inside it. The trailing slash of the input must be dropped
    // first, or the path would point into the folder.
    EXPECT_EQ(paths.legacyMain, "/data/brambletonSaveData");
    EXPECT_EQ(paths.legacyBackup, "/data/brambletonSaveData_backup");
    EXPECT_EQ(paths.recoveryFolder, "/data/brambleton/SaveRecovery");
    EXPECT_EQ(paths.LegacyFileNames(),
              (std::vector<std::string>{"brambletonSaveData", "brambletonSaveData_backup"}));
}

// Unpacks a zip held in memory into a map from entry name to content, which makes the comparison
// independent of entry order. Data that cannot be opened as a zip gives an empty map.
std::map<std::string, std::string> ReadZip(const std::vector<uint8_t>& bytes) {
    std::map<std::string, std::string> entries;
    zip_error_t error;
    // The 0 tells libzip not to free the buffer: the vector keeps ownership and must outlive the
    // open archive.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, i, 0, &stat);
        std::string content(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, i, 0);
        zip_fread(file, content.data(), stat.size);
        zip_fclose(file);
        entries[stat.name] = content;
    }
    // Closing the archive also releases the source, which belongs to the archive once opening has
    // succeeded.
    zip_close(archive);
    return entries;
}

TEST_F(SaveFileStorageTest, ZipExportHoldsTheExistingSaveAndRecoveryFiles) {
    SaveFilePaths paths = SaveFilePaths::ForDataFolder(folder);
    // With no file to export the result is no archive at all, not an empty one.
    EXPECT_FALSE(SaveFileStorage::CreateZipArchive(paths.ExportEntries()).has_value());

    SaveFileStorage::Write(paths.mainJson, "{}", std::nullopt);
    // Unfinished temporaries are exported as well, while the backup itself, which does not exist
    // here, is simply absent from the result.
    WriteFile(paths.backupJson.string() + ".tmp", "partial");
    WriteFile(paths.recoveryFolder / "20240101-000000_SaveData.json", "rejected");
    WriteFile(paths.recoveryFolder / "deeper" / "note.txt", "n");
    auto zip = SaveFileStorage::CreateZipArchive(paths.ExportEntries());
    ASSERT_TRUE(zip.has_value());
    auto entries = ReadZip(*zip);
    // Recovery files keep their path relative to the data folder, nested folders included, and
    // contents are stored byte for byte, as the byte order mark in the main save shows.
    EXPECT_EQ(entries, (std::map<std::string, std::string>{
                           {"SaveData.json", kBom + "{}"},
                           {"SaveData_backup.json.tmp", "partial"},
                           {"SaveRecovery/20240101-000000_SaveData.json", "rejected"},
                           {"SaveRecovery/deeper/note.txt", "n"}}));
}

}  // namespace
}  // namespace Tolmek::SaveSystem::Json
