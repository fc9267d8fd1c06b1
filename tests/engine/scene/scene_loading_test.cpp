/*
 * Loads small scenes from a content folder in the source tree and checks what ends up in the
 * running engine: field values, prefab overrides, logged errors, which objects outlive a scene
 * change, and the frame in which a load takes effect. The fixture registers the test component
 * before any scene is loaded, because the content names it by string. Immediate loads are checked
 * straight after the call, while queued and asynchronous ones need frames to be run. The teardown
 * test adds a second component in code that notes the order of destruction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/loop/frame_loop.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_loader.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

class Tunable : public Component {
  public:
    float speed = 1.0f;
    std::string label = "none";
    int count = 0;
    int awakeCount = 0;
    // Starts at -1, a value the content does not use, so a missed Awake cannot pass for a loaded
    // count. Awake copies count here, which shows whether the scene's fields had arrived by then.
    int countAtAwake = -1;
    void Awake() override {
        ++awakeCount;
        countAtAwake = count;
    }
};

class SceneLoadingTest : public EngineTest {
  protected:
    std::string ContentRoot() const override {
        return std::string(BRAMBLETON_SOURCE_DIR) + "/tests/engine/scene/content";
    }
    // The name given to Register is the one scene files use as a component type. A name that was
    // not registered is logged as an unknown component type, as NoSuchType is in the Bad scene, so
    // this has to run before the first load.
    void SetUp() override {
        EngineTest::SetUp();
        ComponentRegistry::Get()
            .Register<Tunable>("Tunable")
            .Field("speed", &Tunable::speed)
            .Field("label", &Tunable::label)
            .Field("count", &Tunable::count);
    }
};

TEST_F(SceneLoadingTest, LoadsObjectsFieldsPrefabsAndOverridesBeforeAwake) {
    Scene* s = SceneManager::LoadSceneNow("Good");
    ASSERT_NE(s, nullptr);
    GameObject* keeper = GameObject::Find("Keeper");
    ASSERT_NE(keeper, nullptr);
    auto* t = keeper->GetComponent<Tunable>();
    EXPECT_FLOAT_EQ(t->speed, 2.5f);
    EXPECT_EQ(t->label, "k");
    EXPECT_EQ(t->countAtAwake, 3) << "fields are assigned before Awake";
    GameObject* crate = GameObject::Find("CrateA");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetComponent<Tunable>()->label, "crate");
    EXPECT_EQ(crate->GetComponent<Tunable>()->count, 9);
    EXPECT_LT((crate->transform()->position() - Vec3{1, 3, 3}).Length(), 1e-5f);
    // The registry keeps the default of the member initialiser, 1.0, and is not changed by the 2.5
    // just loaded into Keeper.
    auto* info = ComponentRegistry::Get().Find("Tunable");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->FindField("speed")->defaultValue, Json(1.0f));
}

TEST_F(SceneLoadingTest, BadContentIsLoggedWithFileAndObjectAndSkipped) {
    LogCapture log;
    Scene* s = SceneManager::LoadSceneNow("Bad");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(log.Contains(
        "scenes/Bad.json: object 'Broken': unknown component type 'NoSuchType'", LogType::Error));
    EXPECT_TRUE(log.Contains(
        "object 'Broken': component 'Tunable' field 'speed' (float): expected a number",
        LogType::Error));
    EXPECT_TRUE(log.Contains("component 'Tunable' has no field 'unknownField'", LogType::Error));
    EXPECT_TRUE(log.Contains("prefab 'Nope' could not be loaded", LogType::Error));
    // The object itself survives its faulty entries: the unknown component is dropped, while the
    // Tunable beside it is still attached and filled in.
    auto* t = GameObject::Find("Broken")->GetComponent<Tunable>();
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->speed, 1.0f) << "a bad value leaves the default";
    EXPECT_EQ(t->count, 2) << "the other fields still load";
    EXPECT_NE(GameObject::Find("Fine"), nullptr);
}

TEST_F(SceneLoadingTest, MissingOrTruncatedSceneFilesFailWithoutCrashing) {
    LogCapture log;
    EXPECT_EQ(SceneManager::LoadSceneNow("DoesNotExist"), nullptr);
    EXPECT_EQ(SceneManager::LoadSceneNow("Truncated"), nullptr);
    // Exactly one error for each failed load, so a failure may not log a second, follow-up error.
    EXPECT_EQ(log.CountOfType(LogType::Error), 2);
    EXPECT_TRUE(log.Contains("Scene 'DoesNotExist' couldn't be loaded"));
}

TEST_F(SceneLoadingTest, SingleLoadsReplaceContentScenesAndKeepPersistentObjects) {
    SceneManager::LoadSceneNow("Good");
    GameObject* keeper = GameObject::Find("Keeper");
    // From here on Keeper no longer goes away with the Good scene that created it.
    DontDestroyOnLoad(keeper);
    Scene* runtime = SceneManager::CreateScene("Core_Scene");
    GameObject* core = GameObject::Create("Core");
    // Core lives in a scene made at run time and not read from content. The single load below must
    // leave such a scene alone, although it removes Good.
    SceneManager::MoveGameObjectToScene(core, runtime);
    int loaded = 0;
    Connection c = SceneManager::sceneLoaded().Connect([&](Scene* s, LoadSceneMode) {
        if (s->name() == "Other") ++loaded;
    });
    SceneManager::LoadScene("Other");
    EXPECT_NE(GameObject::Find("Holder"), nullptr) << "a sync load happens at the end of the frame";
    Frames(1);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(GameObject::Find("Holder"), nullptr);
    EXPECT_NE(GameObject::Find("OtherThing"), nullptr);
    // Comparing pointers shows that this is the same object, not a new one with the same name.
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
    EXPECT_EQ(GameObject::Find("Core"), core);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Other");
}

// Records, as its object's name, the order in which objects are torn down.
class TeardownRecorder : public Component {
  public:
    // Shared by all recorders and held outside them, so the names can still be read after the
    // components are gone.
    static inline std::vector<std::string> order;
    void OnDestroy() override { order.push_back(gameObject()->GetName()); }
};

TEST_F(SceneLoadingTest, LeavingTearsContentScenesDownBeforeTheScenesALoadKeeps) {
    GameObject* kept = GameObject::Create("Kept");
    kept->AddComponent<TeardownRecorder>();
    DontDestroyOnLoad(kept);
    Scene* runtime = SceneManager::CreateScene("Core_Scene");
    GameObject* core = GameObject::Create("Core");
    core->AddComponent<TeardownRecorder>();
    SceneManager::MoveGameObjectToScene(core, runtime);
    SceneManager::LoadSceneNow("Good");
    GameObject::Find("Keeper")->AddComponent<TeardownRecorder>();
    // Drops anything recorded during the set-up, so that the list holds the teardown by Reset
    // alone.
    TeardownRecorder::order.clear();
    FrameLoop::Reset();
    // The objects were created as Kept, Core, Keeper, so this order cannot come from creation
    // order: the content scene goes first, then the persistent object, then the runtime scene.
    EXPECT_EQ(TeardownRecorder::order, (std::vector<std::string>{"Keeper", "Kept", "Core"}));
}

TEST_F(SceneLoadingTest, AsyncLoadCompletesInALaterFrame) {
    auto op = SceneManager::LoadSceneAsync("Other");
    EXPECT_FALSE(op->isDone());
    // One frame is not enough: the operation is still pending after the first and done after the
    // second.
    Frames(1);
    EXPECT_FALSE(op->isDone());
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(GameObject::Find("OtherThing"), nullptr);
}

TEST_F(SceneLoadingTest, ContentPathsCannotLeaveTheContentFolder) {
    // Both ways out are refused, climbing with a parent step and naming an absolute path. The last
    // line makes sure that an ordinary relative path still resolves.
    EXPECT_FALSE(Content::Resolve("../secret.json").has_value());
    EXPECT_FALSE(Content::Resolve("/etc/passwd").has_value());
    EXPECT_TRUE(Content::Resolve("scenes/Good.json").has_value());
}

}  // namespace
