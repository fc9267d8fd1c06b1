#include <string>
#include <vector>

#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

namespace eng::test {
namespace {

std::vector<std::string>* gHeard = nullptr;

// Writes "<own object> <Kind> <other object>" for every trigger message it receives.
struct Listener : Component {
    void OnTriggerEnter(Collider* c) override { Write("Enter", c); }
    void OnTriggerStay(Collider*) override {}
    void OnTriggerExit(Collider* c) override { Write("Exit", c); }
    void Write(const char* kind, Collider* c) {
        if (gHeard) gHeard->push_back(GetName() + " " + kind + " " + c->GetName());
    }
};

// Hears only OnTriggerEnter.
struct EnterOnly : Component {
    void OnTriggerEnter(Collider* c) override {
        if (gHeard) gHeard->push_back(GetName() + " EnterOnly " + c->GetName());
    }
};

using Lines = std::vector<std::string>;

class TriggerListenerTest : public PhysicsTest {
  protected:
    void SetUp() override { gHeard = &heard; }
    void TearDown() override {
        gHeard = nullptr;
        PhysicsTest::TearDown();
    }
    Lines Take() { return std::exchange(heard, {}); }
    static size_t Pairs() { return PhysicsSystem::Get().triggers().pairs().size(); }
    Lines heard;
};

// Creatures crowded in one place, none of whose components hears triggers: no pair between them
// is kept, and a listener that joins later hears the overlap begin.
TEST_F(TriggerListenerTest, PairsThatNoSideHearsAreNotKept) {
    std::vector<SphereCollider*> crowd;
    for (int i = 0; i < 40; ++i)
        crowd.push_back(Sphere("C" + std::to_string(i), {0.01f * i, 0, 0}, 0.5f, 0, true));
    Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    FixedSteps(2);
    EXPECT_EQ(Pairs(), 0u);
    EXPECT_TRUE(Take().empty());

    crowd[0]->gameObject()->AddComponent<Listener>();
    FixedSteps(1);
    EXPECT_EQ(Pairs(), 40u) << "the 39 others and the ground";
    Lines heard = Take();
    ASSERT_EQ(heard.size(), 40u);
    EXPECT_EQ(heard.front(), "C0 Enter C1");
    crowd[5]->transform()->SetPosition({20, 0, 0});
    FixedSteps(1);
    EXPECT_EQ(Take(), (Lines{"C0 Exit C5"}));
}

struct RoleCase {
    const char* name;
    bool listenerIsTrigger;
    bool listenerFirst;  // the listener was created before the silent trigger
};

class TriggerListenerRoleTest : public TriggerListenerTest,
                                public ::testing::WithParamInterface<RoleCase> {};

// A silent trigger and a listener, in every role the pair can give them: the listener hears the
// enter and the exit, once each, whichever of the two is the pair's trigger.
TEST_P(TriggerListenerRoleTest, ListenerHearsASilentTriggerInEveryRole) {
    const RoleCase c = GetParam();
    Collider* listener = nullptr;
    Collider* silent = nullptr;
    auto makeListener = [&] {
        listener = Sphere("Listener", {5, 0, 0}, 0.5f, 0, c.listenerIsTrigger);
        listener->gameObject()->AddComponent<Listener>();
    };
    if (c.listenerFirst) makeListener();
    silent = Box("Silent", {0, 0, 0}, {2, 2, 2}, 0, true);
    if (!c.listenerFirst) makeListener();
    FixedSteps(1);
    listener->transform()->SetPosition({0.5f, 0, 0});
    FixedSteps(3);
    EXPECT_EQ(Take(), (Lines{"Listener Enter Silent"}));
    EXPECT_TRUE(PhysicsSystem::Get().triggers().Contains(listener, silent));
    listener->transform()->SetPosition({5, 0, 0});
    FixedSteps(2);
    EXPECT_EQ(Take(), (Lines{"Listener Exit Silent"}));
}

INSTANTIATE_TEST_SUITE_P(Roles, TriggerListenerRoleTest,
                         ::testing::Values(RoleCase{"SolidListener", false, true},
                                           RoleCase{"SolidListenerMadeLater", false, false},
                                           RoleCase{"TriggerListenerFirst", true, true},
                                           RoleCase{"TriggerListenerLater", true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The attachment (rigidbody, its object, the listeners of both) follows reparenting and
// components added or destroyed, at once for callers and at the next step for trigger messages.
TEST_F(TriggerListenerTest, AttachmentFollowsReparentingAndComponents) {
    Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
    SphereCollider* ball = Sphere("Ball", {10, 0, 0}, 0.5f);
    GameObject* body = GameObject::Create("Body");
    body->transform()->SetPosition({10, 0, 0});
    FixedSteps(1);
    EXPECT_EQ(ball->attachedRigidbody(), nullptr);
    EXPECT_EQ(ball->attachedObject(), ball->gameObject());

    auto* rb = body->AddComponent<Rigidbody>();
    ball->transform()->SetParent(body->transform());
    EXPECT_EQ(ball->attachedRigidbody(), rb) << "before any step";
    EXPECT_EQ(ball->attachedObject(), body);
    body->AddComponent<EnterOnly>();
    EXPECT_TRUE(ball->sideCallbacks() & detail::kCbTriggerEnter);
    body->transform()->SetPosition({0.5f, 0, 0});
    FixedSteps(1);
    EXPECT_EQ(Take(), (Lines{"Body EnterOnly Zone"}));

    Object::DestroyImmediate(rb);
    EXPECT_EQ(ball->attachedRigidbody(), nullptr);
    EXPECT_EQ(ball->attachedObject(), ball->gameObject());
    EXPECT_FALSE(ball->sideCallbacks() & detail::kCbTriggerEnter);
    body->transform()->SetPosition({10, 0, 0});
    FixedSteps(1);
    ball->gameObject()->AddComponent<Listener>();
    body->transform()->SetPosition({0.5f, 0, 0});
    FixedSteps(1);
    EXPECT_EQ(Take(), (Lines{"Ball Enter Zone"})) << "the body no longer hears its child";

    ball->transform()->SetParent(nullptr);
    auto* rb2 = body->AddComponent<Rigidbody>();
    EXPECT_EQ(ball->attachedRigidbody(), nullptr);
    FixedSteps(1);
    EXPECT_EQ(ball->attachedRigidbody(), nullptr);
    EXPECT_NE(rb2, nullptr);
}

// A listening zone at rest queries the broadphase again only when a box around it changed: items
// resting inside and creatures moving elsewhere cost it nothing, while one coming in, one
// leaving the world and the zone's own move are each seen at the next step.
TEST_F(TriggerListenerTest, ListenerQueriesOnlyWhenItsSurroundingsChange) {
    PhysicsSystem& sys = PhysicsSystem::Get();
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 2, 4}, 0, true);
    zone->gameObject()->AddComponent<Listener>();
    std::vector<SphereCollider*> items;
    for (int i = 0; i < 5; ++i)
        items.push_back(
            Sphere("Item" + std::to_string(i), {-1.5f + 0.7f * i, 0, 0}, 0.2f, 0, true));
    SphereCollider* walker = Sphere("Walker", {20, 0, 0}, 0.5f, 0, true);
    FixedSteps(1);
    EXPECT_EQ(Take().size(), 5u);
    const uint64_t queries = sys.triggerQueries();
    for (int i = 0; i < 10; ++i) {
        walker->transform()->SetPosition({20, 0, static_cast<float>(i)});
        FixedSteps(1);
    }
    EXPECT_EQ(sys.triggerQueries(), queries);
    EXPECT_TRUE(Take().empty());

    walker->transform()->SetPosition({1, 0, 1});
    FixedSteps(1);
    EXPECT_EQ(Take(), (Lines{"Zone Enter Walker"}));
    EXPECT_EQ(sys.triggerQueries(), queries + 1);
    FixedSteps(3);
    EXPECT_EQ(sys.triggerQueries(), queries + 1);

    Object::DestroyImmediate(items[2]->gameObject());
    EXPECT_EQ(Take(), (Lines{"Zone Exit Item2"}));
    items[4]->SetEnabled(false);
    EXPECT_EQ(Take(), (Lines{"Zone Exit Item4"}));
    FixedSteps(2);
    EXPECT_EQ(sys.triggerQueries(), queries + 2);
    EXPECT_EQ(PhysicsSystem::Get().triggers().pairs().size(), 4u);

    zone->transform()->SetPosition({10, 0, 0});
    FixedSteps(1);
    EXPECT_EQ(Take().size(), 4u) << "every exit";
    EXPECT_EQ(sys.triggerQueries(), queries + 3);
}

}  // namespace
}  // namespace eng::test
