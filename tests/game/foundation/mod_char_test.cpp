/*
 * Checks ModChar, a number built from a start value and keyed modifiers on two levels, and the
 * applier that feeds it rows from named sources. Base modifiers form the base value and Final ones
 * are added on top, each as a flat amount or a percentage. Owners declare their characteristics by
 * name, the registry maps those names to the ModChar objects, and the applier finds its targets
 * there, so the registry must be initialised before rows are applied. The applier remembers what a
 * source has set, so a new list can withdraw what it no longer contains.
 */
#include "game/foundation/mod_char.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "game/foundation/managers.hpp"
#include "game/foundation/mod_char_modifier_applier.hpp"
#include "tests/support/engine_fixture.hpp"

namespace {

using Level = ModChar::ModLevel;
using Type = ModChar::ValueType;

// Records the old and new value of each change. The callback captures this, so the object must
// stay where it is while connected.
struct ChangeLog {
    std::vector<std::pair<float, float>> changes;
    eng::Connection c;
    explicit ChangeLog(ModChar& m) {
        c = m.Changed.Connect([this](ModChar&, const ModChar::ChangedEventArgs& a) {
            changes.emplace_back(a.oldValue, a.newValue);
        });
    }
};

TEST(ModCharTest, LevelsCombineUnitAndPercentage) {
    ModChar m(100);
    ChangeLog log(m);
    EXPECT_FLOAT_EQ(m.BaseValue(), 100);
    EXPECT_TRUE(log.changes.empty());  // the first read raises nothing
    // 10 % of 100 raises the base to 110; the flat 5 below then gives a final value of 115.
    m.SetModifier("a", Level::Base, Type::PercFromSource, 10);
    m.SetModifier("b", Level::Final, Type::Unit, 5);
    EXPECT_FLOAT_EQ(m.BaseValue(), 110);
    EXPECT_FLOAT_EQ(m.FinalValue(), 115);
    ASSERT_EQ(log.changes.size(), 2u);
    // The second change starts from 110, so events report the final value, which had already
    // followed the base modifier.
    EXPECT_FLOAT_EQ(log.changes[1].first, 110);
    EXPECT_FLOAT_EQ(log.changes[1].second, 115);
    // 50 % of the base 110 is 55, so 110 + 5 + 55 = 170. Taking the percentage of 115 would give
    // 172.5.
    m.SetModifier("c", Level::Final, Type::PercFromSource, 50);  // 50 % of the base value
    EXPECT_FLOAT_EQ(m.FinalValue(), 170);
}

TEST(ModCharTest, SameModifierTwiceRaisesOnceAndTypeChangeMovesSums) {
    ModChar m(10);
    ChangeLog log(m);
    m.SetModifier("k", Level::Final, Type::Unit, 5);
    // As a float this literal is exactly 5, so nothing changes and no second event is raised.
    m.SetModifier("k", Level::Final, Type::Unit, 5.0000001f);
    EXPECT_EQ(log.changes.size(), 1u);
    // The key stays but its type changes, so the 5 must leave the flat sum and join the
    // percentages: 10 + 5 % of 10 = 10.5.
    m.SetModifier("k", Level::Final, Type::PercFromSource, 5);
    EXPECT_FLOAT_EQ(m.FinalValue(), 10.5f);
    m.RemoveModifier("k", Level::Final);
    m.RemoveModifier("k", Level::Final);  // absent: nothing
    EXPECT_FLOAT_EQ(m.FinalValue(), 10);
    // The three events are 10 to 15, 15 to 10.5 and 10.5 to 10. The repeated set and the second
    // removal add none.
    EXPECT_EQ(log.changes.size(), 3u);
    EXPECT_FALSE(m.HasModifier("k", Level::Final));
}

TEST(ModCharTest, IntConversionTruncatesTowardZero) {
    ModChar a(2.9f), b(-2.9f);
    EXPECT_EQ(static_cast<int>(a), 2);
    // Rounding down would give -3; the conversion drops the fraction instead.
    EXPECT_EQ(static_cast<int>(b), -2);
}

// A stand-in owner declaring its characteristics by field name.
class TestOwner : public ManagerBase {
  public:
    TestOwner() : ManagerBase(ManagerId::UI) {}
    void CollectModChars(std::vector<std::pair<std::string, ModChar*>>& out) override {
        out.emplace_back("damage", &damage);
        out.emplace_back("maxHealth", &maxHealth);
        // Uses a name that is already taken, to make the registry report a duplicate and keep the
        // first field.
        out.emplace_back("damage", &duplicate);
    }
    ModChar damage{120};
    ModChar maxHealth{2000};
    ModChar duplicate{1};

  protected:
    bool TryRegisterSelf() override { return true; }
};

class ModCharApplierTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        owner = eng::GameObject::Create("owner")->AddComponent<TestOwner>();
        // Catches the duplicate error that Initialize logs, so each test of this fixture checks it
        // too. Both fields are described by their declared name, which is why the message shows
        // the same one twice.
        eng::LogCapture dup;
        ModCharRegistry::Initialize({owner});
        EXPECT_TRUE(
            dup.Contains("ModCharRegistry: Duplicate ID 'damage'. The first field "
                         "'UIManager.damage' remains registered; field 'UIManager.damage' "
                         "is skipped.",
                         eng::LogType::Error));
    }
    void TearDown() override {
        // The registry holds pointers into owner, so it is emptied before the engine fixture tears
        // down.
        ModCharRegistry::Clear();
        EngineTest::TearDown();
    }
    // Builds one applier row; by default it is a flat amount on the final level.
    static ModCharModifier Row(const char* id, float v, Level l = Level::Final,
                               Type t = Type::Unit) {
        return ModCharModifier{ModCharId{id}, v, t, l};
    }
    TestOwner* owner = nullptr;
};

TEST_F(ModCharApplierTest, RegistryFindsByFieldName) {
    EXPECT_EQ(ModCharRegistry::Find("damage"), &owner->damage);
    EXPECT_EQ(ModCharRegistry::SourceDescription(ModCharId{"maxHealth"}), "UIManager.maxHealth");
    EXPECT_THROW(ModCharRegistry::GetRequired(ModCharId{"nope"}), std::out_of_range);
    ModCharRegistry::Clear();
    EXPECT_EQ(ModCharRegistry::Find("damage"), nullptr);
    EXPECT_THROW(ModCharRegistry::GetRequired(ModCharId{"damage"}), std::logic_error);
}

TEST_F(ModCharApplierTest, RowsSharingATargetGetIndexedKeysAndVanishedRowsAreRemoved) {
    ModCharModifierApplier applier;
    // Two rows of one source target damage, so an index keeps their keys apart, while the single
    // maxHealth row uses the plain source key. Damage becomes 120 + 10 + 5 = 135.
    applier.Apply("Skin:Knight", {Row("damage", 10), Row("damage", 5), Row("maxHealth", 50)});
    EXPECT_TRUE(owner->damage.HasModifier("Skin:Knight:0", Level::Final));
    EXPECT_TRUE(owner->damage.HasModifier("Skin:Knight:1", Level::Final));
    EXPECT_TRUE(owner->maxHealth.HasModifier("Skin:Knight", Level::Final));
    EXPECT_FLOAT_EQ(owner->damage.FinalValue(), 135);

    // The middle row is dropped: the damage row left keeps the plain source key.
    applier.Apply("Skin:Knight", {Row("damage", 10), Row("maxHealth", 50)});
    // The remaining damage row moves from an indexed key to the plain one. The old indexed
    // modifiers must go, or its 10 would count twice.
    EXPECT_FALSE(owner->damage.HasModifier("Skin:Knight:0", Level::Final));
    EXPECT_FALSE(owner->damage.HasModifier("Skin:Knight:1", Level::Final));
    EXPECT_TRUE(owner->damage.HasModifier("Skin:Knight", Level::Final));
    EXPECT_TRUE(owner->maxHealth.HasModifier("Skin:Knight", Level::Final));
    EXPECT_FLOAT_EQ(owner->damage.FinalValue(), 130);
    EXPECT_FLOAT_EQ(owner->maxHealth.FinalValue(), 2050);

    // Sources stay apart; a null list forgets the source.
    applier.Apply("Building:Tree", {Row("damage", 15, Level::Final, Type::PercFromSource)});
    // 15 % of the base 120 is 18; the 10 from the other source is on the final level and doesn't
    // enter the percentage.
    EXPECT_FLOAT_EQ(owner->damage.FinalValue(), 120 + 10 + 18);
    applier.Apply("Skin:Knight", nullptr);
    EXPECT_FALSE(applier.IsApplied("Skin:Knight"));
    // Only the 10 of the forgotten source is gone: 120 + 18 = 138.
    EXPECT_FLOAT_EQ(owner->damage.FinalValue(), 138);
    applier.Clear();
    EXPECT_FLOAT_EQ(owner->damage.FinalValue(), 120);
}

TEST_F(ModCharApplierTest, InvalidRowsAreLoggedAndSkipped) {
    ModCharModifierApplier applier;
    eng::LogCapture logs;
    // The applier numbers rows from one. The infinite value, the invalid level and the unknown
    // name are skipped one by one, and the fourth row still applies: 120 + 7 = 127.
    applier.Apply("Skin:Gold", {Row("damage", std::numeric_limits<float>::infinity()),
                                Row("damage", 1, static_cast<Level>(0)), Row("speed", 1),
                                Row("damage", 7, Level::Base)});
    EXPECT_TRUE(
        logs.Contains("ModCharModifierApplier: Source 'Skin:Gold', row 1: invalid "
                      "modifier parameters.",
                      eng::LogType::Error));
    EXPECT_TRUE(logs.Contains("row 2: invalid modifier parameters.", eng::LogType::Error));
    EXPECT_TRUE(
        logs.Contains("ModCharModifierApplier: Source 'Skin:Gold', row 3: ID 'speed' is "
                      "unavailable in the registry.",
                      eng::LogType::Error));
    EXPECT_FLOAT_EQ(owner->damage.BaseValue(), 127);
    // A blank source key throws, whereas a bad row is only logged.
    EXPECT_THROW(applier.Apply("  ", {}), std::invalid_argument);
}

}  // namespace
