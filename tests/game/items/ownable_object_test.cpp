/*
 * Checks how a point is claimed by one owner, freed again and listed while it lives. Misuse shows
 * up as error logs, not as failures, so the tests open a LogCapture just before the step under
 * test and count what it caught. Quitting is the exception, where destroying an owned point logs
 * no error.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/scene/application.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/managers.hpp"
#include "game/items/ownable_object.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

// Owners are told apart by address alone, so an empty type is enough.
struct Owner {};

class TestPoint : public OwnableObject<Owner, TestPoint> {
  public:
    eng::Vec3 Position() const override { return GetPosition(); }
};

class OwnableObjectTest : public EngineTest {
  protected:
    TestPoint* MakePoint(const char* name) {
        return eng::GameObject::Create(name)->AddComponent<TestPoint>();
    }
};

TEST_F(OwnableObjectTest, PointsAreListedInCreationOrderWhileTheyLive) {
    TestPoint* a = MakePoint("A");
    TestPoint* b = MakePoint("B");
    EXPECT_EQ(TestPoint::Instances(), (std::vector<TestPoint*>{a, b}));
    eng::Object::DestroyImmediate(a->gameObject());
    EXPECT_EQ(TestPoint::Instances(), std::vector<TestPoint*>{b});
}

TEST_F(OwnableObjectTest, ASecondClaimIsRefusedAndKeepsTheFirstOwner) {
    TestPoint* p = MakePoint("P");
    Owner first, second;
    p->SetOwner(&first);
    // Capturing starts after the first claim, so the error found can come only from the second.
    eng::LogCapture log;
    p->SetOwner(&second);
    EXPECT_TRUE(log.Contains("Попытка занять уже занятый объект", eng::LogType::Error));
    EXPECT_EQ(p->Owner(), &first);
    EXPECT_TRUE(p->IsBusy());
}

TEST_F(OwnableObjectTest, DestroyingAPointLogsOnlyWhenItIsStillOwned) {
    struct Case {
        bool owned;
        int errors;
    };
    for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
        TestPoint* p = MakePoint("P");
        Owner owner;
        if (c.owned) p->SetOwner(&owner);
        Frames(3);
        eng::LogCapture log;
        eng::Object::DestroyImmediate(p->gameObject());
        EXPECT_EQ(log.Count("Уничтожение объекта, который не освободили"), c.errors) << c.owned;
    }
}

TEST_F(OwnableObjectTest, FreeingRecordsTheGameTime) {
    TestPoint* p = MakePoint("P");
    Owner owner;
    p->SetOwner(&owner);
    // Moves the game clock off zero, so that a FreeTime left at zero could not pass the
    // comparison.
    Frames(30);
    p->Free();
    EXPECT_TRUE(p->IsFree());
    EXPECT_FLOAT_EQ(p->FreeTime, eng::Time::time());
    EXPECT_GT(p->FreeTime, 0);
}

}  // namespace

namespace {

TEST_F(OwnableObjectTest, NothingIsLoggedForAnOwnedPointWhileTheApplicationQuits) {
    // The checker must be initialized before the quit notice, or IsQuitting would stay false.
    ApplicationQuittingChecker::Initialize();
    TestPoint* p = MakePoint("P");
    Owner owner;
    p->SetOwner(&owner);
    Frames(1);
    eng::Application::NotifyQuitting();
    ASSERT_TRUE(ApplicationQuittingChecker::IsQuitting());
    eng::LogCapture log;
    eng::Object::DestroyImmediate(p->gameObject());
    EXPECT_EQ(log.CountOfType(eng::LogType::Error), 0);
    // The quitting state is static; left set, it would silence the error that other tests expect
    // for an owned point.
    ApplicationQuittingChecker::ResetForTests();
}

}  // namespace
