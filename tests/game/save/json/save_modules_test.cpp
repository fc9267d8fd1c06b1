/*
 * Writes module data into a SaveRoot, reads it back through the schemas and checks which fields
 * were applied, refused or left alone. GameSaveData gathers the modules for whole-document tests,
 * while single schemas are used where one module's result matters. A field is the unit of failure:
 * a bad one keeps its old value and is listed in failedFields, and its neighbours still load.
 * LoadPlayer chains reading, migration and the player schema, in that order, to name the stage
 * where a local load stops.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/save/json/modules/game_save_data.hpp"
#include "game/save/json/save_json_serializer.hpp"
#include "game/save/json/save_root_migrator.hpp"

namespace Tolmek::SaveSystem::Modules {
namespace {

using Json::FieldLoadError;
using Json::SaveJsonSerializer;
using Json::SaveRoot;

// Every saved field away from its new-game value.
GameSaveData FullSaveData() {
    // A new saved field needs a non-default value here. Left at its default, it would pass the
    // round trip even if reading skipped it.
    GameSaveData d;
    auto& p = d.playerManager;
    p.curLocation = LocationType::House_Bedroom;
    // The flags add up to 147, a combined value that has to survive as a number and not as a
    // single enumerator's name.
    p.visitedLocations = static_cast<LocationType>(1 | 2 | 16 | 128);
    p.levelingData = {7, 123.25f, 900.5f};
    p.curHealthPercent = 0.75f;
    p.curSatietyPercent = 0.1f;
    p.curCheerfulPercent = 0.0f;
    p.curHydration = 0.33333334f;
    p.curLoadingAdvice = 12;
    p.exploredAreas[ExploreAreaId::ForestArea2] = true;
    p.exploredAreas[ExploreAreaId::HouseArea5] = true;

    auto& h = d.holesManager;
    // The list holds a zero amount and an all-zero None entry, so entries that look empty must
    // still be written and keep their positions.
    h.storageResources = {
        {ItemType::Corn, 12, 40}, {ItemType::Branch, 0, 15}, {ItemType::None, 0, 0}};
    h.extraFoodPoints = -3;
    h.buildingsUpgradeState = {{ConstructionType::Forest_Storage, 2, 4},
                               {ConstructionType::House_HoleEntrance2, -1, 0}};
    h.repairableState = {{ConstructionType::Forest_Bedroom_Nest, 62.5f},
                         {ConstructionType::House_Bedroom_Nest, 0.0f}};

    auto& i = d.itemsManager;
    i.specialItemsActiveState = {{ItemType::DuckToy, true}, {ItemType::MousetrapPart1, false}};
    // The inner lists differ in length and the middle one is empty, which checks that rows are
    // neither padded nor dropped.
    i.specialItemsUsingState = {{true, false, true}, {}, {false}};
    i.goldCheeseState = {true, true, false};
    i.iceCheeseState = {false};

    d.seasonManager = {SeasonType::Winter, 1000.5f, true};

    auto& s = d.serviceManager;
    s.achievementsData.haveFirstAuth = true;
    s.achievementsData.thankYouElapsedSeconds = 3600;
    s.achievementsData.kills = 42;
    s.achievementsData.tastedFood = static_cast<ItemType>(1 | 2 | 256);
    s.achievementsData.forestOwnerState = true;
    s.achievementsData.loveState = true;  // obsolete: not written
    // 9223372036854775807 is beyond the range in which a double holds every integer, so a detour
    // through floating point would change it.
    s.storageResBrought = std::numeric_limits<int64_t>::max();
    s.isHouseRewarded = true;
    s.curhouseEnterIUCCount = 2;
    s.curForestHoleArrowsCount = 1;
    s.curHomeTransitionsCount = 5;
    s.curSceneTransitionsCount = 3;
    s.hasSleepButtonBeenPressed = true;
    s.curBuildCount = 9;
    // Has more digits than a float can hold, so narrowing on the way would alter the written text.
    s.totalPlayTimeSeconds = 12345.678901234;

    auto& f = d.familyManager;
    f.familyLocation = LocationType::House;
    f.curFamilySatiety = 250.5f;
    f.haveWife = true;
    f.wasHaveChild = true;
    f.children = {{0, 37.5f, 1, 0, ChildNeed::None}, {0, 100.0f, 2, 0, static_cast<ChildNeed>(8)}};

    d.questManager = {true, 14};
    d.skinManager = {{{SkinType::Gold, true}, {SkinType::Classic, false}}, SkinType::Gold, 2};
    d.settingsManager = {true, 30, 0.5f, 0.8f, 0.0f, JoystickType::Fixed, 0.25f, 0.9f};
    d.adManager.rewardedAdShowedTime = 1700000000;
    // This module is written only when BuildSaveRoot is given true, as both calls in the round
    // trip do.
    d.testMan3.ter = {1.5f, -7, "ok"};
    return d;
}

TEST(SaveModules, EveryModuleRoundTripsByteForByte) {
    GameSaveData original = FullSaveData();
    // The comparison is between two texts, not two structs. A field that Apply missed would keep
    // its new-game value in fresh and make the second text differ, whereas a field that is never
    // written, such as loveState, goes unnoticed.
    std::string first = SaveJsonSerializer::Serialize(original.BuildSaveRoot(true));

    SaveRoot read = SaveJsonSerializer::Deserialize(first);
    GameSaveData fresh;
    // Apply gives one result per module. They are checked here because a refused field would
    // otherwise show up only as a text difference without a name.
    for (const auto& result : fresh.Apply(read, true)) {
        EXPECT_TRUE(result.IsComplete());
        EXPECT_TRUE(result.failedFields.empty());
    }
    std::string second = SaveJsonSerializer::Serialize(fresh.BuildSaveRoot(true));
    EXPECT_EQ(first, second);
}

TEST(SaveModules, DocumentListsModulesAndFieldsInDeclarationOrder) {
    GameSaveData data;
    // Without the argument TestMan3 is left out, so ten names are expected below.
    SaveRoot root = data.BuildSaveRoot();
    std::vector<std::string> modules;
    for (const auto& [name, value] : root.modules.items())
        modules.push_back(name);
    EXPECT_EQ(modules, (std::vector<std::string>{"PlayerManager", "HolesManager", "ItemsManager",
                                                 "SeasonManager", "ServiceManager", "FamilyManager",
                                                 "QuestManager", "SkinManager", "SettingsManager",
                                                 "AdManager"}));
    // Fields at their new-game values are still written, as with the false areas. The nested
    // levelingData is different: it writes just curLevel here, though it has more members.
    EXPECT_EQ(root.modules["PlayerManager"].dump(),
              R"({"curLocation":1,"visitedLocations":1,"levelingData":{"curLevel":1},)"
              R"("curHealthPercent":1.0,"curSatietyPercent":1.0,"curCheerfulPercent":1.0,)"
              R"("curHydration":1.0,"curLoadingAdvice":0,"exploredAreas":{"ForestArea1":false,)"
              R"("ForestArea2":false,"ForestArea3":false,"ForestArea4":false,"ForestArea5":false,)"
              R"("HouseArea1":false,"HouseArea2":false,"HouseArea3":false,"HouseArea4":false,)"
              R"("HouseArea5":false}})");
    EXPECT_EQ(root.modules["SettingsManager"].dump(),
              R"({"isLanguageDetected":false,"curLanguage":10,"curUISize":1.0,"curVolume":1.0,)"
              R"("curGrass":0.2,"curJoystickType":1,"curMaxFps":1.0,"curMusic":1.0})");
    EXPECT_EQ(root.modules["FamilyManager"].dump(),
              R"({"familyLocation":1,"curFamilySatiety":-1.0,"haveWife":false,)"
              R"("wasHaveChild":false,"children":[]})");
    // With nothing achieved, the nested record becomes an empty object but keeps its key. The play
    // time beside it is a direct field and is written even at zero, as 0.0 so that it stays a
    // floating-point number.
    EXPECT_EQ(root.modules["ServiceManager"]["achievementsData"].dump(), "{}");
    EXPECT_EQ(root.modules["ServiceManager"]["totalPlayTimeSeconds"].dump(), "0.0");
    EXPECT_EQ(FullSaveData().BuildSaveRoot(true).modules["TestMan3"].dump(),
              R"({"ter":{"f1":1.5,"i1":-7,"s1":"ok"}})");
}

TEST(SaveModules, FailedFieldsAreReportedAndTheOthersStillApply) {
    // SeasonManager has one good value, one of the wrong type and one null. QuestManager has one
    // known and one unknown key and lacks isQuestArrowShowed.
    SaveRoot root = SaveJsonSerializer::Deserialize(R"({"saveVersion":4,"modules":{
        "SeasonManager":{"curSeason":2,"curSeasonCoolodwn":"soon","isTimeChangeSeason":null},
        "QuestManager":{"curSceneQuestCounter":3,"unknownField":1}}})");
    GameSaveData data;
    // These values are set beforehand so that a field left alone can be told from one reset. For
    // example, isTimeChangeSeason is false in a new game, so true afterwards means that the null
    // did not touch it.
    data.seasonManager.curSeasonCoolodwn = 5;
    data.seasonManager.isTimeChangeSeason = true;
    data.questManager.isQuestArrowShowed = true;

    auto season = SeasonManagerSaveSchema().Read(root, data.seasonManager);
    EXPECT_TRUE(season.found);
    // Partial means that the module was found and some fields were applied while others failed;
    // here curSeason went in and two did not.
    EXPECT_TRUE(season.IsPartial());
    EXPECT_FALSE(season.IsComplete());
    EXPECT_EQ(data.seasonManager.curSeason, SeasonType::Winter);
    EXPECT_EQ(data.seasonManager.curSeasonCoolodwn, 5.0f);
    EXPECT_TRUE(data.seasonManager.isTimeChangeSeason);
    // Stops the test on a wrong count, since the lines below index both entries. The wrong type
    // and the null have different kinds, so a caller can tell them apart.
    ASSERT_EQ(season.failedFields.size(), 2u);
    EXPECT_EQ(season.failedFields[0].field, "curSeasonCoolodwn");
    EXPECT_EQ(season.failedFields[0].kind, FieldLoadError::Kind::InvalidValue);
    EXPECT_NE(season.failedFields[0].message.find("System.Single"), std::string::npos);
    EXPECT_EQ(season.failedFields[1].field, "isTimeChangeSeason");
    EXPECT_EQ(season.failedFields[1].kind, FieldLoadError::Kind::NullForValueType);
    EXPECT_EQ(season.failedFields[1].typeName, "System.Boolean");

    // A missing field keeps the value the module has; unknown keys are ignored.
    auto quest = QuestManagerSaveSchema().Read(root, data.questManager);
    // A field absent from the document is no failure, so the result is complete. appliedFields
    // names only what was really read.
    EXPECT_TRUE(quest.IsComplete());
    EXPECT_TRUE(data.questManager.isQuestArrowShowed);
    EXPECT_EQ(data.questManager.curSceneQuestCounter, 3);
    EXPECT_EQ(quest.appliedFields, std::vector<std::string>{"curSceneQuestCounter"});

    // An absent module is not complete either; found is what separates it from a module with bad
    // fields.
    auto missing = AdManagerSaveSchema().Read(root, data.adManager);
    EXPECT_FALSE(missing.found);
    EXPECT_FALSE(missing.IsComplete());
}

TEST(SaveModules, NullSetsANullableFieldToNone) {
    // Starts with a value, so an empty optional afterwards must come from the null in the
    // document.
    struct Nullable {
        std::optional<std::string> note = "x";
    } module;
    Json::SaveModuleSchema<Nullable> schema("Nullable");
    schema.Field("note", &Nullable::note);
    // ReadFields takes the module's own object, so no SaveRoot is needed. Null is a valid value
    // for an optional, whereas the plain bool above refuses it.
    auto result = schema.ReadFields(Json::JsonValue::parse(R"({"note":null})"), module);
    EXPECT_TRUE(result.IsComplete());
    EXPECT_FALSE(module.note.has_value());
    SaveRoot root;
    // An empty optional is written as null and not omitted. Omitting it would make a later read
    // keep the module's present value.
    schema.Write(module, root);
    EXPECT_EQ(root.modules["Nullable"].dump(), R"({"note":null})");
}

TEST(SaveModules, UnwritableFieldIsLeftOutOfItsModule) {
    TestMan3SaveData data;
    // A lone 0xFF byte is not valid UTF-8 and can't be put into JSON text. The whole field ter is
    // dropped with it, including its valid numbers, while the module itself stays as an empty
    // object.
    data.ter.s1 = std::string("\xFF");
    SaveRoot root;
    auto result = TestMan3SaveSchema().Write(data, root);
    EXPECT_FALSE(result.IsComplete());
    ASSERT_EQ(result.failedFields.size(), 1u);
    EXPECT_EQ(result.failedFields[0].field, "ter");
    EXPECT_TRUE(root.modules["TestMan3"].empty());
}

}  // namespace
}  // namespace Tolmek::SaveSystem::Modules

namespace Tolmek::SaveSystem::Modules {
namespace {

// What reading a local file's text, migrating it and applying the player module gives.
enum class Outcome { ReadError, MigrationRefused, ModuleMissing, FieldRefused, Loaded };

// Sets detail to the error text for ReadError and to the first refused field for FieldRefused. The
// other outcomes leave it as passed in, so callers should start with an empty string.
Outcome LoadPlayer(const std::string& text, std::string& detail) {
    Json::SaveRoot root;
    try {
        // Empty text, broken JSON and a bare null all throw here, before there is a root to
        // migrate.
        root = SaveJsonSerializer::Deserialize(text);
    } catch (const std::exception& e) {
        detail = e.what();
        return Outcome::ReadError;
    }
    bool migrated = false;
    // Runs before the schema reads anything, so a version 5 document is refused even if its player
    // module would load.
    if (!Json::SaveRootMigrator::TryMigrateToCurrent(&root, migrated))
        return Outcome::MigrationRefused;
    PlayerManagerSaveData player;
    auto result = PlayerManagerSaveSchema().Read(root, player);
    // Has to come before the completeness check: a missing module is incomplete too, but need not
    // have a first failed field to index. A module stored as null also counts as not found.
    if (!result.found) return Outcome::ModuleMissing;
    if (!result.IsComplete()) {
        detail = result.failedFields[0].field;
        return Outcome::FieldRefused;
    }
    return Outcome::Loaded;
}

TEST(SaveModules, LocalLoadOutcomes) {
    struct Case {
        std::string text;
        Outcome outcome;
        std::string detail;
    };
    // A refused nested value is reported under its top-level field: curLevel 1.5 gives
    // levelingData. The version 2 document loads because migration accepts a root without a family
    // module.
    const Case cases[] = {
        {"", Outcome::ReadError, "Json string is null or empty"},
        {R"({"saveVersion":4,"modules":{"PlayerManager":{"curLocation":)", Outcome::ReadError,
         "[json.exception.parse_error.101]"},
        {"null", Outcome::ReadError, "Deserialized SaveRoot is null"},
        {R"({"saveVersion":5,"modules":{"PlayerManager":{}}})", Outcome::MigrationRefused, ""},
        {R"({"saveVersion":4,"modules":{"HolesManager":{}}})", Outcome::ModuleMissing, ""},
        {R"({"saveVersion":4,"modules":{"PlayerManager":null}})", Outcome::ModuleMissing, ""},
        {R"({"saveVersion":4,"modules":{"PlayerManager":{"curLocation":"Forest"}}})",
         Outcome::FieldRefused, "curLocation"},
        {R"({"saveVersion":4,"modules":{"PlayerManager":{"levelingData":{"curLevel":1.5}}}})",
         Outcome::FieldRefused, "levelingData"},
        {R"({"saveVersion":4,"modules":{"PlayerManager":{"curHydration":null}}})",
         Outcome::FieldRefused, "curHydration"},
        {R"({"saveVersion":2,"modules":{"PlayerManager":{"curLoadingAdvice":3}}})", Outcome::Loaded,
         ""},
    };
    for (const Case& c : cases) {
        std::string detail;
        EXPECT_EQ(LoadPlayer(c.text, detail), c.outcome) << c.text;
        // Tests for a prefix, so the parser's message may go on with position details. An empty
        // expected detail matches whatever text was returned.
        EXPECT_EQ(detail.rfind(c.detail, 0), 0u) << c.text << " -> " << detail;
    }
}

}  // namespace
}  // namespace Tolmek::SaveSystem::Modules
