/*
 * Pins down how single values turn into JSON and back: numbers, enums, maps, lists, records,
 * vectors and strings. Text and FromText wrap the serializer, so the tests can compare short JSON
 * strings, and input of the wrong type or range is expected to throw SaveJsonException. The last
 * test differs in that it changes existing objects, by populating a record and merging a list by
 * index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <random>

#include "game/save/json/modules/saved_records.hpp"
#include "game/save/json/save_exceptions.hpp"
#include "game/save/json/save_json_serializer.hpp"
#include "game/save/json/vector_json_converters.hpp"

namespace Tolmek::SaveSystem::Json {
namespace {

using Modules::ExploreAreaId;
using Modules::LocationType;

template <class T>
std::string Text(const T& value) {
    return SaveJsonSerializer::SerializeValue(value).dump();
}

template <class T>
T FromText(const std::string& text) {
    // Kept in a local because DeserializeValue takes a pointer to the parsed value.
    JsonValue json = JsonValue::parse(text);
    return SaveJsonSerializer::DeserializeValue<T>(&json);
}

// Whole numbers keep ".0", so they still read as floating point. NaN and the infinities travel as
// quoted strings because JSON has no number form for them.
TEST(SaveValueConversion, FloatsUseShortestRoundTripFormWithDecimalPoint) {
    EXPECT_EQ(Text(1.0f), "1.0");
    EXPECT_EQ(Text(0.2f), "0.2");
    EXPECT_EQ(Text(-0.5f), "-0.5");
    EXPECT_EQ(Text(100.0), "100.0");
    EXPECT_EQ(Text(0.1), "0.1");
    EXPECT_EQ(Text(std::numeric_limits<float>::quiet_NaN()), "\"NaN\"");
    EXPECT_EQ(Text(std::numeric_limits<double>::infinity()), "\"Infinity\"");
    EXPECT_EQ(Text(-std::numeric_limits<float>::infinity()), "\"-Infinity\"");
    EXPECT_TRUE(std::isnan(FromText<float>("\"NaN\"")));
    EXPECT_EQ(FromText<double>("\"-Infinity\""), -std::numeric_limits<double>::infinity());
}

TEST(SaveValueConversion, EveryFloatReadsBackToItselfFromItsShortestText) {
    // A fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 200000; ++i) {
        uint32_t b = bits(random);
        float f;
        // Random bit patterns, unlike random values in a range, spread over all exponents and
        // include subnormals. memcpy is the defined way to view the bits as a float.
        std::memcpy(&f, &b, sizeof(f));
        // NaN never equals itself, so the equality check below would fail for it; the non-finite
        // forms are covered in the test above.
        if (!std::isfinite(f)) continue;
        std::string text = Text(f);
        ASSERT_EQ(FromText<float>(text), f) << text;
        // The same decimal digits as the float's own shortest form, not those of the double.
        ASSERT_EQ(std::strtod(text.c_str(), nullptr),
                  std::strtod(ShortestFloatText(f).c_str(), nullptr))
            << text;
    }
}

TEST(SaveValueConversion, IntegersKeepTheirRangeAndRefuseOthers) {
    // This is 2^53 + 1, the first positive integer a double cannot hold; a detour through double
    // would turn it into 9007199254740992.
    EXPECT_EQ(Text(int64_t{9007199254740993}), "9007199254740993");
    EXPECT_EQ(FromText<int64_t>("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(FromText<int32_t>("5.0"), 5);
    // 2147483648 is one past the int32_t maximum, 1.5 has a fraction, 1e300 is far out of range
    // and the rest are other JSON types. The 5.0 above is accepted because its value is whole.
    for (const char* bad : {"2147483648", "1.5", "\"5\"", "true", "[]", "1e300"}) {
        EXPECT_THROW(FromText<int32_t>(bad), SaveJsonException) << bad;
    }
    EXPECT_THROW(FromText<bool>("1"), SaveJsonException);
    EXPECT_THROW(FromText<float>("\"1.5\""), SaveJsonException);
    EXPECT_THROW(FromText<std::string>("5"), SaveJsonException);
}

TEST(SaveValueConversion, EnumsAreIntegersAndEnumKeyedMapsUseMemberNames) {
    EXPECT_EQ(Text(static_cast<LocationType>(6)), "6");  // ForestHole_Lobby | ForestHole_Storage
    std::map<ExploreAreaId, bool> areas{{ExploreAreaId::ForestArea1, true},
                                        {ExploreAreaId::HouseArea2, false}};
    EXPECT_EQ(Text(areas), R"({"ForestArea1":true,"HouseArea2":false})");
    // Keys are read by member name or by number: "64" stands for HouseArea1.
    auto read = FromText<std::map<ExploreAreaId, bool>>(R"({"ForestArea3":true,"64":true})");
    EXPECT_EQ(read.at(ExploreAreaId::ForestArea3), true);
    EXPECT_EQ(read.at(ExploreAreaId::HouseArea1), true);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_THROW((FromText<std::map<ExploreAreaId, bool>>(R"({"Nowhere":true})")),
                 SaveJsonException);
    EXPECT_THROW((FromText<std::map<ExploreAreaId, bool>>(R"({"ForestArea1":null})")),
                 SaveJsonException);
}

TEST(SaveValueConversion, ListsOfListsAreArraysOfArrays) {
    std::vector<std::vector<bool>> using_{{true, false}, {}, {true}};
    EXPECT_EQ(Text(using_), "[[true,false],[],[true]]");
    EXPECT_EQ(FromText<std::vector<std::vector<bool>>>("[[true,false],[],[true]]"), using_);
    // A null element is refused and does not become false.
    EXPECT_THROW(FromText<std::vector<bool>>("[true,null]"), SaveJsonException);
    EXPECT_THROW(FromText<std::vector<bool>>("{}"), SaveJsonException);
}

TEST(SaveValueConversion, RecordsLeaveOutDefaultsAndResetMissingMembersToTypeDefaults) {
    Modules::TestMan3Tur tur;  // constructed as {10, 5, "fer"}
    EXPECT_EQ(Text(tur), R"({"f1":10.0,"i1":5,"s1":"fer"})");
    // What counts as a default is the zero or empty value of the member's type, not what the
    // constructor sets: 10, 5 and "fer" are written in full above, while zeros and an empty
    // optional leave just "{}".
    tur = {0, 0, std::nullopt};
    EXPECT_EQ(Text(tur), "{}");

    // The other half of the same rule: a missing member means the type's default, so f1 reads as 0
    // and not as the constructor's 10. Without this, a zero left out on saving would come back as
    // 10.
    auto empty = FromText<Modules::TestMan3Tur>("{}");
    EXPECT_EQ(empty.f1, 0.0f);
    EXPECT_EQ(empty.i1, 0);
    EXPECT_FALSE(empty.s1.has_value());

    // JSON null is skipped, so the member keeps the value its constructor gave it; unknown keys
    // are ignored.
    auto nulls = FromText<Modules::TestMan3Tur>(R"({"f1":null,"s1":null,"extra":[1,2]})");
    EXPECT_EQ(nulls.f1, 10.0f);
    // i1 is missing, not null, so it is reset to 0, while the null f1 keeps 10.
    EXPECT_EQ(nulls.i1, 0);
    EXPECT_EQ(nulls.s1, "fer");

    EXPECT_THROW(FromText<Modules::LevelingData>(R"({"curLevel":"3"})"), SaveJsonException);
    EXPECT_THROW(FromText<Modules::LevelingData>("[]"), SaveJsonException);
}

// The legacy form adds curExp and curLove in their places among the other members, at the start
// and the end. The normal form leaves them out on writing and ignores them on reading, so a curExp
// of 700 in the text reads back as 0.
TEST(SaveValueConversion, ObsoleteMembersAreWrittenOnlyUnderLegacyImportSettings) {
    Modules::ChildLevelingData child;
    child.curExp = 500;
    child.curLove = 3;
    child.xpPerc = 25;
    child.curStage = 1;
    EXPECT_EQ(SaveJsonSerializer::SerializeValue(child).dump(), R"({"xpPerc":25.0,"curStage":1})");
    EXPECT_EQ(SaveJsonSerializer::SerializeLegacyValue(child).dump(),
              R"({"curExp":500.0,"xpPerc":25.0,"curStage":1,"curLove":3.0})");
    auto read = FromText<Modules::ChildLevelingData>(R"({"curExp":700.0,"curStage":2})");
    EXPECT_EQ(read.curExp, 0.0f);  // not read under the save settings
    EXPECT_EQ(read.curStage, 2);
}

TEST(SaveValueConversion, VectorAndRotationConverters) {
    EXPECT_EQ(Text(eng::Vec3{1, 2.5f, -3}), R"({"x":1.0,"y":2.5,"z":-3.0})");
    EXPECT_EQ(Text(eng::Quat{0, 0, 0, 1}), R"({"x":0.0,"y":0.0,"z":0.0,"w":1.0})");
    // A null pointer gives all zeros, not the identity rotation, whose w is 1.
    eng::Quat fromNull = QuaternionJsonConverter::Read(nullptr);
    EXPECT_EQ(fromNull, (eng::Quat{0, 0, 0, 0}));
    // Components missing from the text become 0 and the unknown key is ignored.
    eng::Quat partial = FromText<eng::Quat>(R"({"x":1,"q":7})");
    EXPECT_EQ(partial, (eng::Quat{1, 0, 0, 0}));
    EXPECT_THROW(FromText<eng::Vec3>(R"({"x":"a"})"), SaveJsonException);
}

TEST(SaveValueConversion, InvalidUtf8StringsAreNotWritten) {
    EXPECT_THROW(Text(std::string("bad \xC3")), SaveJsonException);
    EXPECT_EQ(Text(std::string("\xD0\x9C\xD1\x8B\xD1\x88\xD1\x8C")),
              "\"\xD0\x9C\xD1\x8B\xD1\x88\xD1\x8C\"");
}

TEST(SaveValueConversion, PopulateMergesAndMergeByIndexAddsOnlyWhenAsked) {
    Modules::LevelingData leveling{4, 10, 100};
    // Unlike a fresh read, which resets missing members, populating leaves them alone: curLevel
    // stays 4 and only curExp changes, from 10 to 50.
    SaveJsonSerializer::PopulateValue(JsonValue::parse(R"({"curExp":50})"), leveling);
    EXPECT_EQ(leveling.curLevel, 4);
    EXPECT_EQ(leveling.curExp, 50.0f);

    std::vector<Modules::SkinBuyState> states{{Modules::SkinType::Gold, false}};
    JsonValue incoming = JsonValue::parse(R"([{"isBuyed":true},{"type":5,"isBuyed":true}])");
    // Supplies the element for an index the list does not have yet. With the flag false, the
    // second incoming entry has no partner and is dropped.
    auto make = [](size_t, const JsonValue&) { return Modules::SkinBuyState{}; };
    SaveJsonSerializer::MergeByIndex(&incoming, states, make, false);
    ASSERT_EQ(states.size(), 1u);
    // The first incoming entry carries no type, so Gold survives the merge while isBuyed changes.
    EXPECT_EQ(states[0].type, Modules::SkinType::Gold);
    EXPECT_TRUE(states[0].isBuyed);
    SaveJsonSerializer::MergeByIndex(&incoming, states, make, true);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[1].type, Modules::SkinType::Gray);
    // A null source leaves the list as it is, even when adding is allowed.
    SaveJsonSerializer::MergeByIndex(nullptr, states, make, true);
    EXPECT_EQ(states.size(), 2u);
}

}  // namespace
}  // namespace Tolmek::SaveSystem::Json
