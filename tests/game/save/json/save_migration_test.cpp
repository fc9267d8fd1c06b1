/*
 * Upgrades small save documents through SaveRootMigrator and compares the family module's text
 * afterwards. Document builds a root of a chosen version, TryMigrateToCurrent changes that root in
 * place up to version 4, and Family dumps the module for comparison. The result has three forms:
 * true with a migrated flag, false for a version the chain can't start from, or an exception when
 * a stored value has the wrong type.
 */
#include <gtest/gtest.h>

#include "game/save/json/save_exceptions.hpp"
#include "game/save/json/save_json_serializer.hpp"
#include "game/save/json/save_root_migrator.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

// A null family leaves FamilyManager out of the root altogether, which differs from an empty
// module.
SaveRoot Document(int version, const char* family) {
    SaveRoot root(version);
    if (family) root.GetOrCreateModule("FamilyManager") = JsonValue::parse(family);
    return root;
}

// The module pointer is used unchecked, so call this only on a root built with a family. The dump
// keeps member order and number form: 10 in place of 10.0 would fail a comparison.
std::string Family(const SaveRoot& root) {
    return root.TryGetModule("FamilyManager")->dump();
}

// Steps 0 to 3 each raise the version by exactly one, so an old document passes through all later
// steps. Version 4 is current and has no step. A new step has to extend both the loop bound and
// the final null check.
TEST(SaveMigration, ChainIsValidAndInVersionOrder) {
    EXPECT_TRUE(SaveRootMigrator::HasValidConfiguration());
    for (int v = 0; v < 4; ++v) {
        const ISaveRootMigration* step = SaveRootMigrator::TryGetMigration(v);
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->ToVersion(), v + 1);
    }
    EXPECT_EQ(SaveRootMigrator::TryGetMigration(4), nullptr);
}

TEST(SaveMigration, CurrentPassesUnchangedNewerAndNegativeAreRefused) {
    // Starts true so that the first call is seen to write false for a document that is already
    // current.
    bool migrated = true;
    SaveRoot current = Document(4, R"({"children":[{"curStage":2,"xpPerc":10.0}]})");
    EXPECT_TRUE(SaveRootMigrator::TryMigrateToCurrent(&current, migrated));
    EXPECT_FALSE(migrated);
    EXPECT_EQ(Family(current), R"({"children":[{"curStage":2,"xpPerc":10.0}]})");

    // A refused newer document keeps its version and content, so nothing from it is lost.
    SaveRoot newer = Document(5, R"({"children":[{"curStage":2}]})");
    EXPECT_FALSE(SaveRootMigrator::TryMigrateToCurrent(&newer, migrated));
    EXPECT_EQ(newer.saveVersion, 5);
    EXPECT_EQ(Family(newer), R"({"children":[{"curStage":2}]})");

    // The negative root has no family module; the version alone causes the refusal. A null root is
    // also refused with false, without an exception.
    SaveRoot negative = Document(-1, nullptr);
    EXPECT_FALSE(SaveRootMigrator::TryMigrateToCurrent(&negative, migrated));
    EXPECT_FALSE(SaveRootMigrator::TryMigrateToCurrent(nullptr, migrated));
}

// Documents of each old version with the family module they held, and what they become.
TEST(SaveMigration, OldVersionsReachTheCurrentFamilyShape) {
    struct Case {
        int version;
        const char* family;
        const char* expected;
    };
    // Stage 1 experience is measured against 2000: 500 gives 25.0, 2500 is capped at 100.0 and -10
    // is raised to 0.0. Version 1 stages drop by one, so 3 becomes 2. A child is built from
    // childLevelingData just when haveChild is true. In an existing children array curExp gives
    // way to xpPerc, while the element 7 and the non-array "none" stay as they are.
    const Case cases[] = {
        {0, R"({"haveChild":true,"childLevelingData":{"curExp":500.0,"curStage":1}})",
         R"({"haveChild":true,"childLevelingData":{"curExp":500.0,"curStage":1},)"
         R"("children":[{"curStage":1,"curNeed":0,"xpPerc":25.0}]})"},
        {1, R"({"haveChild":true,"childLevelingData":{"curExp":10.0,"curStage":3}})",
         R"({"haveChild":true,"childLevelingData":{"curExp":10.0,"curStage":2},)"
         R"("children":[{"curStage":2,"curNeed":0,"xpPerc":100.0}]})"},
        {1, R"({"haveChild":true,"childLevelingData":{"curStage":2}})",
         R"({"haveChild":true,"childLevelingData":{"curStage":1},)"
         R"("children":[{"curStage":1,"curNeed":0,"xpPerc":0.0}]})"},
        {2, R"({"haveChild":true,"childLevelingData":{"curExp":2500,"curStage":1}})",
         R"({"haveChild":true,"childLevelingData":{"curExp":2500,"curStage":1},)"
         R"("children":[{"curStage":1,"curNeed":0,"xpPerc":100.0}]})"},
        {2, R"({"haveChild":true,"childLevelingData":{"curExp":-10,"curStage":1}})",
         R"({"haveChild":true,"childLevelingData":{"curExp":-10,"curStage":1},)"
         R"("children":[{"curStage":1,"curNeed":0,"xpPerc":0.0}]})"},
        {2, R"({"haveChild":true,"childLevelingData":{}})",
         R"({"haveChild":true,"childLevelingData":{},"children":[{"curStage":0,"curNeed":0,"xpPerc":0.0}]})"},
        {2, R"({"haveChild":false,"childLevelingData":{"curExp":5.0,"curStage":1}})",
         R"({"haveChild":false,"childLevelingData":{"curExp":5.0,"curStage":1}})"},
        {2, R"({"haveChild":true,"children":[{"curStage":1,"curExp":1000.0},7,{"curExp":1.0}]})",
         R"({"haveChild":true,"children":[{"curStage":1,"xpPerc":50.0},7,{"xpPerc":0.0}]})"},
        {3, R"({"children":[{"curStage":1,"curExp":"NaN","xpPerc":3.0}]})",
         R"({"children":[{"curStage":1,"xpPerc":0.0}]})"},
        {3, R"({"children":"none"})", R"({"children":"none"})"},
    };
    for (const Case& c : cases) {
        SaveRoot root = Document(c.version, c.family);
        // Starts false, so the later check proves that the call reported a change, even where the
        // family text stays the same.
        bool migrated = false;
        EXPECT_TRUE(SaveRootMigrator::TryMigrateToCurrent(&root, migrated)) << c.family;
        EXPECT_TRUE(migrated);
        EXPECT_EQ(root.saveVersion, 4);
        EXPECT_EQ(Family(root), c.expected) << "from version " << c.version;
    }
}

TEST(SaveMigration, WrongValueTypesThrowOutOfTheStep) {
    const char* families[] = {
        R"({"childLevelingData":{"curStage":"one"}})",
        R"({"haveChild":1,"childLevelingData":{"curStage":1}})",
        R"({"children":[{"curStage":1,"curExp":"lots"}]})",
    };
    // Pairs by index with families, so that each bad value meets a step that reads it. The text
    // "NaN" is accepted as experience in the cases above, but "lots" throws.
    int versions[] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) {
        SaveRoot root = Document(versions[i], families[i]);
        bool migrated = false;
        EXPECT_THROW(SaveRootMigrator::TryMigrateToCurrent(&root, migrated), SaveJsonException)
            << families[i];
    }
}

TEST(SaveMigration, DocumentWithoutFamilyMigratesWithoutChange) {
    // The text has no saveVersion, yet the document counts as old: it is migrated and then written
    // with version 4 in front.
    SaveRoot root = SaveJsonSerializer::Deserialize(R"({"modules":{"QuestManager":{"x":1}}})");
    bool migrated = false;
    EXPECT_TRUE(SaveRootMigrator::TryMigrateToCurrent(&root, migrated));
    EXPECT_TRUE(migrated);
    EXPECT_EQ(SaveJsonSerializer::Serialize(root, SaveFormatting::None),
              R"({"saveVersion":4,"modules":{"QuestManager":{"x":1}}})");
}

}  // namespace
}  // namespace Tolmek::SaveSystem::Json
