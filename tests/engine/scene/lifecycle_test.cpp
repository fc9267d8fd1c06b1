#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/time/time.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {
std::vector<std::string> g_calls;

class Recorder : public Component {
  public:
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
    ASSERT_GE(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[g_calls.size() - 2], "r:OnDisable");
    EXPECT_EQ(g_calls.back(), "r:OnDestroy");
}

TEST_F(LifecycleTest, InactiveObjectsAwakeOnFirstActivationAndDisableOnDeactivation) {
    GameObject* parent = GameObject::Create("Parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("Child", parent->transform());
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
    Frames(1);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(go->transform(), nullptr);
}

TEST_F(LifecycleTest, FindsByTypeTagChildrenAndParentsIncludingInactive) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root->transform());
    GameObject* b = GameObject::Create("B", a->transform());
    b->AddComponent<Recorder>()->tag = "b";
    a->AddComponent<Recorder>()->tag = "a";
    b->SetTag("Target");
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    ASSERT_NE(root->GetComponentInChildren<Recorder>(true), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true)->tag, "a") << "hierarchy order";
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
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
    go->AddComponent<Thrower>();
    go->AddComponent<Recorder>();
    Frames(1);
    EXPECT_EQ(log.CountOfType(LogType::Exception), 1);
    EXPECT_TRUE(log.Contains("boom", LogType::Exception));
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "r:Update"), g_calls.end());
}

TEST_F(LifecycleTest, TransformHierarchyKeepsWorldPose) {
    GameObject* p = GameObject::Create("P");
    p->transform()->SetPosition({10, 0, 0});
    p->transform()->SetRotation(Quat::Euler(0, 90, 0));
    GameObject* c = GameObject::Create("C");
    c->transform()->SetPosition({10, 0, 5});
    c->transform()->SetParent(p->transform(), true);
    EXPECT_TRUE(ApproxEqual(c->transform()->position(), {10, 0, 5}) ||
                (c->transform()->position() - Vec3{10, 0, 5}).Length() < 1e-4f);
    p->transform()->SetPosition({0, 0, 0});
    EXPECT_LT((c->transform()->position() - Vec3{0, 0, 5}).Length(), 1e-4f);
    EXPECT_EQ(c->transform()->Path(), "P/C");
}

}  // namespace
