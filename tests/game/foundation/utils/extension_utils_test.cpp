/*
 * Covers the small helpers for numbers, vectors, collections, enums, hashes and transforms. Most
 * tests are pure calls checked against hand-worked values, with emphasis on edge cases: exact
 * halves, zero-length segments, empty or null collections, ties. Random helpers take an explicit
 * seeded generator, so runs repeat. The transform tests need the engine fixture, which builds one
 * small hierarchy, and compare the order in which the lazy walks reach its objects.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/hash.hpp"
#include "engine/scene/game_object.hpp"
#include "game/foundation/utils/animator_hash.hpp"
#include "game/foundation/utils/collection_ext.hpp"
#include "game/foundation/utils/enum_utils.hpp"
#include "game/foundation/utils/float_range.hpp"
#include "game/foundation/utils/transform_extension.hpp"
#include "game/foundation/utils/vector_ext.hpp"
#include "tests/support/engine_fixture.hpp"

using eng::GameObject;
using eng::Transform;
using eng::Vec3;

namespace {
// Negative and widely spaced values, so that listing them cannot rely on counting up from zero.
enum class Sparse { A = -2, B = 0, C = 3, D = 40 };
enum Plain { kOne = 1, kTwo = 2 };
}  // namespace

TEST(ExtensionUtilsTest, CutoffRoundsHalvesToEven) {
    // The inputs are exact binary fractions, so the halves are real ties: 212.5 becomes 212, 237.5
    // becomes 238, and -12.5 becomes -12.
    EXPECT_FLOAT_EQ(FloatExt::Cutoff(2.125f, 2), 2.12f);
    EXPECT_FLOAT_EQ(FloatExt::Cutoff(2.375f, 2), 2.38f);
    EXPECT_FLOAT_EQ(FloatExt::Cutoff(2.5f, 0), 2.0f);
    EXPECT_FLOAT_EQ(FloatExt::Cutoff(-0.125f, 2), -0.12f);
    EXPECT_TRUE(FloatExt::NearlyEqual(1.0f, 1.0f + 5e-7f));
}

TEST(ExtensionUtilsTest, VectorRotationsAndLengthTests) {
    // Angles are in degrees and turn the x axis towards the y axis.
    EXPECT_NEAR(Vector2Ext::Rotate({1, 0}, 90).y, 1.0f, 1e-6f);
    EXPECT_NEAR(Vector2Ext::Rotate({1, 0}, 90).x, 0.0f, 1e-6f);
    EXPECT_TRUE(eng::ApproxEqual(Vector3Ext::Rotate({1, 0, 0}, 90, {0, 0, 1}), {0, 1, 0}));
    // Agrees with the engine's quaternion rotation.
    Vec3 axis = Vec3{1, 2, 3}.Normalized();
    Vec3 v{0.5f, -1, 2};
    EXPECT_TRUE(
        eng::ApproxEqual(Vector3Ext::Rotate(v, 33, axis), eng::Quat::AngleAxis(33, axis) * v));
    // The comparisons are strict: (3, 4, 0) has length 5, which is not shorter than 5.
    EXPECT_TRUE(Vector3Ext::IsShorter({3, 4, 0}, 5.01f));
    EXPECT_FALSE(Vector3Ext::IsShorter({3, 4, 0}, 5.0f));
    EXPECT_TRUE(Vector3Ext::IsLonger({3, 4, 0}, Vec3{0, 4, 0}));
}

TEST(ExtensionUtilsTest, ProjectOnLineSegmentClampsToTheNearerEnd) {
    // The position along the segment is limited to 0..1, so 12 on a segment of 10 gives its end.
    // In the diagonal case the dot product 0.3 + 0.9 + 0.1 = 1.3 is divided by the squared length
    // 3, giving 13/30 on each axis. The last segment has zero length, and its single point is
    // returned.
    struct Case {
        Vec3 s, a, b, expected;
    } cases[] = {
        {{5, 1, 0}, {0, 0, 0}, {10, 0, 0}, {5, 0, 0}},
        {{12, 1, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}},
        {{-3, 2, 0}, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}},
        {{0.3f, 0.9f, 0.1f}, {0, 0, 0}, {1, 1, 1}, {13.0f / 30, 13.0f / 30, 13.0f / 30}},
        {{4, 4, 4}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(eng::ApproxEqual(Vector3Ext::ProjectOnLineSegment(c.s, c.a, c.b), c.expected))
            << c.s.x << "," << c.s.y << "," << c.s.z;
}

TEST(ExtensionUtilsTest, WeightedRandomFollowsWeights) {
    // One generator serves the whole test, so an added draw shifts the numbers every later check
    // receives.
    eng::Random rng(11);
    std::vector<int> items{10, 20, 30};
    std::vector<float> zeroZeroFive{0, 0, 5};
    // Maps 10, 20, 30 to indices 0, 1, 2. Entries of weight zero must not be drawn, which leaves
    // 30.
    auto weightOf = [&](int v) { return zeroZeroFive[static_cast<size_t>(v / 10 - 1)]; };
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(IEnumerableExt::Random(items, weightOf, rng), 30);

    std::vector<int> two{1, 2};
    int counts[3] = {};
    // Weights 1 and 3 share 8000 draws as roughly 2000 and 6000, so the ratio should be close to
    // 3.
    for (int i = 0; i < 8000; ++i)
        ++counts[IEnumerableExt::Random(
            two, [](int v) { return v == 1 ? 1.0f : 3.0f; }, rng)];
    EXPECT_NEAR(static_cast<double>(counts[2]) / counts[1], 3.0, 0.3);

    std::vector<int> empty;
    // With nothing to choose from, a default-constructed value comes back, which is 0 for int; a
    // null collection is treated the same way.
    EXPECT_EQ(IEnumerableExt::Random(empty, rng), 0);
    EXPECT_EQ(IEnumerableExt::Random(
                  empty, [](int) { return 1.0f; }, rng),
              0);
    const std::vector<int>* missing = nullptr;
    EXPECT_EQ(IEnumerableExt::Random(missing, rng), 0);
    // The filter returns true for items to keep, so odd values are dropped.
    auto rejectOdd = [](int v) { return v % 2 == 0; };
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(IEnumerableExt::Random(
                      two, [](int) { return 1.0f; }, rejectOdd, rng),
                  2);
}

TEST(ExtensionUtilsTest, MaxAndMinKeepTheEarliestOfEqualValues) {
    using P = std::pair<int, char>;
    // The letters tell equal keys apart: 'b' and 'c' share the maximum, 'a' and 'd' the minimum.
    std::vector<P> items{{3, 'a'}, {7, 'b'}, {7, 'c'}, {3, 'd'}};
    auto key = [](const P& p) { return p.first; };
    EXPECT_EQ(IEnumerableExt::Max(items, key).second, 'b');
    EXPECT_EQ(IEnumerableExt::Min(items, key).second, 'a');
    // When the filter rejects everything, the default pair is returned, as it is for a null
    // collection.
    EXPECT_EQ(IEnumerableExt::Max(items, key, [](const P&) { return false; }), P{});
    EXPECT_EQ(IEnumerableExt::Min(items, key, [](const P& p) { return p.second != 'a'; }).second,
              'd');
    const std::vector<P>* missing = nullptr;
    EXPECT_EQ(IEnumerableExt::Max(missing, key, [](const P&) { return true; }), P{});
}

TEST(ExtensionUtilsTest, ShuffleAndIndexChecks) {
    // Two generators with the same seed: as long as their next numbers agree, the shuffle of a
    // single item has consumed none.
    eng::Random rng(5), reference(5);
    std::vector<int> one{42};
    IListExtension::Shuffle(one, rng);
    EXPECT_EQ(one, std::vector<int>{42});
    EXPECT_EQ(rng.NextU64(), reference.NextU64());  // no number drawn

    std::vector<int> many{1, 2, 3, 4, 5, 6, 7, 8};
    IListExtension::Shuffle(many, rng);
    // Sorting a copy shows that the shuffle lost and repeated nothing; the resulting order is left
    // open.
    std::vector<int> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    const std::vector<int>* missing = nullptr;
    EXPECT_FALSE(IListExtension::IsIndexValid(missing, 0));
    EXPECT_FALSE(IListExtension::IsIndexValid(std::vector<int>{}, 0));
    EXPECT_TRUE(IListExtension::IsIndexValid(many, 7));
    EXPECT_FALSE(IListExtension::IsIndexValid(many, 8));
    EXPECT_FALSE(IListExtension::IsIndexValid(many, -1));
}

TEST(ExtensionUtilsTest, EnumValuesAndDictionaryKeys) {
    EXPECT_EQ(EnumUtil::GetValues<Sparse>(),
              (std::vector<Sparse>{Sparse::A, Sparse::B, Sparse::C, Sparse::D}));
    EXPECT_EQ(Tolmek::EnumUtils::ToList<Plain>(), (std::vector<Plain>{kOne, kTwo}));

    // The map is walked in key order, so of the two entries holding 2, "b" is found first.
    std::map<std::string, int> units{{"a", 1}, {"b", 2}, {"c", 2}};
    std::string key = "x";
    EXPECT_TRUE(Tolmek::DictionaryExt::FindKey(
        units, [](auto& e) { return e.second == 2; }, key));
    EXPECT_EQ(key, "b");
    EXPECT_FALSE(Tolmek::DictionaryExt::FindKey(
        units, [](auto& e) { return e.second == 9; }, key));
    // A failed search resets the output: the "b" left over from the previous call is gone.
    EXPECT_EQ(key, "");
    std::vector<std::string> keys;
    EXPECT_TRUE(Tolmek::DictionaryExt::FindKeys(
        units, [](auto& e) { return e.second == 2; }, keys));
    EXPECT_EQ(keys, (std::vector<std::string>{"b", "c"}));
}

TEST(ExtensionUtilsTest, AnimatorHashAndFloatRange) {
    AnimatorHash built("Run");
    // Building from a name keeps the hash alone, while the factory used further down keeps the
    // name as well.
    EXPECT_EQ(built.Name(), "");
    EXPECT_EQ(built.Value(), eng::HashString("Run"));
    // Two names are joined with an arrow into one transition name before hashing.
    EXPECT_EQ(AnimatorHash("Idle", "Run").Value(), eng::HashString("Idle -> Run"));
    AnimatorHash authored = AnimatorHash::FromName("Jump");
    EXPECT_EQ(static_cast<int32_t>(authored), eng::HashString("Jump"));
    EXPECT_EQ(authored.Name(), "Jump");

    FloatRange r(5, 2);  // not reordered
    eng::Json j = r;
    EXPECT_EQ(j.get<FloatRange>(), r);
    EXPECT_EQ(r.min, 5.0f);
}

class TransformExtensionTest : public EngineTest {
  protected:
    // Creation order sets the sibling order that the expected lists rely on: A with children A1
    // and A2, then B.
    void SetUp() override {
        EngineTest::SetUp();
        root = GameObject::Create("Root")->transform();
        a = GameObject::Create("A", root)->transform();
        a1 = GameObject::Create("A1", a)->transform();
        a2 = GameObject::Create("A2", a)->transform();
        b = GameObject::Create("B", root)->transform();
    }
    // Collecting names runs a lazy walk to its end, so changes to the hierarchy must be made
    // before this call to be seen.
    static std::vector<std::string> Names(const Tolmek::LazySequence<Transform*>& seq) {
        std::vector<std::string> out;
        for (Transform* t : seq)
            out.push_back(t->gameObject()->GetName());
        return out;
    }
    Transform *root = nullptr, *a = nullptr, *a1 = nullptr, *a2 = nullptr, *b = nullptr;
};

TEST_F(TransformExtensionTest, WalksVisitInTheirOrders) {
    using V = std::vector<std::string>;
    // Depth first goes through A's children before B; the horizontal walk finishes a whole level
    // before going deeper. The starting object is not part of either.
    EXPECT_EQ(Names(TransformExtension::IterateAllChildren(root, true)), (V{"A", "A1", "A2", "B"}));
    EXPECT_EQ(Names(TransformExtension::IterateAllChildrenHorizontally(root)),
              (V{"A", "B", "A1", "A2"}));
    // An object matching the predicate is still visited, but its children are skipped, so A
    // appears without A1 and A2.
    auto isA = [this](Transform* t) { return t == a; };
    EXPECT_EQ(Names(TransformExtension::IterateAllChildrenHorizontally(root, isA)), (V{"A", "B"}));
    EXPECT_EQ(Names(TransformExtension::IterateAllChildrenVertically(root, isA)), (V{"A", "B"}));
    a->gameObject()->SetActive(false);
    // An inactive object is left out together with its whole subtree, even though A1 and A2 were
    // not switched off themselves.
    EXPECT_EQ(Names(TransformExtension::IterateAllChildren(root, true)), (V{"B"}));
    EXPECT_EQ(Names(TransformExtension::IterateAllChildren(root, false)),
              (V{"A", "A1", "A2", "B"}));
}

TEST_F(TransformExtensionTest, WalksAreLazyAndIndependent) {
    auto first = TransformExtension::IterateAllChildrenHorizontally(root);
    auto second = TransformExtension::IterateAllChildrenHorizontally(root);
    auto i1 = first.begin();
    auto i2 = second.begin();
    EXPECT_EQ(*i1, a);
    EXPECT_EQ(*i2, a);
    // Advancing one walk must not move the other, since each iterator keeps its own place.
    ++i1;
    EXPECT_EQ(*i1, b);
    // A child added after the walk started is still seen when its level is reached.
    GameObject::Create("B1", b);
    std::vector<std::string> rest;
    for (++i2; i2 != second.end(); ++i2)
        rest.push_back((*i2)->gameObject()->GetName());
    EXPECT_EQ(rest, (std::vector<std::string>{"B", "A1", "A2", "B1"}));
}

TEST_F(TransformExtensionTest, PathsAndTree) {
    Transform* c = GameObject::Create("C", a1)->transform();
    // Search paths start below the given object and use forward slashes; the full path includes
    // the topmost name and uses backslashes.
    EXPECT_EQ(TransformExtension::FindByPath(root, "A/A1/C"), c);
    EXPECT_EQ(TransformExtension::FindByPath(root, "A/X/C"), nullptr);
    EXPECT_EQ(TransformExtension::FindByPath(root, "B"), b);
    EXPECT_EQ(TransformExtension::FindByPath(root, "A1"), nullptr);  // direct children only
    EXPECT_EQ(TransformExtension::GetFullPath(c), "Root\\A\\A1\\C");

    auto tree = TransformExtension::GetAllChildrenTree(root);
    std::vector<Transform*> order;
    for (auto* node : *tree)
        order.push_back(node->Data);
    // The tree is iterated parent before children and, unlike the walks above, includes the
    // starting object.
    EXPECT_EQ(order, (std::vector<Transform*>{root, a, a1, c, a2, b}));
}
