/*
 * Checks the order and timing of component callbacks as objects are created, toggled, destroyed or
 * throw. Recording components append their tag and the callback's name to one shared list, and the
 * tests step frames and compare that list or a filtered part of it. Many expectations depend on
 * the frame number since the loop was reset, because frames of 1/60 s with a 0.02 s fixed step put
 * no fixed step in frame 1 and one in each of the next few. Other tests cover references,
 * searches, messages and transforms.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/loop/frame_loop.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/time/time.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {
// Kept outside the components so that entries survive their destruction. Tests clear it to isolate
// the frame they are interested in.
std::vector<std::string> g_calls;

class Recorder : public Component {
  public:
    Recorder() = default;
    // On an active object Awake and OnEnable run inside AddComponent, so a tag assigned afterwards
    // comes too late for them. Passing it to the constructor gets it into those entries as well.
    explicit Recorder(std::string t) : tag(std::move(t)) {}
    std::string tag = "r";
    void Awake() override { g_calls.push_back(tag + ":Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ":OnEnable"); }
    void Start() override { g_calls.push_back(tag + ":Start"); }
    void FixedUpdate() override { g_calls.push_back(tag + ":FixedUpdate"); }
    void Update() override { g_calls.push_back(tag + ":Update"); }
    void LateUpdate() override { g_calls.push_back(tag + ":LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tag + ":OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ":OnDestroy"); }
};

class Thrower : public Component {
  public:
    void Update() override { throw std::runtime_error("boom"); }
};

class LifecycleTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The list outlives each test, so entries from the previous one have to go.
        g_calls.clear();
    }
};

TEST_F(LifecycleTest, CallbacksRunInDocumentedOrder) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    g_calls.clear();
    Frames(2);  // 1/60 s frames with a 0.02 s fixed step: no fixed step in frame 1, one in frame 2
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r:Start", "r:Update", "r:LateUpdate",
                                                 "r:FixedUpdate", "r:Update", "r:LateUpdate"}));
    g_calls.clear();
    Object::Destroy(go);
    EXPECT_TRUE(g_calls.empty()) << "destruction is deferred to the end of the frame";
    Frames(1);
    // Destroy took effect only at the end of this frame, so the usual callbacks come first and
    // only the last two entries matter. The assertion guards the index two from the end.
    ASSERT_GE(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[g_calls.size() - 2], "r:OnDisable");
    EXPECT_EQ(g_calls.back(), "r:OnDestroy");
}

TEST_F(LifecycleTest, InactiveObjectsAwakeOnFirstActivationAndDisableOnDeactivation) {
    GameObject* parent = GameObject::Create("Parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("Child", parent->transform());
    // Awake has not run yet under the inactive parent, so setting the tag now is early enough for
    // its entry to read "c:Awake".
    child->AddComponent<Recorder>()->tag = "c";
    EXPECT_TRUE(g_calls.empty());
    Frames(1);
    EXPECT_TRUE(g_calls.empty()) << "nothing runs under an inactive parent";
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(g_calls.back(), "c:OnDisable");
    Object::Destroy(parent);
    Frames(1);
    EXPECT_EQ(g_calls.back(), "c:OnDestroy");
}

TEST_F(LifecycleTest, ReferencesReadNullAfterDestruction) {
    GameObject* go = GameObject::Create("A");
    // The raw pointer must not be used once the frame has ended; the references are what can still
    // be asked.
    Ref<Recorder> ref = go->AddComponent<Recorder>();
    Ref<GameObject> goRef = go;
    Object::Destroy(go);
    EXPECT_TRUE(ref) << "still alive until the end of the frame";
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(goRef);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>();
    Object::Destroy(r);
    // Destroying a component is deferred in the same way as destroying an object, so the lookup
    // comes after a full frame.
    Frames(1);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(go->transform(), nullptr);
}

TEST_F(LifecycleTest, FindsByTypeTagChildrenAndParentsIncludingInactive) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root->transform());
    GameObject* b = GameObject::Create("B", a->transform());
    // The child gets its component first, so finding "a" below proves that the search follows the
    // hierarchy and not creation order.
    b->AddComponent<Recorder>()->tag = "b";
    a->AddComponent<Recorder>()->tag = "a";
    b->SetTag("Target");
    // This makes B inactive in the hierarchy too, although B itself was not switched off.
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    ASSERT_NE(root->GetComponentInChildren<Recorder>(true), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true)->tag, "a") << "hierarchy order";
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
    // The search upwards begins at the object itself, so B finds its own component before that of
    // A.
    EXPECT_EQ(b->GetComponentInParent<Recorder>(true)->tag, "b");
    EXPECT_EQ(GameObject::FindWithTag("Target"), nullptr)
        << "inactive objects are not found by tag";
    a->SetActive(true);
    EXPECT_EQ(GameObject::FindWithTag("Target"), b);
    EXPECT_EQ(root->transform()->Find("A/B"), b->transform());
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 2u);
}

TEST_F(LifecycleTest, SendMessageReachesEveryEnabledComponent) {
    struct Listener : Component {
        std::vector<std::string>* out = nullptr;
        void OnMessage(const std::string& m) override { out->push_back(m); }
    };
    std::vector<std::string> got;
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Listener>()->out = &got;
    // The disabled listener sits between two enabled ones, so skipping it must not end the
    // delivery. Three listeners give two messages.
    auto* off = go->AddComponent<Listener>();
    off->out = &got;
    off->SetEnabled(false);
    go->AddComponent<Listener>()->out = &got;
    go->SendMessage("Init");
    EXPECT_EQ(got, (std::vector<std::string>{"Init", "Init"}));
}

TEST_F(LifecycleTest, AnExceptionInACallbackIsLoggedAsExceptionAndTheFrameGoesOn) {
    LogCapture log;
    GameObject* go = GameObject::Create("A");
    // Added before the recorder on the same object, so its exception comes first and the
    // recorder's Update shows that the pass went on.
    go->AddComponent<Thrower>();
    go->AddComponent<Recorder>();
    Frames(1);
    EXPECT_EQ(log.CountOfType(LogType::Exception), 1);
    EXPECT_TRUE(log.Contains("boom", LogType::Exception));
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "r:Update"), g_calls.end());
}

// The calls of one kind ("Update", "LateUpdate", ...) in the order they were made, as tags.
std::vector<std::string> CallsOf(const std::string& kind) {
    std::vector<std::string> out;
    // The character before the match has to be the colon; otherwise "Update" would also match
    // "r:LateUpdate" and "r:FixedUpdate". The length check comes first so that this index cannot
    // run below zero. "old:Update" yields "old".
    for (const std::string& c : g_calls)
        if (c.size() > kind.size() && c.compare(c.size() - kind.size(), kind.size(), kind) == 0 &&
            c[c.size() - kind.size() - 1] == ':')
            out.push_back(c.substr(0, c.size() - kind.size() - 1));
    return out;
}

// Does something to another component from its own Update, once, when armed.
class Actor : public Component {
  public:
    std::function<void()> act;
    void Update() override {
        // The member is emptied before the call, so the action runs once even if it throws, and
        // the function being run is a temporary that no longer depends on the member.
        if (act) std::exchange(act, nullptr)();
    }
};

struct MidPassCase {
    const char* name;
    void (*prepare)(Recorder& later);  // after its first frame; null: disabled before it
    void (*act)(Recorder& later);
    // These describe the frame in which act runs and the one after it, for the later component
    // only.
    bool updatesThisFrame;
    bool lateUpdatesThisFrame;
    bool updatesNextFrame;
};

void Nothing(Recorder&) {}

TEST_F(LifecycleTest, ChangesMadeByAnEarlierComponentTakeEffectWhenTheLaterOnesTurnComes) {
    // The last row differs from the one that enables a component again: a component that never
    // started needs Start first, so it misses the rest of this frame, while one that has started
    // joins at once.
    const MidPassCase cases[] = {
        {"destroyed at once", Nothing, [](Recorder& r) { Object::DestroyImmediate(&r); }, false,
         false, false},
        {"its object destroyed at once", Nothing,
         [](Recorder& r) { Object::DestroyImmediate(r.gameObject()); }, false, false, false},
        {"destroyed at the end of the frame", Nothing, [](Recorder& r) { Object::Destroy(&r); },
         true, true, false},
        {"disabled", Nothing, [](Recorder& r) { r.SetEnabled(false); }, false, false, false},
        {"its object deactivated", Nothing, [](Recorder& r) { r.gameObject()->SetActive(false); },
         false, false, false},
        {"its parent deactivated", Nothing,
         [](Recorder& r) { r.transform()->parent()->gameObject()->SetActive(false); }, false, false,
         false},
        {"enabled again after it started", [](Recorder& r) { r.SetEnabled(false); },
         [](Recorder& r) { r.SetEnabled(true); }, true, true, true},
        {"reactivated after it started", [](Recorder& r) { r.gameObject()->SetActive(false); },
         [](Recorder& r) { r.gameObject()->SetActive(true); }, true, true, true},
        {"enabled before it ever started", nullptr, [](Recorder& r) { r.SetEnabled(true); }, false,
         false, true},
    };
    for (const MidPassCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the objects of the previous case, whose recorder would otherwise add to the same
        // list.
        FrameLoop::Reset();
        // Created before the recorder, so its Update runs earlier in the same pass and the change
        // lands before the recorder's turn.
        auto* actor = GameObject::Create("First")->AddComponent<Actor>();
        GameObject* parent = GameObject::Create("Parent");
        auto* later = GameObject::Create("Later", parent->transform())->AddComponent<Recorder>();
        later->tag = "later";
        if (!c.prepare) later->SetEnabled(false);
        Frames(1);
        if (c.prepare) c.prepare(*later);
        // Capturing by reference is fine because the action runs in the next frame, within this
        // iteration.
        actor->act = [&] { c.act(*later); };
        g_calls.clear();
        Frames(1);
        EXPECT_EQ(!CallsOf("Update").empty(), c.updatesThisFrame);
        EXPECT_EQ(!CallsOf("LateUpdate").empty(), c.lateUpdatesThisFrame);
        g_calls.clear();
        Frames(1);
        // The recorder may have been destroyed by now, so only the list is read and not the
        // pointer.
        EXPECT_EQ(!CallsOf("Update").empty(), c.updatesNextFrame);
    }
}

TEST_F(LifecycleTest, AComponentAddedDuringAPassStartsAndUpdatesFromTheNextFrame) {
    auto* actor = GameObject::Create("First")->AddComponent<Actor>();
    GameObject::Create("Second")->AddComponent<Recorder>()->tag = "old";
    Frames(1);
    // The new component goes on an object older than "Second", which tells creation order of
    // components apart from the order of their objects.
    actor->act = [actor] { actor->gameObject()->AddComponent<Recorder>("new"); };
    g_calls.clear();
    Frames(1);
    // The addition happens during First's Update in frame 2, after that frame's fixed step. Awake
    // and OnEnable follow at once, but Start and Update are held back to the next frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"old:FixedUpdate", "new:Awake", "new:OnEnable",
                                                 "old:Update", "old:LateUpdate"}));
    g_calls.clear();
    Frames(1);  // with a fixed step
    EXPECT_EQ(CallsOf("Start"), (std::vector<std::string>{"new"}));
    EXPECT_EQ(CallsOf("FixedUpdate"), (std::vector<std::string>{"old", "new"}));
    EXPECT_EQ(CallsOf("Update"), (std::vector<std::string>{"old", "new"}))
        << "creation order: the new component is last although its object is first";
}

TEST_F(LifecycleTest, PhasesKeepCreationOrderThroughTogglesAndDestruction) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->AddComponent<Recorder>()->tag = "a1";
    auto* b1 = b->AddComponent<Recorder>();
    b1->tag = "b1";
    std::vector<Recorder*> doomed;
    // Six components between b1 and a2 are removed later, so the pass has to close a gap without
    // disturbing the order of its neighbours.
    for (int i = 0; i < 6; ++i)
        doomed.push_back(b->AddComponent<Recorder>());
    a->AddComponent<Recorder>()->tag = "a2";
    Frames(1);
    for (Recorder* r : doomed)
        Object::Destroy(r);
    b1->SetEnabled(false);
    a->SetActive(false);
    Frames(1);
    // Both come back after a frame away and must return to their old places, not to the end.
    b1->SetEnabled(true);
    a->SetActive(true);
    GameObject::Create("C")->AddComponent<Recorder>()->tag = "c";
    // Lets the component on C start, so that the frame measured next contains only regular phases.
    // That one is frame 4, in which the elapsed time passes 0.06 s and brings one fixed step.
    Frames(1);
    g_calls.clear();
    Frames(1);  // with a fixed step
    const std::vector<std::string> order{"a1", "b1", "a2", "c"};
    EXPECT_EQ(CallsOf("FixedUpdate"), order);
    EXPECT_EQ(CallsOf("Update"), order);
    EXPECT_EQ(CallsOf("LateUpdate"), order);
}

TEST_F(LifecycleTest, AnOverrideInheritedFromAnIntermediateTypeIsCalled) {
    struct Base : Component {
        int updates = 0;
        void Update() override { ++updates; }
    };
    // Declares no Update of its own, so the loop has to recognise the one inherited from the type
    // in between. Two frames give two calls.
    struct Derived : Base {};
    auto* d = GameObject::Create("A")->AddComponent<Derived>();
    Frames(2);
    EXPECT_EQ(d->updates, 2);
}

class ThrowsInEveryPhase : public Component {
  public:
    int calls = 0;
    void FixedUpdate() override { Throw(); }
    void Update() override { Throw(); }
    void LateUpdate() override { Throw(); }

  private:
    void Throw() {
        // Counted before the throw, so the number shows how often the component was given its
        // turn.
        ++calls;
        throw std::runtime_error("fault of " + GetName());
    }
};

TEST_F(LifecycleTest, AThrowingComponentSkipsOnlyItselfInEveryPhaseAndKeepsItsTurn) {
    LogCapture log;
    // The throwers stand next to each other between the recorders and also at the end, so skipping
    // one has to work before another thrower, before a healthy component and at the end of the
    // list.
    GameObject::Create("R1")->AddComponent<Recorder>()->tag = "r1";
    auto* t1 = GameObject::Create("T1")->AddComponent<ThrowsInEveryPhase>();
    auto* t2 = GameObject::Create("T2")->AddComponent<ThrowsInEveryPhase>();
    GameObject::Create("R2")->AddComponent<Recorder>()->tag = "r2";
    auto* t3 = GameObject::Create("T3")->AddComponent<ThrowsInEveryPhase>();
    Frames(2);  // one fixed step
    const std::vector<std::string> both{"r1", "r2"};
    EXPECT_EQ(CallsOf("FixedUpdate"), both);
    EXPECT_EQ(CallsOf("Update"), (std::vector<std::string>{"r1", "r2", "r1", "r2"}));
    EXPECT_EQ(CallsOf("LateUpdate"), (std::vector<std::string>{"r1", "r2", "r1", "r2"}));
    // Two frames with one fixed step give 2 Update, 2 LateUpdate and 1 FixedUpdate call for each
    // thrower. Five calls from three components make the 15 exceptions expected below.
    for (auto* t : {t1, t2, t3})
        EXPECT_EQ(t->calls, 5);
    EXPECT_EQ(log.CountOfType(LogType::Exception), 15);
    EXPECT_TRUE(log.Contains("fault of T2 (in FixedUpdate of T2 (ThrowsInEveryPhase))",
                             LogType::Exception));
    EXPECT_TRUE(log.Contains("fault of T3 (in LateUpdate of T3", LogType::Exception));
}

TEST_F(LifecycleTest, AComponentThatDestroysItselfAndThrowsIsReportedWithoutTouchingIt) {
    struct Doomed : Component {
        void Update() override {
            // The component no longer exists after this, so the throw uses only a literal and no
            // member. The loop in turn has to report the exception without asking the object for
            // its name.
            Object::DestroyImmediate(this);
            throw std::runtime_error("after destruction");
        }
    };
    LogCapture log;
    GameObject::Create("A")->AddComponent<Doomed>();
    GameObject::Create("B")->AddComponent<Recorder>()->tag = "b";
    Frames(1);
    EXPECT_TRUE(
        log.Contains("after destruction (in Update of a destroyed component)", LogType::Exception));
    EXPECT_EQ(CallsOf("Update"), (std::vector<std::string>{"b"}));
}

TEST_F(LifecycleTest, TransformHierarchyKeepsWorldPose) {
    GameObject* p = GameObject::Create("P");
    p->transform()->SetPosition({10, 0, 0});
    p->transform()->SetRotation(Quat::Euler(0, 90, 0));
    GameObject* c = GameObject::Create("C");
    c->transform()->SetPosition({10, 0, 5});
    // With true the world position is kept and the local one is worked out from the parent, which
    // is moved and turned by 90 degrees.
    c->transform()->SetParent(p->transform(), true);
    // The position passes through a rotation and back, so a small rounding difference is accepted.
    EXPECT_TRUE(ApproxEqual(c->transform()->position(), {10, 0, 5}) ||
                (c->transform()->position() - Vec3{10, 0, 5}).Length() < 1e-4f);
    p->transform()->SetPosition({0, 0, 0});
    // The child stood 5 units along z from the parent in world space. Moving the parent to the
    // origin keeps that offset and puts the child at (0, 0, 5).
    EXPECT_LT((c->transform()->position() - Vec3{0, 0, 5}).Length(), 1e-4f);
    EXPECT_EQ(c->transform()->Path(), "P/C");
}

}  // namespace
