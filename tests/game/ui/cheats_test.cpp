/*
 * Covers the cheat buttons, the tap gesture that unlocks them, and the share sheet that the save
 * export relies on. The fixture resolves a fresh set of managers before each test; a cheat is then
 * added as a component, pressed, and judged by the change in the managers' state. Two cheats act
 * as toggles, so they are pressed twice. The text helpers are static and run without the engine.
 */
#include "game/ui/cheats_panel.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/platform.hpp"
#include "engine/platform/share_sheet.hpp"
#include "engine/scene/game_object.hpp"
#include "game/foundation/managers.hpp"
#include "game/progression/skin_buyer.hpp"
#include "game/progression/skin_dresser.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/managers_fixture.hpp"

using namespace eng;

namespace {

class CheatsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Old registrations are dropped first, so that the managers resolved next are the ones
        // built for this test.
        Managers::ClearRegistrations();
        Managers::ResolveManagers(testing_support::BuildManagersObject());
        ASSERT_TRUE(Managers::IsInitialized());
    }
    void TearDown() override {
        Managers::ClearRegistrations();
        // The share sheet test loads its own platform settings, which would otherwise reach later
        // tests.
        platform::Platform::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(CheatsTest, TheGestureUnlocksOnlyWithEnoughTapsInsideTheWindowAndOnlyWhenAllowed) {
    struct Case {
        const char* name;
        bool allowed;
        int taps;
        int framesApart;
        bool unlocked;
        // Number of tap times still remembered after the last tap: none after an unlock or when
        // cheats are not allowed, otherwise the taps still inside the window.
        size_t kept;
    };
    // 7 taps within 3 s of real time (a frame is 1/60 s).
    const std::vector<Case> cases{{"seven quick taps", true, 7, 1, true, 0},
                                  {"six quick taps", true, 6, 1, false, 6},
                                  {"seven taps 30 frames apart (3 s)", true, 7, 30, true, 0},
                                  {"seven taps 31 frames apart", true, 7, 31, false, 6},
                                  {"not allowed", false, 9, 1, false, 0}};
    // Seven taps have six gaps between them. At 30 frames apart they span 180 frames, exactly 3 s,
    // which still counts. At 31 they span 186 frames, 3.1 s, so the first tap has expired and six
    // are kept.
    for (const Case& c : cases) {
        DebugManager* debug = Managers::debug();
        debug->allowCheatsInBuild = c.allowed;
        // An earlier case may have unlocked the cheats, so the mode is put back before each one;
        // the new switcher likewise starts with no remembered taps.
        debug->debugState = DebugManager::Mode::Release;
        auto* sw = GameObject::Create("Version")->AddComponent<DevModeSwitcher>();
        for (int i = 0; i < c.taps; ++i) {
            if (i) Frames(c.framesApart);
            sw->OnClick();
        }
        EXPECT_EQ(debug->AreCheatsActive(), c.unlocked) << c.name;
        EXPECT_EQ(sw->clickTimes.size(), c.kept) << c.name;
    }
}

TEST_F(CheatsTest, TheSpeedCheatTwiceReturnsTheSpeedFactor) {
    // Starting at 1.5 and not 1 shows that the second press restores the earlier factor instead of
    // setting a fixed one.
    Managers::player()->flashSpeedMultiplier = 1.5f;
    auto* flash = GameObject::Create("Flash")->AddComponent<FlashCheat>();
    flash->Press();
    EXPECT_FLOAT_EQ(Managers::player()->flashSpeedMultiplier,
                    1.5f * Managers::cheat()->godModeSpeedMult);
    flash->Press();
    EXPECT_FLOAT_EQ(Managers::player()->flashSpeedMultiplier, 1.5f);
    EXPECT_FALSE(flash->isEnabled);
}

TEST_F(CheatsTest, TheSkinResetKeepsTheSimpleAndTheHouseSkinsThenEverySkinIsOwned) {
    GameObject* skins = GameObject::Create("Skins");
    skins->AddComponent<SkinBuyer>();
    skins->AddComponent<SkinDresser>();
    SkinManager* manager = Managers::skin();
    for (SkinType t : {SkinType::Simple, SkinType::Home, SkinType::Gold, SkinType::Knight})
        manager->skinBuyStates.push_back({t, true});
    // The worn skin is one that the reset takes away, so the reset also has to change what is
    // worn.
    manager->curSkin = SkinType::Knight;
    auto* reset = GameObject::Create("Reset")->AddComponent<ResetSkinsCheat>();
    reset->Press();
    for (SkinType t : {SkinType::Simple, SkinType::Home})
        EXPECT_TRUE(manager->IsSkinOwned(t)) << static_cast<int>(t);
    for (SkinType t : {SkinType::Gold, SkinType::Knight})
        EXPECT_FALSE(manager->IsSkinOwned(t)) << static_cast<int>(t);
    EXPECT_EQ(manager->curSkin, SkinType::Simple) << "the simple skin is worn";
    // The second press does the opposite of the first and grants the skins, including the two just
    // removed.
    reset->Press();
    for (SkinType t : {SkinType::Simple, SkinType::Home, SkinType::Gold, SkinType::Knight})
        EXPECT_TRUE(manager->IsSkinOwned(t)) << static_cast<int>(t);
}

TEST(CheatTexts, PlayTimesAndExportNamesAreWrittenAsTheButtonsShowThem) {
    struct Played {
        double seconds;
        const char* text;
    };
    // Fractions of a second are cut off, not rounded: 59.9 stays 00:00:59. 3725.5 is one hour, two
    // minutes and 5.5 seconds, hence 01:02:05.
    for (const Played& p : {Played{0, "00:00:00"}, Played{59.9, "00:00:59"},
                            Played{3725.5, "01:02:05"}, Played{36000, "10:00:00"}})
        EXPECT_EQ(SaveToCloudCheat::PlayTimeText(p.seconds), p.text) << p.seconds;
    // The argument is Unix time in seconds, written as a UTC date and time: 1798360215 is 27
    // December 2026, 08:30:15.
    EXPECT_EQ(ShareSaveFilesCheat::FileNameFor(1798360215), "SaveFiles-20261227-083015.zip");
}

TEST_F(CheatsTest, TheShareSheetWritesPlainNamesIntoItsFolderAndThrowsWhenItCannot) {
    const auto folder = DataDir() / "shared";
    platform::Platform::Load(Json{{"share", {{"folder", folder.string()}}}});
    EXPECT_TRUE(platform::ShareSheet::IsAvailable());
    platform::ShareSheet sheet;
    // A name must stay inside the share folder, so an empty name, a parent step and a path
    // separator of either kind are refused.
    for (const char* bad : {"", "..", "../escape.zip", "a/b.zip", "a\\b.zip"})
        EXPECT_FALSE(sheet.AddFile({1}, bad, "application/zip")) << bad;
    ASSERT_TRUE(sheet.AddFile({1, 2, 3}, "SaveFiles-x.zip", "application/zip"));
    // Starts as a non-empty word because an empty string means success; otherwise a callback that
    // never ran would pass the check.
    std::string answer = "none";
    sheet.Show([&](const std::string& error) { answer = error; });
    Frames(2);
    EXPECT_EQ(answer, "") << "answered at a later frame without an error";
    EXPECT_EQ(std::filesystem::file_size(folder / "SaveFiles-x.zip"), 3u);

    std::filesystem::create_directories(DataDir());
    // The temporary stream closes at the end of the statement, leaving a regular file called
    // plain. No folder can be created beneath a file, so Show must throw for the path set next.
    std::ofstream(DataDir() / "plain").put('x');
    platform::Platform::Load(Json{{"share", {{"folder", (DataDir() / "plain" / "in").string()}}}});
    EXPECT_THROW(sheet.Show({}), std::runtime_error);
    platform::Platform::Load(Json{{"share", {{"available", false}}}});
    EXPECT_FALSE(platform::ShareSheet::IsAvailable());
}

}  // namespace
