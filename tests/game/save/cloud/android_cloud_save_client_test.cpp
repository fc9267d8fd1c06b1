/*
 * Exercises AndroidCloudSaveClient against a simulated saved-games service whose slots are plain
 * files, so tests can prepare, change and inspect the cloud behind the client's back. Operations
 * answer through callbacks while frames are stepped; ReadSlot and WriteSlot turn them into calls
 * that return a result. A write takes the result of an earlier read, which decides between
 * creating the slot and committing to the one found. Failures come from two sides: settings given
 * to Configure make the service report a status, and throwAt makes it throw. Error texts are
 * compared in full, so rewording them in the client breaks these tests.
 */
#include "game/save/cloud/android_cloud_save_client.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "game/save/json/cloud/cloud_save_data.hpp"
#include "tests/game/save/cloud/cloud_fixture.hpp"

namespace cloud_testing {
namespace {

using Tolmek::SaveSystem::Json::CloudSaveData;
using ReadResult = AndroidCloudSaveClient::ReadResult;

// The simulated service, counting its calls and throwing at one chosen step.
class InstrumentedSavedGames : public SavedGames {
  public:
    void FetchAll(DataSource source, ListCallback done) override {
        Maybe("list");
        SavedGames::FetchAll(source, std::move(done));
    }
    void Open(const std::string& name, DataSource source, ConflictPolicy policy,
              ConflictCallback onConflict, OpenCallback done) override {
        // Counted before the possible throw, so a failed attempt to open counts as well.
        ++opens;
        Maybe("open");
        SavedGames::Open(name, source, policy, std::move(onConflict), std::move(done));
    }
    void ReadData(const Metadata& m, ReadCallback done) override {
        Maybe("read");
        SavedGames::ReadData(m, std::move(done));
    }
    void Commit(const Metadata& m, const MetadataChange& change, std::vector<uint8_t> data,
                CommitCallback done) override {
        Maybe("commit");
        SavedGames::Commit(m, change, std::move(data), std::move(done));
    }
    void Delete(const Metadata& m) override {
        Maybe("delete");
        SavedGames::Delete(m);
    }

    // Takes one of the names passed to Maybe: list, open, read, commit or delete. It stays set
    // until the test changes it, so later operations meet the same failure.
    std::string throwAt;
    int opens = 0;

  private:
    // Runs before the base class is called, so a throwing step leaves the slot files untouched and
    // its callback is not handed on.
    void Maybe(const std::string& step) {
        if (step == throwAt) throw std::runtime_error("service down");
    }
};

class AndroidClientTest : public CloudTest {
  protected:
    void SetUp() override {
        CloudTest::SetUp();
        // The base SetUp must come first because it sets the folders that Configure uses. A later
        // Configure call that names no delay goes back to 0.
        Configure({{"cloud", {{"delay", 0.1}}}});
        SignIn();
    }

    // Starts a read and steps frames until it has answered, 600 at most. The callback writes to
    // locals by reference, so the waiting has to happen in here. Another 60 frames then show that
    // the answer came exactly once.
    ReadResult ReadSlot(
        AndroidCloudSaveClient::ChooseConflict choose = {},
        AndroidCloudSaveClient::IsCurrent isCurrent = [] { return true; }) {
        int calls = 0;
        ReadResult result;
        client.Read("SaveData", std::move(isCurrent), std::move(choose), [&](const ReadResult& r) {
            ++calls;
            result = r;
        });
        EXPECT_TRUE(StepUntil([&] { return calls > 0; }));
        Frames(60);  // nothing arrives afterwards
        EXPECT_EQ(calls, 1);
        return result;
    }
    // Waits in the same way as ReadSlot and returns the success flag with the reason. The read
    // result passed in selects the path: one without a slot leads to a create, one with metadata
    // to a commit in place.
    std::pair<bool, std::string> WriteSlot(const ReadResult& read, const std::string& text,
                                           double playTime) {
        int calls = 0;
        std::pair<bool, std::string> result;
        client.Write(
            "SaveData", read, Bytes(text), playTime, [] { return true; },
            [&](bool ok, const std::string& reason) {
                ++calls;
                result = {ok, reason};
            });
        EXPECT_TRUE(StepUntil([&] { return calls > 0; }));
        Frames(60);
        EXPECT_EQ(calls, 1);
        return result;
    }
    // A hand-made answer for an empty slot, with the other fields left at their defaults. It sends
    // Write down the create path even while a slot file exists or reading is set to fail.
    static ReadResult Absent() {
        ReadResult r;
        r.Success = true;
        return r;
    }
    // Writes straight to disk and bypasses the service, as another device would. The service sees
    // a conflict only when the second file exists.
    void PrepareSlot(const std::string& text, const std::string& conflict = {}) {
        WriteFile(SlotFile("SaveData"), text);
        if (!conflict.empty()) WriteFile(ConflictFile("SaveData"), conflict);
    }

    // Must be declared before the client, whose initializer uses it. Sharing the pointer lets a
    // test set throwAt and read opens on the very object the client calls.
    std::shared_ptr<InstrumentedSavedGames> service = std::make_shared<InstrumentedSavedGames>();
    AndroidCloudSaveClient client{service};
};

TEST_F(AndroidClientTest, AnAbsentSlotIsASuccessfulReadAndTheWriteCreatesIt) {
    ReadResult read = ReadSlot();
    EXPECT_TRUE(read.Success);
    EXPECT_FALSE(read.Exists);
    EXPECT_FALSE(read.Bytes);
    // The list alone shows that the slot is absent, so the read opens nothing. Opening is left to
    // the write, which brings the count to 1.
    EXPECT_EQ(service->opens, 0);

    auto [ok, reason] = WriteSlot(read, "doc", 4321.25);
    EXPECT_TRUE(ok);
    EXPECT_EQ(reason, "Commit status: Success.");
    EXPECT_EQ(service->opens, 1);
    EXPECT_EQ(ReadFile(SlotFile("SaveData")), "doc");
    // The play time travels as metadata beside the slot and not inside the document. A quarter is
    // exact in binary, so the number can be searched for as text.
    EXPECT_NE(ReadFile(cloudFolder / "player-1" / ".meta" / "SaveData.json").find("4321.25"),
              std::string::npos);
}

TEST_F(AndroidClientTest, AFoundSlotIsCommittedInPlaceWithoutOpeningAgain) {
    PrepareSlot("old");
    ReadResult read = ReadSlot();
    // Stops the test here, since the next line dereferences the bytes.
    ASSERT_TRUE(read.Success && read.Exists);
    EXPECT_EQ(Text(*read.Bytes), "old");
    ASSERT_TRUE(read.Metadata);
    // The write must reuse the metadata handed over by the read, so the count may not move from
    // this value.
    int opensAfterRead = service->opens;
    EXPECT_TRUE(WriteSlot(read, "new", 10).first);
    EXPECT_EQ(service->opens, opensAfterRead);
    EXPECT_EQ(ReadFile(SlotFile("SaveData")), "new");
}

TEST_F(AndroidClientTest, CreatingRefusesASlotThatFilledMeanwhile) {
    ReadResult read = ReadSlot();
    ASSERT_FALSE(read.Exists);
    // Fills the slot between the read and the write. The write still believes it is creating, and
    // must notice the content when it opens the slot instead of overwriting it.
    PrepareSlot("from another device");
    auto [ok, reason] = WriteSlot(read, "mine", 1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(reason, "Slot is no longer empty; retry at the next save point.");
    EXPECT_EQ(ReadFile(SlotFile("SaveData")), "from another device");
}

TEST_F(AndroidClientTest, ConflictsAreResolvedByTheCallersChoice) {
    // The caller's rule: take the other version only when its progress is strictly ahead.
    auto byProgress = [](const std::vector<uint8_t>& original, const std::vector<uint8_t>& other) {
        auto a = CloudSaveData::Read(original), b = CloudSaveData::Read(other);
        // The other version is passed first, so a positive result means that it is ahead. A
        // document that cannot be parsed goes in as null, and a comparison without a result falls
        // to 0, which keeps the original.
        auto cmp = CloudSaveData::TryCompareProgress(b.Root() ? &*b.Root() : nullptr,
                                                     a.Root() ? &*a.Root() : nullptr);
        return std::optional<int>(cmp && *cmp > 0 ? 1 : 0);
    };
    // Level 5 beats 3 on either side. At equal level 4 and equal experience, play time 20 beats
    // 10. A complete tie keeps the original, because the rule asks for strictly more.
    struct Case {
        int originalLevel, otherLevel;
        double originalTime, otherTime;
        bool takesOther;
    } cases[] = {
        {3, 5, 10, 10, true}, {5, 3, 10, 10, false}, {4, 4, 10, 20, true}, {4, 4, 10, 10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.originalLevel) + " vs " + std::to_string(c.otherLevel));
        std::string original = ProgressDocument(c.originalLevel, 1, c.originalTime);
        std::string other = ProgressDocument(c.otherLevel, 1, c.otherTime);
        PrepareSlot(original, other);
        ReadResult read = ReadSlot(byProgress);
        ASSERT_TRUE(read.Success) << read.Error.value_or("");
        EXPECT_EQ(Text(*read.Bytes), c.takesOther ? other : original);
        // The choice is written back as well as returned: the slot holds the winner and the
        // conflict file is gone. The next round therefore starts by preparing both again.
        EXPECT_EQ(ReadFile(SlotFile("SaveData")), c.takesOther ? other : original);
        EXPECT_FALSE(fs::exists(ConflictFile("SaveData")));
    }
}

TEST_F(AndroidClientTest, AConflictWithoutAnAnswerStaysProtected) {
    PrepareSlot("mine", "theirs");
    bool asked = false;
    ReadResult read = ReadSlot([&](const auto& original, const auto& other) {
        asked = true;
        EXPECT_EQ(Text(original), "mine");
        EXPECT_EQ(Text(other), "theirs");
        // An empty answer means undecided. The read then fails and both versions stay in place,
        // which is also why the second read below meets the same conflict.
        return std::optional<int>();
    });
    EXPECT_TRUE(asked);
    EXPECT_FALSE(read.Success);
    EXPECT_FALSE(read.Exists);
    EXPECT_EQ(read.Error, "Google slot 'SaveData': conflict remains protected.");
    EXPECT_TRUE(fs::exists(ConflictFile("SaveData")));

    // A chooser that throws fails the read the same way, with its message.
    ReadResult thrown = ReadSlot([](const auto&, const auto&) -> std::optional<int> {
        throw std::runtime_error("bad payload");
    });
    EXPECT_EQ(thrown.Error, "Google slot 'SaveData': conflict failed: bad payload");
}

TEST_F(AndroidClientTest, AnOperationThatIsNoLongerCurrentFails) {
    PrepareSlot("doc");
    int asked = 0;
    ReadResult read = ReadSlot({}, [&] { return ++asked == 1; });  // current only for the list
    EXPECT_FALSE(read.Success);
    // The status is Success because the open itself worked; only the second question, whether the
    // operation is still current, was answered with no.
    EXPECT_EQ(read.Error,
              "Google slot 'SaveData': open failed or account changed. Status: Success.");

    ReadResult found = ReadSlot();
    int commitCalls = 0;
    std::string reason;
    client.Write(
        "SaveData", found, Bytes("x"), 1, [] { return false; },
        [&](bool, const std::string& r) {
            ++commitCalls;
            reason = r;
        });
    // No frame was stepped since Write was called, so the refusal arrives before Write returns.
    EXPECT_EQ(commitCalls, 1);
    EXPECT_EQ(reason, "Account changed before commit.");
    EXPECT_EQ(ReadFile(SlotFile("SaveData")), "doc");
}

// Each Configure call builds its settings from the defaults, so only the failure named last is in
// force.
TEST_F(AndroidClientTest, ServiceFailuresNameTheStepAndTheStatus) {
    PrepareSlot("doc");
    Configure({{"cloud", {{"fail", "list"}}}});
    EXPECT_EQ(
        ReadSlot().Error,
        "Google slot 'SaveData': save list failed or account changed. Status: InternalError.");
    Configure({{"cloud", {{"fail", "read"}}}});
    EXPECT_EQ(ReadSlot().Error,
              "Google slot 'SaveData': read failed or account changed. Status: InternalError.");
    Configure({{"cloud", {{"fail", "open"}}}});
    EXPECT_EQ(ReadSlot().Error,
              "Google slot 'SaveData': open failed or account changed. Status: InternalError.");
    // Opening is still set to fail, so a real read could not supply the argument; Absent takes its
    // place.
    EXPECT_EQ(WriteSlot(Absent(), "x", 1).second, "Create/open failed. Status: InternalError.");

    // Lifts the failures for one real read, because the commit needs the metadata of a slot that
    // was found.
    Configure(Json::object());
    ReadResult found = ReadSlot();
    Configure({{"cloud", {{"fail", "commit"}}}});
    EXPECT_EQ(WriteSlot(found, "x", 1),
              std::pair(false, std::string("Commit status: CommitFailed.")));
    EXPECT_EQ(ReadFile(SlotFile("SaveData")), "doc");
}

// An exception must not escape into the frame loop or leave the caller waiting. It becomes a
// failed answer that names the step and carries the message.
TEST_F(AndroidClientTest, ErrorsThrownByTheServiceEndTheOperation) {
    PrepareSlot("doc");
    const std::pair<const char*, const char*> reads[] = {
        {"list", "Google slot 'SaveData': save list failed: service down"},
        {"open", "Google slot 'SaveData': list/open failed: service down"},
        {"read", "Google slot 'SaveData': read failed: service down"}};
    for (auto [step, text] : reads) {
        service->throwAt = step;
        EXPECT_EQ(ReadSlot().Error, text);
    }
    // The commit case needs a slot that was really found, so one read has to go through
    // undisturbed.
    service->throwAt.clear();
    ReadResult found = ReadSlot();
    service->throwAt = "commit";
    EXPECT_EQ(WriteSlot(found, "x", 1).second, "Commit failed: service down");
    service->throwAt = "open";
    EXPECT_EQ(WriteSlot(Absent(), "x", 1).second, "Create failed: service down");

    std::optional<std::string> clearReason;
    for (auto [step, text] : {std::pair{"list", "Google save list failed: service down"},
                              std::pair{"delete", "Google delete failed: service down"}}) {
        // The writes above all failed, so the slot still exists and Clear gets past the list to a
        // deletion that can throw.
        service->throwAt = step;
        client.Clear(
            "SaveData", [] { return true; },
            [&](bool ok, const std::optional<std::string>& r) {
                EXPECT_FALSE(ok);
                clearReason = r;
            });
        ASSERT_TRUE(StepUntil([&] { return clearReason.has_value(); }));
        EXPECT_EQ(clearReason, text);
        // Without the reset the next round would stop waiting at once and compare the previous
        // text.
        clearReason.reset();
    }
}

TEST_F(AndroidClientTest, ClearSucceedsOnceTheDeletionsAreRequested) {
    PrepareSlot("doc");
    WriteFile(SlotFile("Other"), "kept");
    std::optional<bool> ok;
    // Starts with a value so that the empty reason checked below can only come from the callback.
    std::optional<std::string> reason = "unset";
    client.Clear(
        "SaveData", [] { return true; },
        [&](bool s, const std::optional<std::string>& r) {
            ok = s;
            reason = r;
        });
    ASSERT_TRUE(StepUntil([&] { return ok.has_value(); }));
    EXPECT_TRUE(*ok);
    EXPECT_FALSE(reason);
    EXPECT_TRUE(fs::exists(SlotFile("SaveData")));  // the deletion is still on its way
    // Ten frames are about 0.17 s, longer than the 0.1 s delay from SetUp.
    Frames(10);
    EXPECT_FALSE(fs::exists(SlotFile("SaveData")));
    EXPECT_TRUE(fs::exists(SlotFile("Other")));

    // Offline, the list fails first, so nothing is deleted and Clear reports the failure with its
    // status.
    Configure({{"network", {{"online", false}}}});
    ok.reset();
    client.Clear(
        "SaveData", [] { return true; },
        [&](bool s, const std::optional<std::string>& r) {
            ok = s;
            reason = r;
        });
    ASSERT_TRUE(StepUntil([&] { return ok.has_value(); }));
    EXPECT_FALSE(*ok);
    EXPECT_EQ(reason, "Google save list failed or account changed. Status: NetworkError.");
}

TEST_F(AndroidClientTest, AnOperationOutlivesItsClient) {
    PrepareSlot("doc");
    std::optional<ReadResult> result;
    {
        // The client is destroyed at the end of the block while its read is still pending, as no
        // frame is stepped inside. The pending callbacks must therefore not depend on the client
        // object. The result lives outside the block because the answer is written to it later.
        AndroidCloudSaveClient shortLived{service};
        shortLived.Read(
            "SaveData", [] { return true; }, {}, [&](const ReadResult& r) { result = r; });
    }
    ASSERT_TRUE(StepUntil([&] { return result.has_value(); }));
    EXPECT_EQ(Text(*result->Bytes), "doc");
}

}  // namespace
}  // namespace cloud_testing
