/*
 * Tests the skin system against the real "Skins" prefab: configuration, repair of loaded save
 * data, acquiring, dressing and progress towards the royal skin. The fixture records logged errors
 * and graphic changes, and the tests compare these records with the state of the manager. Most
 * tests first let the manager collect its configs, then run OnSaveLoaded to settle the ownership
 * rows. Those that use the buyer, the dresser or the cat counter also run one frame before going
 * on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/render/register.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/progression/skin_buyer.hpp"
#include "game/progression/skin_config.hpp"
#include "game/progression/skin_dresser.hpp"
#include "game/progression/skin_manager.hpp"
#include "game/session/register.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using SkinType = ISkinGraphicSource::SkinType;
using SkinNames = Tolmek::SaveSystem::Json::SaveEnumNames<SkinType>;

// A registered skin manager with the repository's skin configurations and dresser below it.
class SkinsTest : public EngineTest {
  protected:
    // Component types are registered before the prefab that uses them is instantiated. The log
    // callback is connected before the manager exists, so errors raised while the skins are being
    // built are recorded as well.
    void SetUp() override {
        EngineTest::SetUp();
        eng::RegisterRenderComponents();
        RegisterAllGameComponents();
        logId =
            eng::Log::AddCallback([this](const std::string& m, const std::string&, eng::LogType t) {
                if (t == eng::LogType::Error) errors.push_back(m);
            });
        manager = eng::GameObject::Create("SkinManager")->AddComponent<SkinManager>();
        ASSERT_TRUE(ManagerSingleton<SkinManager>::TryRegisterInstance(manager));
        eng::Prefabs::Instantiate("Skins", manager->transform());
        graphicChanges =
            manager->GraphicSkinChanged().Connect([this](SkinType t) { shown.push_back(t); });
    }
    // The log callback captures this fixture, so it has to be removed before the fixture is gone.
    void TearDown() override {
        eng::Log::RemoveCallback(logId);
        ManagerSingleton<SkinManager>::ClearRegistration();
        EngineTest::TearDown();
    }
    // Takes a plain number so that a test can also create a config whose type lies outside the
    // enum, such as 8.
    void AddConfig(const std::string& name, int type) {
        auto* c = eng::GameObject::Create(name, manager->transform())->AddComponent<SkinConfig>();
        c->_type = static_cast<SkinType>(type);
    }
    // Compares the whole message, so any change to the wording of a logged error must be repeated
    // in the tests.
    bool Logged(const std::string& text) const {
        for (auto& e : errors)
            if (e == text) return true;
        return false;
    }
    SkinDresser* Dresser() const { return SkinDresser::Instance(); }

    SkinManager* manager = nullptr;
    std::vector<std::string> errors;
    // Graphic changes in the order they were announced, which lets a test detect missing, extra
    // and repeated ones.
    std::vector<SkinType> shown;
    eng::Connection graphicChanges;
    int logId = 0;
};

// Walks the enum's name table, so a newly listed skin is covered without touching the test, and
// fails here until it has a config and a graphic.
TEST_F(SkinsTest, EverySkinIsConfiguredWithAGraphicThatLoads) {
    manager->InitializeSkinConfigs();
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    for (const auto& [type, name] : SkinNames::members) {
        SkinGraphicSetup setup;
        ASSERT_TRUE(manager->GetSkinGraphic(type, setup)) << name;
        ASSERT_TRUE(setup.graphicTemplate) << name;
        eng::GameObject* g = setup.graphicTemplate->Instantiate();
        ASSERT_NE(g, nullptr) << name;
        EXPECT_EQ(g->GetName(), "Mouse") << name;
    }
    // Checked a second time because instantiating the graphics can log errors that collecting the
    // configs did not.
    EXPECT_TRUE(errors.empty()) << "every recoloured part exists: " << errors.front();
}

TEST_F(SkinsTest, ConfigurationProblemsAreLoggedAndTheFirstConfigIsKept) {
    // Only the Simple config is left, which is why Wizard has none at the end. Immediate
    // destruction matters, since the configs are collected within the same frame.
    for (auto* c : manager->gameObject()->GetComponentsInChildren<SkinConfig>(true))
        if (c->Type() != SkinType::Simple) eng::Object::DestroyImmediate(c->gameObject());
    // Type 0 is Simple, so this clashes with the prefab's own config; type 8 on the next line
    // matches no skin.
    AddConfig("SimpleAgain", 0);
    AddConfig("Eight", 8);
    manager->InitializeSkinConfigs();
    EXPECT_TRUE(Logged(
        "Skins: duplicate 'Simple' in 'Simple' and 'SimpleAgain'. The first config is kept."));
    EXPECT_TRUE(Logged("Skins: 'Eight' has an undefined skin type."));
    EXPECT_EQ(manager->GetSkinConfig(SkinType::Simple)->GetName(), "Simple");
    EXPECT_EQ(manager->GetSkinConfig(SkinType::Wizard), nullptr);
}

// Two loaded rows grow to one per skin. The saved false for Simple is overruled, the saved true
// for Wizard is kept, and Gold gets a new row that is not owned.
TEST_F(SkinsTest, TheSimpleAndHouseSkinsAreOwnedWhateverWasLoaded) {
    manager->skinBuyStates = {{SkinType::Wizard, true}, {SkinType::Simple, false}};
    manager->OnSaveLoaded(true);
    EXPECT_EQ(manager->skinBuyStates.size(), SkinNames::members.size()) << "one row per skin";
    EXPECT_TRUE(manager->IsSkinOwned(SkinType::Wizard));
    EXPECT_TRUE(manager->IsSkinOwned(SkinType::Simple));
    EXPECT_TRUE(manager->IsSkinOwned(SkinType::Home));
    EXPECT_FALSE(manager->IsSkinOwned(SkinType::Gold)) << "a row added, not owned";
}

// A worn skin that is not owned falls back to Simple, and kills are limited to 0 through 3. Knight
// with 7 kills stays Knight with 3, the unowned Wizard with -2 becomes Simple with 0, and Home
// with 2 is unchanged.
TEST_F(SkinsTest, BadSavedRowsAreMergedAndTheWornSkinAndCatKillsFallBackToSoundValues) {
    manager->InitializeSkinConfigs();
    struct Case {
        SkinType worn;
        int kills;
        SkinType expectedWorn;
        int expectedKills;
    };
    const std::vector<Case> cases = {{SkinType::Knight, 7, SkinType::Knight, 3},
                                     {SkinType::Wizard, -2, SkinType::Simple, 0},
                                     {SkinType::Home, 2, SkinType::Home, 2}};
    for (const Case& c : cases) {
        // Loading rewrites the rows, so they are set anew for each case. The owned Knight row sits
        // between two unowned ones, so neither the first nor the last duplicate may decide alone.
        manager->skinBuyStates = {{SkinType::Knight, false},
                                  {SkinType::Knight, true},
                                  {static_cast<SkinType>(8), true},
                                  {SkinType::Knight, false}};
        manager->curSkin = c.worn;
        manager->kingCatKills = c.kills;
        // Cleared so that the message checked below must come from this load and not from an
        // earlier case.
        errors.clear();
        manager->OnSaveLoaded(true);
        EXPECT_EQ(manager->skinBuyStates.size(), SkinNames::members.size());
        EXPECT_TRUE(manager->IsSkinOwned(SkinType::Knight)) << "owned when any duplicate was";
        EXPECT_EQ(manager->curSkin, c.expectedWorn);
        EXPECT_EQ(manager->kingCatKills, c.expectedKills);
        EXPECT_TRUE(Logged("Skins: saved row of unknown skin type 8 skipped."));
        EXPECT_EQ(*manager->ActiveSkinSourceKey(), "Skin:" + SkinTypeName(c.expectedWorn));
    }
}

// The second call for Gold changes nothing and emits nothing, so only the first source is
// recorded. A food purchase without a holes manager fails and leaves the skin unowned.
TEST_F(SkinsTest, AcquiringOwnsASkinOnceAndTellsTheSourceOnce) {
    manager->InitializeSkinConfigs();
    manager->OnSaveLoaded(false);
    Frames(1);
    SkinBuyer* buyer = SkinBuyer::Instance();
    ASSERT_NE(buyer, nullptr);
    std::vector<SkinAcquisitionSource> sources;
    auto c = SkinBuyer::SkinAcquired().Connect(
        [&sources](const SkinBuyer::SkinAcquiredArgs& a) { sources.push_back(a.source); });
    buyer->AcquireSkin(SkinType::Gold, SkinAcquisitionSource::AutoUnlockAfterLoad);
    buyer->AcquireSkin(SkinType::Gold, SkinAcquisitionSource::AutoUnlockInGame);
    EXPECT_TRUE(manager->IsSkinOwned(SkinType::Gold));
    EXPECT_EQ(sources,
              std::vector<SkinAcquisitionSource>{SkinAcquisitionSource::AutoUnlockAfterLoad});
    EXPECT_FALSE(buyer->TryBuySkinByFood(SkinType::Knight)) << "no holes: no food to pay with";
    EXPECT_FALSE(manager->IsSkinOwned(SkinType::Knight));
    EXPECT_FALSE(buyer->CheckSkinHasFoodPrice(SkinType::Simple));
    EXPECT_TRUE(buyer->CheckSkinHasFoodPrice(SkinType::Knight));
}

// Outside a respawn, dressing changes curSkin and the shown graphic together. During one, curSkin
// changes at once while the applied graphic waits for CompleteRespawn.
TEST_F(SkinsTest, DressingShowsTheNewGraphicAtOnceUnlessTheMouseIsRespawning) {
    manager->InitializeSkinConfigs();
    manager->OnSaveLoaded(false);
    Frames(1);
    ASSERT_NE(Dresser(), nullptr);
    EXPECT_FALSE(Dresser()->TryDressSkin(SkinType::Gold)) << "not owned";
    EXPECT_TRUE(Dresser()->TryDressSkin(SkinType::Home));
    EXPECT_EQ(manager->curSkin, SkinType::Home);
    // Holding only Home also shows that the refused attempt with Gold announced no change.
    EXPECT_EQ(shown, std::vector<SkinType>{SkinType::Home});

    // Held back while respawning: shown once the respawn completes, only when it differs.
    Dresser()->BeginRespawn();
    EXPECT_TRUE(Dresser()->TryDressSkin(SkinType::Simple));
    EXPECT_EQ(manager->curSkin, SkinType::Simple);
    EXPECT_EQ(Dresser()->AppliedGraphicSkin(), SkinType::Home);
    EXPECT_EQ(manager->AppliedGraphicSkin(), SkinType::Home);
    Dresser()->CompleteRespawn();
    EXPECT_EQ(shown, (std::vector<SkinType>{SkinType::Home, SkinType::Simple}));

    // Simple is on show when this respawn starts, and the last choice is Simple again. Completing
    // it finds no difference, so the count of announced changes stays at 2.
    Dresser()->BeginRespawn();
    Dresser()->TryDressSkin(SkinType::Home);
    Dresser()->TryDressSkin(SkinType::Simple);  // back to the one still shown
    Dresser()->CompleteRespawn();
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(Dresser()->AppliedGraphicSkin(), SkinType::Simple);
}

// Only deaths of the cat type count, and the count stops at the requirement of 3. Reaching it is
// not enough to own the royal skin, which also depends on the player's level.
TEST_F(SkinsTest, CatDeathsCountTowardsTheRoyalSkinUpToTheRequirement) {
    manager->InitializeSkinConfigs();
    manager->OnSaveLoaded(false);
    Frames(1);
    auto* cat = eng::GameObject::Create("Cat")->AddComponent<AIBrain>();
    cat->type = AIType::Cat;
    auto* spider = eng::GameObject::Create("Spider")->AddComponent<AIBrain>();
    spider->type = AIType::Spider;
    AIBrain::Died().Emit(*spider, {spider});
    EXPECT_EQ(manager->kingCatKills, 0);
    // The same brain reports all four deaths, so the counter goes by events and not by distinct
    // cats.
    for (int kill = 1; kill <= 4; ++kill)
        AIBrain::Died().Emit(*cat, {cat});
    EXPECT_EQ(manager->kingCatKills, 3) << "the fourth kill counts no more";
    EXPECT_FALSE(manager->IsSkinOwned(SkinType::King)) << "no player at the skin's level";
}

}  // namespace
