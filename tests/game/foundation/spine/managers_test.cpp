/*
 * Checks how the managers under one object are registered as a group, and how a Singleton
 * component finds and initialises its instance. ResolveManagers either registers the full set or,
 * if a manager is missing or doubled, logs the reason and leaves the group uninitialised.
 * Registrations are global state, so the fixture clears them after each test. Reading a manager
 * before registration logs an error, while reads during shutdown stay quiet.
 */
#include <gtest/gtest.h>

#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "game/foundation/managers.hpp"
#include "game/foundation/singleton.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/managers_fixture.hpp"

using namespace eng;
using testing_support::BuildManagersObject;

namespace {

class ManagersTest : public EngineTest {
  protected:
    void TearDown() override {
        // Runs before the engine fixture tears down, so no registration is left over for the next
        // test.
        Managers::ClearRegistrations();
        EngineTest::TearDown();
    }
};

TEST_F(ManagersTest, ResolvesAllFifteenOnceAndMarksTheObjectPersistent) {
    GameObject* m = BuildManagersObject();
    LogCapture log;
    Managers::ResolveManagers(m);
    EXPECT_TRUE(Managers::IsInitialized());
    EXPECT_EQ(log.CountOfType(LogType::Error), 0);
    EXPECT_NE(Managers::player(), nullptr);
    EXPECT_NE(ManagerSingleton<UIManager>::Instance(), nullptr);
    // Objects in this scene survive scene loads, and the managers have to live as long as the
    // game.
    EXPECT_EQ(m->scene(), SceneManager::DontDestroyOnLoadScene());
    // A second resolve is a no-op, even with another object.
    GameObject* other = BuildManagersObject();
    Managers::ResolveManagers(other);
    EXPECT_EQ(Managers::gameObject(), m);
}

TEST_F(ManagersTest, TwoMissingManagersAreBothReportedAndNothingStaysRegistered) {
    // The list names the managers to leave out of the built object.
    GameObject* m = BuildManagersObject({ManagerId::Items, ManagerId::Cheat});
    LogCapture log;
    Managers::ResolveManagers(m);
    EXPECT_FALSE(Managers::IsInitialized());
    EXPECT_TRUE(log.Contains("ItemsManager is not found under Managers.", LogType::Error));
    EXPECT_TRUE(log.Contains("CheatManager is not found under Managers.", LogType::Error));
    // Save and UI are present under the object, yet they aren't kept either: registration is all
    // or nothing.
    EXPECT_FALSE(ManagerSingleton<SaveManager>::IsRegistered());
    EXPECT_FALSE(ManagerSingleton<UIManager>::IsRegistered());
}

TEST_F(ManagersTest, ADoubledManagerEvenInactiveFailsTheWholeRegistration) {
    GameObject* m = BuildManagersObject();
    GameObject* extra = GameObject::Create("Extra", m->transform());
    extra->AddComponent<PlayerManager>();
    // An inactive child still counts, so the search must cover inactive objects as well.
    extra->SetActive(false);
    LogCapture log;
    Managers::ResolveManagers(m);
    EXPECT_FALSE(Managers::IsInitialized());
    EXPECT_TRUE(log.Contains("Multiple instances of PlayerManager were found under Managers.",
                             LogType::Error));
}

TEST_F(ManagersTest, AccessBeforeRegistrationLogsAndYieldsNothing) {
    LogCapture log;
    EXPECT_EQ(Managers::player(), nullptr);
    EXPECT_TRUE(log.Contains(
        "PlayerManager is not registered. Access is allowed only after Managers.ResolveManagers.",
        LogType::Error));
}

TEST_F(ManagersTest, DestroyingAStrayManagerKeepsTheRegisteredOne) {
    GameObject* m = BuildManagersObject();
    Managers::ResolveManagers(m);
    PlayerManager* registered = Managers::player();
    GameObject* stray = GameObject::Create("Stray");
    // This instance was never resolved. Its destruction must not clear a slot that holds a
    // different one.
    auto* strayManager = stray->AddComponent<PlayerManager>();
    Object::Destroy(strayManager);
    Frames(1);
    EXPECT_EQ(Managers::player(), registered);
}

TEST_F(ManagersTest, DuringShutdownSlotsKeepLiveInstancesWithoutErrors) {
    GameObject* m = BuildManagersObject();
    Managers::ResolveManagers(m);
    SaveManager* save = Managers::save();
    // Shutdown has to begin before the player is destroyed, as the test is about slots that lose
    // their manager during shutdown.
    Managers::BeginShutdown();
    Object::Destroy(Managers::player()->gameObject());
    Frames(1);
    // Capturing starts after the destruction, so the zero error count below covers just the two
    // reads.
    LogCapture log;
    EXPECT_EQ(Managers::save(), save);
    // A destroyed manager reads as nothing, never as a dangling pointer, and logs nothing.
    EXPECT_EQ(Managers::player(), nullptr);
    EXPECT_EQ(log.CountOfType(LogType::Error), 0);
}

// Counts its initialisations, so the test can tell a mere lookup from the first real use.
class Lazy : public Singleton<Lazy> {
  public:
    int inits = 0;

  protected:
    void OnSingletonInitialize() override { ++inits; }
    void OnSingletonDestroy() override {}
};

TEST_F(ManagersTest, SingletonInitialisesOnceAndASecondInstanceDestroysItself) {
    GameObject* a = GameObject::Create("A");
    Lazy* first = a->AddComponent<Lazy>();
    EXPECT_TRUE(Lazy::Exists());
    EXPECT_EQ(first->inits, 0) << "Exists neither stores nor initialises";
    // The first Instance call finds the component and initialises it before a frame has run, so
    // the later Start must not do it again.
    EXPECT_EQ(Lazy::Instance(), first);
    EXPECT_EQ(first->inits, 1);
    Frames(1);  // its own Start
    EXPECT_EQ(first->inits, 1);
    GameObject* b = GameObject::Create("B");
    b->AddComponent<Lazy>();
    // Capturing starts after the component is added, so the error comes from the frames that
    // follow and not from adding it.
    LogCapture log;
    // The Ref turns empty when its object is destroyed, so it can still be tested where the raw
    // pointer would dangle.
    Ref<GameObject> bRef = b;
    Frames(2);
    EXPECT_TRUE(log.Contains("Multiple instances of singleton. ", LogType::Error));
    // The whole game object goes, not just the surplus component, and the first instance stays in
    // place.
    EXPECT_FALSE(bRef);
    EXPECT_EQ(Lazy::Instance(), first);
    Object::Destroy(a);
    Frames(1);
    // Destroying the holder clears the stored instance, and with no other one left the lookup
    // gives null.
    EXPECT_EQ(Lazy::Instance(), nullptr);
}

}  // namespace
