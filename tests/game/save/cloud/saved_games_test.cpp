/*
 * Drives the simulated saved-games service through its callbacks and compares the answers with the
 * files it keeps in a test cloud folder. Small helpers start an operation and step frames until
 * its callback has run, so the tests read as plain sequences. Operations act for the account
 * currently signed in, and the metadata from an open or a list is the handle that later reads,
 * commits and deletes need. A derived fixture adds a second version of a slot to exercise conflict
 * resolution.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/platform/connectivity.hpp"
#include "tests/game/save/cloud/cloud_fixture.hpp"

namespace cloud_testing {
namespace {

using Status = SavedGames::Status;
using Metadata = SavedGames::Metadata;

// The helpers that return a value check with EXPECT, because gtest's ASSERT macros only compile in
// functions returning void. After a failed wait they fall back to InternalError, so a missing
// answer cannot pass for a success.
class SavedGamesTest : public CloudTest {
  protected:
    struct Opened {
        bool done = false;
        Status status = Status::InternalError;
        std::optional<Metadata> metadata;
    };

    // Only starts the open; the caller steps frames and watches `done`. That lets a test observe
    // an open that does not end.
    std::shared_ptr<Opened> Open(
        const std::string& slot,
        SavedGames::ConflictPolicy policy = SavedGames::ConflictPolicy::Manual,
        SavedGames::ConflictCallback onConflict = {}) {
        auto opened = std::make_shared<Opened>();
        // The callback owns a share of the result, so an answer that comes after the caller has
        // let go of it still writes to live memory.
        service.Open(slot, SavedGames::DataSource::CacheOrNetwork, policy, std::move(onConflict),
                     [opened](Status s, std::optional<Metadata> m) {
                         opened->done = true;
                         opened->status = s;
                         opened->metadata = std::move(m);
                     });
        return opened;
    }
    std::optional<Metadata> OpenNow(const std::string& slot) {
        auto opened = Open(slot);
        EXPECT_TRUE(StepUntil([&] { return opened->done; }));
        EXPECT_EQ(opened->status, Status::Success);
        return opened->metadata;
    }
    // Asks the network only, which is why listing fails offline while an open, which may use the
    // cache, succeeds.
    std::pair<Status, std::vector<Metadata>> List() {
        std::optional<std::pair<Status, std::vector<Metadata>>> result;
        service.FetchAll(
            SavedGames::DataSource::NetworkOnly,
            [&](Status s, std::vector<Metadata> l) { result.emplace(s, std::move(l)); });
        EXPECT_TRUE(StepUntil([&] { return result.has_value(); }));
        return result.value_or(std::pair{Status::InternalError, std::vector<Metadata>{}});
    }
    // The outer optional tells whether an answer came, the inner one whether it carried bytes. A
    // new slot yields present but empty bytes.
    std::pair<Status, std::optional<std::vector<uint8_t>>> ReadNow(const Metadata& m) {
        std::optional<std::pair<Status, std::optional<std::vector<uint8_t>>>> result;
        service.ReadData(m, [&](Status s, std::optional<std::vector<uint8_t>> b) {
            result.emplace(s, std::move(b));
        });
        EXPECT_TRUE(StepUntil([&] { return result.has_value(); }));
        return result.value_or(std::pair{Status::InternalError, std::nullopt});
    }
    Status CommitNow(const Metadata& m, const std::string& text, double playedTime) {
        std::optional<Status> result;
        SavedGames::MetadataChange change{"Level 3", playedTime};
        service.Commit(m, change, Bytes(text),
                       [&](Status s, std::optional<Metadata>) { result = s; });
        EXPECT_TRUE(StepUntil([&] { return result.has_value(); }));
        return result.value_or(Status::InternalError);
    }

    SavedGames service;
};

TEST_F(SavedGamesTest, SlotLifecycleOpenCommitListReadDelete) {
    SignIn();
    EXPECT_TRUE(List().second.empty());

    // Opening a slot that does not exist creates it as an empty file.
    auto created = OpenNow("SaveData");
    ASSERT_TRUE(created);
    EXPECT_EQ(created->fileName, "SaveData");
    EXPECT_EQ(created->accountId, "player-1");
    EXPECT_TRUE(fs::exists(SlotFile("SaveData")));
    EXPECT_TRUE(ReadNow(*created).second->empty());

    ASSERT_EQ(CommitNow(*created, "payload", 321.5), Status::Success);
    EXPECT_EQ(ReadFile(SlotFile("SaveData")), "payload");

    auto [status, list] = List();
    ASSERT_EQ(status, Status::Success);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].fileName, "SaveData");
    EXPECT_DOUBLE_EQ(list[0].playedTimeSeconds, 321.5);
    EXPECT_EQ(list[0].description, "Level 3");
    EXPECT_GT(list[0].modifiedMs, 0);
    EXPECT_EQ(Text(*ReadNow(list[0]).second), "payload");

    // Delete takes no callback, so the file is checked both before and after a frame has passed.
    service.Delete(list[0]);
    EXPECT_TRUE(fs::exists(SlotFile("SaveData")));  // deletion is not immediate
    Frames(1);
    EXPECT_FALSE(fs::exists(SlotFile("SaveData")));
    EXPECT_TRUE(List().second.empty());
}

TEST_F(SavedGamesTest, AnswersArriveAfterTheConfiguredDelay) {
    Configure({{"cloud", {{"delay", 1.0}}}});
    SignIn();
    bool answered = false;
    service.FetchAll(SavedGames::DataSource::NetworkOnly,
                     [&](Status, std::vector<Metadata>) { answered = true; });
    // With a delay of 1.0 the answer must be absent after 59 frames and present after 61; frame 60
    // itself is left unjudged.
    Frames(59);
    EXPECT_FALSE(answered);
    Frames(2);
    EXPECT_TRUE(answered);
}

TEST_F(SavedGamesTest, ConfiguredFailuresAndMissingSignInAnswerWithTheirStatus) {
    SignIn();
    auto slot = OpenNow("SaveData");
    ASSERT_TRUE(slot);
    ASSERT_EQ(CommitNow(*slot, "kept", 1), Status::Success);

    Configure({{"cloud", {{"fail", Json::array({"list", "read", "commit"})}}}});
    EXPECT_EQ(List().first, Status::InternalError);
    EXPECT_EQ(ReadNow(*slot).first, Status::InternalError);
    EXPECT_EQ(CommitNow(*slot, "lost", 2), Status::CommitFailed);
    // A failing commit must leave the earlier contents whole, neither emptied nor partly written.
    EXPECT_EQ(ReadFile(SlotFile("SaveData")), "kept");

    Configure({{"cloud", {{"fail", "open"}}}});
    auto opened = Open("SaveData");
    ASSERT_TRUE(StepUntil([&] { return opened->done; }));
    EXPECT_EQ(opened->status, Status::InternalError);
    EXPECT_FALSE(opened->metadata);

    // Each Configure replaces the one before: the open failure set above is gone, or the open
    // below could not succeed.
    Configure({{"network", {{"online", false}}}});
    EXPECT_EQ(List().first, Status::NetworkError);
    EXPECT_TRUE(OpenNow("SaveData"));  // opening may use the cache

    // The network is still offline here, so NotSignedIn also shows that the sign-in is judged
    // before the connection.
    eng::platform::GameService::Reset();
    EXPECT_EQ(List().first, Status::NotSignedIn);
    EXPECT_EQ(ReadNow(*slot).first, Status::NotSignedIn);
}

TEST_F(SavedGamesTest, ASnapshotOfAnotherAccountIsRefused) {
    SignIn();
    auto slot = OpenNow("SaveData");
    ASSERT_TRUE(slot);
    // The metadata remembers player-1. Once player-2 is signed in, that handle is refused even
    // though its slot still exists.
    Configure({{"signIn", {{"playerId", "player-2"}}}});
    SignIn();
    EXPECT_EQ(CommitNow(*slot, "x", 1), Status::NotSignedIn);
    EXPECT_EQ(ReadNow(*slot).first, Status::NotSignedIn);
    EXPECT_TRUE(ReadFile(SlotFile("SaveData")).empty());
}

TEST_F(SavedGamesTest, UnsafeAccountIdsAndSlotNamesTouchNoFile) {
    // Covers parent paths, both kinds of separator, a leading dot, two dots inside a name, an
    // empty id and a non-ASCII letter.
    for (const std::string id : {"../escape", "..", "a/b", ".hidden", "a\\b", "x..y", "", "é"}) {
        SCOPED_TRACE(id);
        Configure({{"signIn", {{"playerId", id}}}});
        eng::platform::GameService::Reset();
        eng::platform::GameService::Authenticate({});
        Frames(1);
        EXPECT_EQ(List().first, Status::InvalidName);
        auto opened = Open("SaveData");
        ASSERT_TRUE(StepUntil([&] { return opened->done; }));
        EXPECT_EQ(opened->status, Status::InvalidName);
        EXPECT_FALSE(SavedGames::AccountFolder(id));
    }
    // Not even the root folder may be created for a refused id. Joined to it, "../escape" would
    // have landed beside it, as the next check looks for.
    EXPECT_FALSE(fs::exists(cloudFolder));
    EXPECT_FALSE(fs::exists(cloudFolder.parent_path() / "escape"));

    Configure(Json::object());
    SignIn();
    // ".meta" is refused because the service keeps its own metadata in a folder of that name
    // beside the slots.
    for (const std::string& slot :
         std::vector<std::string>{"../SaveData", "a/b", ".meta", "..", std::string(101, 'a')}) {
        auto opened = Open(slot);
        ASSERT_TRUE(StepUntil([&] { return opened->done; }));
        EXPECT_EQ(opened->status, Status::InvalidName) << slot;
    }
    // From the folder of player-1, "../SaveData" would resolve to this path.
    EXPECT_FALSE(fs::exists(cloudFolder / "SaveData"));
    EXPECT_TRUE(SavedGames::IsSafeName("Save_Data-2.json"));
}

TEST_F(SavedGamesTest, TheDefaultFolderLiesBesideTheDataFolder) {
    // These settings name no cloud folder, so the default applies: a data folder "x" gets a
    // sibling "x-cloud".
    Platform::Load({{"signIn", {{"delay", 0.0}, {"playerId", "player-1"}}}});
    fs::path expected = DataDir().parent_path() / (DataDir().filename().string() + "-cloud");
    EXPECT_EQ(SavedGames::CloudFolder(), expected);
    SignIn();
    EXPECT_TRUE(OpenNow("SaveData"));
    EXPECT_TRUE(fs::exists(expected / "player-1" / "SaveData"));
    // This folder lies outside the data folder, so clearing the data folder would not remove it.
    fs::remove_all(expected);
}

class SavedGamesConflictTest : public SavedGamesTest {
  protected:
    void SetUp() override {
        SavedGamesTest::SetUp();
        SignIn();
        // The slot is opened and committed before the conflict is laid down, since OpenNow passes
        // no conflict callback that could resolve one.
        auto slot = OpenNow("SaveData");
        ASSERT_TRUE(slot);
        ASSERT_EQ(CommitNow(*slot, "mine", 100), Status::Success);
        PrepareConflict("theirs");
    }
    void PrepareConflict(const std::string& text) {
        WriteFile(ConflictFile("SaveData"), text);
        WriteFile(ConflictFile("SaveData").string() + ".json",
                  R"({"playedTime": 250, "description": "other device", "modified": 5})");
    }
};

TEST_F(SavedGamesConflictTest, TheCallerChoosesAVersionAndTheOpenContinuesWithIt) {
    for (bool takeOther : {false, true}) {
        SCOPED_TRACE(takeOther);
        std::optional<SavedGames::Conflict> seen;
        auto opened = Open("SaveData", SavedGames::ConflictPolicy::Manual,
                           [&](const SavedGames::Conflict& c) {
                               seen = c;
                               c.resolver->ChooseMetadata(takeOther ? c.other : c.original);
                               // The second, opposite choice must have no effect: the first call
                               // settles the conflict.
                               c.resolver->ChooseMetadata(takeOther ? c.original : c.other);
                           });
        ASSERT_TRUE(StepUntil([&] { return opened->done; }));
        ASSERT_TRUE(seen);
        EXPECT_EQ(Text(seen->originalData), "mine");
        EXPECT_EQ(Text(seen->otherData), "theirs");
        EXPECT_DOUBLE_EQ(seen->other.playedTimeSeconds, 250);
        ASSERT_EQ(opened->status, Status::Success);
        EXPECT_DOUBLE_EQ(opened->metadata->playedTimeSeconds, takeOther ? 250 : 100);
        EXPECT_EQ(ReadFile(SlotFile("SaveData")), takeOther ? "theirs" : "mine");
        EXPECT_FALSE(fs::exists(ConflictFile("SaveData")));
        // Resolved: the next open has no conflict.
        bool again = false;
        auto next = Open("SaveData", SavedGames::ConflictPolicy::Manual,
                         [&](const SavedGames::Conflict&) { again = true; });
        ASSERT_TRUE(StepUntil([&] { return next->done; }));
        EXPECT_FALSE(again);
        // The first round keeps "mine" and uses up the conflict, so it is laid down again for the
        // second round.
        if (!takeOther) PrepareConflict("theirs");
    }
}

TEST_F(SavedGamesConflictTest, AnUnresolvedConflictStaysAndTheOpenNeverEnds) {
    int conflicts = 0;
    auto opened = Open("SaveData", SavedGames::ConflictPolicy::Manual,
                       [&](const SavedGames::Conflict&) { ++conflicts; });
    Frames(120);
    // The callback runs once, not again on each frame that the open stays pending.
    EXPECT_EQ(conflicts, 1);
    EXPECT_FALSE(opened->done);
    EXPECT_TRUE(fs::exists(ConflictFile("SaveData")));
    EXPECT_EQ(ReadFile(SlotFile("SaveData")), "mine");
}

TEST_F(SavedGamesConflictTest, AutomaticPoliciesKeepTheLongerOrTheLaterVersion) {
    // 250 seconds of play beat 100, so the other version replaces "mine" without a callback.
    auto longest = Open("SaveData", SavedGames::ConflictPolicy::LongestPlaytime);
    ASSERT_TRUE(StepUntil([&] { return longest->done; }));
    EXPECT_EQ(ReadFile(SlotFile("SaveData")), "theirs");

    WriteFile(ConflictFile("SaveData"), "older");  // no metadata: never modified
    auto recent = Open("SaveData", SavedGames::ConflictPolicy::MostRecentlyModified);
    ASSERT_TRUE(StepUntil([&] { return recent->done; }));
    // The same text now means the slot's own version was kept, because the first open had already
    // made "theirs" the slot's contents.
    EXPECT_EQ(ReadFile(SlotFile("SaveData")), "theirs");
}

}  // namespace
}  // namespace cloud_testing
