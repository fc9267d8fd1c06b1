/*
 * Holds the log wording as constants, some complete sentences and others fragments to be joined
 * around a path, name or error text. A fragment that ends in an open quote needs a later piece
 * that closes it, and one that ends in a space expects more text straight after it.
 * CloudServiceTexts groups the four messages that differ between Google and iCloud, so code can
 * take either set through the same fields.
 */
#pragma once

// The save manager's log texts. Every line begins with "[Save] "; the pieces between them are
// paths, names and exception texts.
namespace SaveLog {

// The other constants spell this prefix out themselves, so changing it here doesn't change them.
// They are plain pointers, so two of them can't be added with + unless one side is first made a
// std::string.
inline constexpr const char* kPrefix = "[Save] ";

// Start-up choice among the device files.
inline constexpr const char* kCleanupFailed = "[Save] Failed to clean up recovery archives at '";
inline constexpr const char* kArchivedLegacyListFailed =
    "[Save] Failed to find archived legacy saves. ";
// Followed by a description and then kSelectedSaveAt, which brings its own leading space: "[Save]
// Selected " + "X" + " save at '" gives "[Save] Selected X save at '".
inline constexpr const char* kSelected = "[Save] Selected ";
inline constexpr const char* kSelectedSaveAt = " save at '";
inline constexpr const char* kAllRejected =
    "[Save] All existing local save candidates were rejected. Legacy sources are preserved; "
    "rejected JSON files will be archived before saving.";
inline constexpr const char* kNoLocalSave = "[Save] No local save file was found.";
// Ends inside an open quote, so the code that builds the line must add the closing one after the
// path.
inline constexpr const char* kNoLocalJson = "[Save] No local JSON save at '";
inline constexpr const char* kReadJsonFailed = "[Save] Failed to read local JSON save at '";
inline constexpr const char* kInvalidLegacyRoot = "[Save] Invalid legacy save root at '";
inline constexpr const char* kNoLocalLegacy = "[Save] No local legacy save at '";
inline constexpr const char* kReadLegacyFailed = "[Save] Failed to read local legacy save at '";
inline constexpr const char* kRejectedMigration = "[Save] Rejected save migration at '";
// Closes the quote that kRejectedMigration opens before the path, and ends in a space for the
// version number.
inline constexpr const char* kRejectedMigrationVersion = "'. Invalid root or unsupported version ";
inline constexpr const char* kRejectedProgress = "[Save] Rejected invalid player progress at '";
inline constexpr const char* kPrepareFailed = "[Save] Failed to prepare save at '";
inline constexpr const char* kDeletedArchive =
    "[Save] Deleted expired or excess recovery archive at '";
inline constexpr const char* kArchivedRejected = "[Save] Archived rejected local saves to '";
// Starts with the closing quote for a path, so it fits after kArchivedRejected and the archive's
// path.
inline constexpr const char* kStartingNewGame = "'. Starting a new game.";
inline constexpr const char* kPreservedArchive = "[Save] Preserved recovery archive at '";
// The second half of kPreservedArchive. Here the existing archive is kept and the newly rejected
// files are deleted, whereas kArchivedRejected reports files moved into an archive.
inline constexpr const char* kPreservedArchiveEnd =
    "' and deleted newly rejected local saves. Starting a new game.";
inline constexpr const char* kArchiveFailed =
    "[Save] Failed to clean up recovery archives or archive/clear rejected saves at '";
// Closes the path opened by kArchiveFailed; the trailing space leaves room for the error text.
inline constexpr const char* kArchiveFailedEnd =
    "'. Local writes are blocked until recovery file operations succeed. ";

// Applying progress.
inline constexpr const char* kRestoring = "[Save] Restoring the selected save to '";
inline constexpr const char* kRestoringEnd = "'. A rejected main JSON will not replace the backup.";
inline constexpr const char* kApplyingCloud =
    "[Save] Applying cloud progress once and persisting the accepted root locally.";
inline constexpr const char* kPersistingMigrated =
    "[Save] Persisting the migrated save locally. Source: ";
// Starts the module messages. A name follows, then one of the pieces with a leading space, such as
// kHasNoSaveFields: "[Save] Module X has no [Save] fields."
inline constexpr const char* kModule = "[Save] Module ";
inline constexpr const char* kHasNoSaveFields = " has no [Save] fields.";
inline constexpr const char* kNoSavedData = "[Save] No saved data was found for module ";
// A middle piece with a space at both ends: the module's name goes before it and the field's name
// after it.
inline constexpr const char* kFailedToApplyField = " failed to apply field ";
inline constexpr const char* kCorrectedField = " corrected the saved field ";
// Joins like kModule, with a field name before kInvalidSavedValue or kNullButTargetType. The first
// ends ready for an error text, the second for a type name.
inline constexpr const char* kField = "[Save] Field ";
inline constexpr const char* kInvalidSavedValue = " has an invalid saved value. ";
inline constexpr const char* kNullButTargetType = " is null, but the target type is ";
// The path here is where the main file was archived to; in kPartlyAppliedArchiveFailed it is where
// the file still lies. Both leave the quote open, and kPartlyAppliedEnd closes it.
inline constexpr const char* kPartlyApplied =
    "[Save] The main JSON save was applied only partly; the backup is kept for this launch and "
    "the main file was archived to '";
inline constexpr const char* kPartlyAppliedEnd = "'.";
inline constexpr const char* kPartlyAppliedArchiveFailed =
    "[Save] The main JSON save was applied only partly; the backup is kept for this launch, but "
    "the main file could not be archived at '";
inline constexpr const char* kFailedIn = "[Save] Failed in ";
// Begins with a dot so that it attaches directly to a type name: "[Save] Failed in X.OnSaveLoaded.
// Saving is disabled until the next launch."
inline constexpr const char* kFailedInEnd =
    ".OnSaveLoaded. Saving is disabled until the next launch.";

// Writing.
inline constexpr const char* kSaveSkipped =
    "[Save] Save was skipped because no load attempt has completed yet.";
inline constexpr const char* kBuildFailed = "[Save] Failed to build local save for '";
// The writing counterpart of kFailedToApplyField; it likewise goes between the module's name and
// the field's name.
inline constexpr const char* kFailedToWriteField = " failed to write field ";
inline constexpr const char* kCorrectedWrittenField = " wrote a corrected value of field ";
inline constexpr const char* kSavedLocalJson = "[Save] Saved local JSON to '";
inline constexpr const char* kWriteFailed = "[Save] Failed to write local save at '";

// Developer operations.
inline constexpr const char* kClearProtectionFailed =
    "[Save] Failed to clear cloud protection history. ";
inline constexpr const char* kArchivedLegacyDeleteListFailed =
    "[Save] Failed to find archived legacy saves for deletion. ";
inline constexpr const char* kDeleteFailed = "[Save] Failed to delete local save file at '";
// Follows kDeleteFailed and the path, with the error text after it.
inline constexpr const char* kDeleteFailedEnd =
    "'. Saving remains disabled until the next launch. ";
inline constexpr const char* kLocalSavesDeleted =
    "[Save] Local save files and temporary files were deleted. Saving is disabled until the next "
    "launch.";
inline constexpr const char* kExportFailed = "[Save] Failed to export local saves from '";

// Cloud.
inline constexpr const char* kCloudSaveSkipped =
    "[Save] Cloud save was skipped: cloud account is unavailable.";
inline constexpr const char* kCloudResetSkipped =
    "[Save] Cloud reset was skipped: cloud account is unavailable.";
inline constexpr const char* kNoCloudSlot =
    "[Save] Returned Google list has no 'SaveData' slot; it may reflect cached data.";
// A complete line, unlike kConflictProtected, which ends in a colon and a space and needs the
// details added.
inline constexpr const char* kCloudProtected =
    "[Save] Cloud 'SaveData' remains protected; no eligible local snapshot will replace it.";
inline constexpr const char* kSerializeFailed =
    "[Save] Failed to serialize Google snapshot 'SaveData'. ";
// Ends ready for the play time; the iCloud text in the same position ends the same way.
inline constexpr const char* kCommitted =
    "[Save] Committed JSON to Google slot 'SaveData' with play time ";
inline constexpr const char* kCommitFailed = "[Save] Failed to commit Google slot 'SaveData'. ";
inline constexpr const char* kCloudSlotStatus = "[Save] Cloud slot 'SaveData': ";
inline constexpr const char* kConflictProtected = "[Save] Google conflict is protected: ";
inline constexpr const char* kRetainedCloudData =
    "[Save] Retained raw cloud data in recovery archive at '";
inline constexpr const char* kArchiveCloudFailed = "[Save] Failed to archive cloud data at '";
// Closes the quote of kArchiveCloudFailed after the path and leaves room for the error.
inline constexpr const char* kArchiveCloudFailedEnd =
    "'. Corrupt cloud data may still be replaced at the next cloud save point. ";
inline constexpr const char* kProtectionUpdateFailed =
    "[Save] Failed to update cloud protection history; migration failures remain protected. ";
inline constexpr const char* kCloudResetSubmitted =
    "[Save] Cloud reset was submitted; server delivery is not confirmed. Local saves remain "
    "enabled; cloud saving is disabled until the next launch.";
inline constexpr const char* kCloudResetFailed = "[Save] Cloud reset failed: ";
// Its leading space separates it from the error text that comes after kCloudResetFailed.
inline constexpr const char* kCloudResetFailedEnd =
    " Local saves remain enabled; cloud saving is disabled until the next launch. Retry the cloud "
    "reset button.";

// The texts that name the device platform's cloud service.
struct CloudServiceTexts {
    // A complete sentence. The other three end in a space and expect a value or an error text
    // after them, so a new service's texts should keep the same endings.
    const char* noSlot;
    const char* serializeFailed;
    const char* committed;
    const char* commitFailed;
};
// The values are matched to the fields by position, and all four have the same type, so a swapped
// pair would compile and just log the wrong message.
inline constexpr CloudServiceTexts kGoogleTexts{kNoCloudSlot, kSerializeFailed, kCommitted,
                                                kCommitFailed};
// Written out in place instead of through named constants; the order is again noSlot,
// serializeFailed, committed, commitFailed.
inline constexpr CloudServiceTexts kICloudTexts{
    "[Save] iCloud holds no 'SaveData' value; it may not be synchronised yet.",
    "[Save] Failed to serialize iCloud value 'SaveData'. ",
    "[Save] Committed JSON to iCloud slot 'SaveData' with play time ",
    "[Save] Failed to commit iCloud slot 'SaveData'. "};

}  // namespace SaveLog
