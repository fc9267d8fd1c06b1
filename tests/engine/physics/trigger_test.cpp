/*
 * Moves a trigger box and a ball in and out of contact, runs fixed steps and compares the exact
 * list and order of the messages both sides receive. Recorder components append one line per
 * message through gLog, which points at the running fixture's log. Take hands over the lines and
 * empties the log, so each comparison covers only what happened since the previous one. Exits
 * caused by disabling or destroying something are expected without another step, while moves need
 * one.
 */
#include <string>
#include <vector>

#include "engine/physics/rigidbody.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace eng::test {
namespace {

// Null outside a running test; Write then drops the message.
std::vector<std::string>* gLog = nullptr;

// Writes "<own object> <Kind> <other object>" for every trigger message it receives.
struct Recorder : Component {
    void OnTriggerEnter(Collider* c) override { Write("Enter", c); }
    void OnTriggerStay(Collider* c) override { Write("Stay", c); }
    void OnTriggerExit(Collider* c) override { Write("Exit", c); }
    void Write(const char* kind, Collider* c) {
        if (gLog) gLog->push_back(GetName() + " " + kind + " " + c->GetName());
    }
};

class PhysicsTriggerTest : public PhysicsTest {
  protected:
    // The ball starts clear of the zone: the box spans -1 to 1 on x, the sphere 9.5 to 10.5. No
    // message is due until a test moves something.
    void SetUp() override {
        gLog = &log;
        zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
        zone->gameObject()->AddComponent<Recorder>();
        ball = Sphere("Ball", {10, 0, 0}, 0.5f);
        ball->gameObject()->AddComponent<Recorder>();
    }
    void TearDown() override {
        // Cleared before the base teardown, so messages sent while the world is taken down are not
        // recorded.
        gLog = nullptr;
        PhysicsTest::TearDown();
    }
    std::vector<std::string> Take() { return std::exchange(log, {}); }

  public:
    // Public because the lambdas in LeavingTheWorldEndsTheOverlapOnce reach zone and ball through
    // a PhysicsTriggerTest reference, which protected access would refuse from a derived test
    // class.
    std::vector<std::string> log;
    BoxCollider* zone = nullptr;
    SphereCollider* ball = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(PhysicsTriggerTest, EnterStayExitInOrderOnBothSides) {
    FixedSteps(2);
    EXPECT_TRUE(Take().empty());
    ball->transform()->SetPosition({0.5f, 0, 0});
    FixedSteps(1);
    // The step that finds the overlap sends only the enter; stays begin with the step after it,
    // one per side and step.
    EXPECT_EQ(Take(), (Lines{"Zone Enter Ball", "Ball Enter Zone"}));
    FixedSteps(2);
    EXPECT_EQ(Take(),
              (Lines{"Zone Stay Ball", "Ball Stay Zone", "Zone Stay Ball", "Ball Stay Zone"}));
    ball->transform()->SetPosition({3, 0, 0});
    // Two steps but one exit per side: the second step must not repeat it.
    FixedSteps(2);
    EXPECT_EQ(Take(), (Lines{"Zone Exit Ball", "Ball Exit Zone"}));
}

// A pair whose bodies did not change keeps its last answer between steps; a move of either
// side, the trigger's included, is seen on the next step. A side without any OnTriggerStay
// listener does not keep the other side from hearing its stays.
TEST_F(PhysicsTriggerTest, ResultsFollowMovesOfEitherSideAndStaysReachListeners) {
    SphereCollider* rock = Sphere("Rock", {0.5f, 0, 0}, 0.5f);  // no listener at all
    FixedSteps(2);
    EXPECT_EQ(Take(), (Lines{"Zone Enter Rock", "Zone Stay Rock"}));
    // The zone now spans 9 to 11 on x, so the rock, which ends at 1, is outside and the ball at 10
    // is inside. One step reports the exit before the enter.
    zone->transform()->SetPosition({10, 0, 0});  // the trigger moves onto the ball, off the rock
    FixedSteps(1);
    EXPECT_EQ(Take(), (Lines{"Zone Exit Rock", "Zone Enter Ball", "Ball Enter Zone"}));
    FixedSteps(1);
    EXPECT_EQ(Take(), (Lines{"Zone Stay Ball", "Ball Stay Zone"}));
    rock->transform()->SetPosition({10.5f, 0, 0});  // the rock follows
    FixedSteps(1);
    // Within one step the new pair's enter comes ahead of the older pair's stays.
    EXPECT_EQ(Take(), (Lines{"Zone Enter Rock", "Zone Stay Ball", "Ball Stay Zone"}));
}

// Each case starts from an established overlap, removes one side and expects the exit by the end
// of the frame. The ball's own recorder hears it while its object stays active, as when only a
// collider is disabled, but not when the whole object is deactivated or destroyed.
TEST_F(PhysicsTriggerTest, LeavingTheWorldEndsTheOverlapOnce) {
    struct Case {
        const char* name;
        // A plain function pointer suffices because the lambdas capture nothing; the fixture comes
        // in as the argument.
        void (*leave)(PhysicsTriggerTest&);
        Lines expected;
    };
    const Case cases[] = {
        {"ball collider disabled",
         [](PhysicsTriggerTest& t) { t.ball->SetEnabled(false); },
         {"Zone Exit Ball", "Ball Exit Zone"}},
        {"ball deactivated",
         [](PhysicsTriggerTest& t) { t.ball->gameObject()->SetActive(false); },
         {"Zone Exit Ball"}},
        {"ball destroyed",
         [](PhysicsTriggerTest& t) { Object::Destroy(t.ball->gameObject()); },
         {"Zone Exit Ball"}},
        {"trigger disabled",
         [](PhysicsTriggerTest& t) { t.zone->SetEnabled(false); },
         {"Zone Exit Ball", "Ball Exit Zone"}},
        {"trigger destroyed",
         [](PhysicsTriggerTest& t) { Object::Destroy(t.zone); },
         {"Zone Exit Ball", "Ball Exit Zone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the world the test framework has already set up; later ones rebuild
        // it. The framework's own teardown then matches the last SetUp.
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        ball->transform()->SetPosition({0.5f, 0, 0});
        FixedSteps(2);
        Take();
        c.leave(*this);
        EndFrame();  // deferred destruction happens at the end of the frame
        EXPECT_EQ(Take(), c.expected);
        FixedSteps(2);
        EXPECT_TRUE(Take().empty());
    }
}

TEST_F(PhysicsTriggerTest, ReenabledColliderEntersAgain) {
    ball->transform()->SetPosition({0.5f, 0, 0});
    FixedSteps(2);
    ball->SetEnabled(false);
    FixedSteps(2);
    // Discards the first enter, the stay and the exits from disabling, so only the second enter is
    // left to compare.
    Take();
    ball->SetEnabled(true);
    FixedSteps(1);
    EXPECT_EQ(Take(), (Lines{"Zone Enter Ball", "Ball Enter Zone"}));
}

TEST_F(PhysicsTriggerTest, IgnoredLayerPairsAndSameObjectCollidersNeverReport) {
    ball->gameObject()->SetLayer(8);
    Physics::IgnoreLayerCollision(0, 8);
    ball->transform()->SetPosition({0.5f, 0, 0});
    auto* own = zone->gameObject()->AddComponent<SphereCollider>();  // inside its own trigger
    own->radius = 0.3f;
    FixedSteps(2);
    EXPECT_TRUE(Take().empty());
    // The ball has not moved since the pair was ignored, so lifting the rule alone must produce
    // the enter on the next step. The zone's own sphere still reports nothing.
    Physics::IgnoreLayerCollision(0, 8, false);
    FixedSteps(1);
    EXPECT_EQ(Take(), (Lines{"Zone Enter Ball", "Ball Enter Zone"}));
}

TEST_F(PhysicsTriggerTest, RigidbodyObjectHearsItsChildColliders) {
    GameObject* body = GameObject::Create("Body");
    body->AddComponent<Rigidbody>();
    body->AddComponent<Recorder>();
    body->transform()->SetPosition({10, 0, 0});
    ball->transform()->SetParent(body->transform(), false);
    // Puts the ball at the body's origin, so moving the body to 0.5 carries the ball into the
    // zone. The collider's object hears the enter first, then the object holding the rigidbody.
    ball->transform()->SetLocalPosition({});
    body->transform()->SetPosition({0.5f, 0, 0});
    FixedSteps(1);
    EXPECT_EQ(Take(), (Lines{"Zone Enter Ball", "Ball Enter Zone", "Body Enter Zone"}));
}

// Destroys what enters it at once.
struct Crusher : Component {
    // Immediate rather than deferred, so the object disappears while the step is still delivering
    // its messages.
    void OnTriggerEnter(Collider* c) override { Object::DestroyImmediate(c->gameObject()); }
};

TEST_F(PhysicsTriggerTest, DestroyingTheOtherInsideACallbackIsSafe) {
    zone->gameObject()->AddComponent<Crusher>();
    // A second sphere that enters in the same step: destroying the ball midway must not lose its
    // messages. Neither sphere's recorder writes a line, since each is destroyed with its object
    // before its turn.
    Sphere("Second", {0.2f, 0.5f, 0}, 0.2f)->gameObject()->AddComponent<Recorder>();
    ball->transform()->SetPosition({0.5f, 0, 0});
    FixedSteps(1);
    // Zone's recorder runs before the crusher; the exit follows the enter at once.
    EXPECT_EQ(Take(), (Lines{"Zone Enter Ball", "Zone Exit Ball", "Zone Enter Second",
                             "Zone Exit Second"}));
    FixedSteps(2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsTriggerTest, TwoTriggersReportEachOtherOnce) {
    ball->isTrigger = true;
    ball->transform()->SetPosition({0.5f, 0, 0});
    FixedSteps(1);
    // Although either collider could act as the pair's trigger, each side gets one enter, not two.
    EXPECT_EQ(Take(), (Lines{"Zone Enter Ball", "Ball Enter Zone"}));
}

}  // namespace
}  // namespace eng::test
