/*
 * Checks that values authored for component fields are held to their registered limits when an
 * object is loaded. The fixture registers a small component, builds an object from JSON text
 * through the scene loader and returns the component, so a test can compare both the fields and
 * the logged errors. A refused value costs only its own field or record key, which keeps its
 * default. A custom record type shows that the same holds inside lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/component_registry.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene_loader.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

// The fixed 32-bit type matters for the case of 5000000000, which would wrap to 705032704 if it
// were narrowed before being checked.
enum class Kind : int32_t { None = 0, One = 1 };

struct Row {
    std::string name;
    int cap = 4;
};

class Bounded : public Component {
  public:
    // These initialisers are the defaults that refused values must leave in place and that the
    // generated table prints.
    int count = 1;
    float speed = 2.0f;
    Vec3 size{1, 1, 1};
    Kind kind = Kind::One;
    std::vector<float> heights{0.5f};
    std::vector<Row> rows;
};

}  // namespace

// Specialised outside the unnamed namespace, because a specialisation has to be declared in a
// scope enclosing the template. It must also come before the registration of rows, which is the
// first use to need it.
template <>
struct eng::FieldTraits<Row> {
    static const char* TypeName() { return "Row"; }
    static bool Read(const Json& j, Row& out, std::string& err) {
        RecordReader r(j, err);
        // The name is read before the cap, and Done is reached only when both reads return true.
        return r.Read("name", out.name) && r.Read("cap", out.cap, {0, 200}) && r.Done();
    }
    static Json Write(const Row& v) { return Json{{"name", v.name}, {"cap", v.cap}}; }
};

namespace {

class FieldLimitsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Limits given for a vector or a list apply to each component or element, not to its
        // length.
        ComponentRegistry::Get()
            .Register<Bounded>("Bounded")
            .Field("count", &Bounded::count, {0, 1000})
            .Field("speed", &Bounded::speed)
            .Field("size", &Bounded::size, {0.001, 100000})
            .Field("kind", &Bounded::kind)
            .Field("heights", &Bounded::heights, {-10, 10})
            .Field("rows", &Bounded::rows);
    }
    // Builds one object with the fields authored as `fields` and gives its component.
    Bounded* Load(const std::string& fields) {
        // The argument is spliced in as raw JSON text, so it has to be a complete object with its
        // own braces.
        const Json obj = Json::parse(R"({"name": "Probe", "components": [{"type": "Bounded",
            "fields": )" + fields + "}]}");
        // The path only labels messages here. The returned component belongs to the created
        // object, so callers do not delete it.
        GameObject* go = SceneLoader::CreateObject(obj, nullptr, nullptr, "scenes/Limits.json");
        return go ? go->GetComponent<Bounded>() : nullptr;
    }
};

TEST_F(FieldLimitsTest, RefusedValuesAreNamedAndLeaveTheDefault) {
    const std::string where = "scenes/Limits.json: object 'Probe': component 'Bounded' field ";
    // The numbers separate three checks: 2000000000 fits an int but not the limits, 10000000000
    // does not fit the int at all, and 1e308 is a finite double that overflows a float.
    struct Case {
        const char* fields;
        std::string error;
    } cases[] = {
        {R"({"count": 2000000000})", "'count' (int): 2000000000 is outside 0 .. 1000"},
        {R"({"count": -5})", "'count' (int): -5 is outside 0 .. 1000"},
        {R"({"count": 10000000000})",
         "'count' (int): 10000000000 is outside the range of the field's integer type"},
        {R"({"speed": 1e308})", "'speed' (float): 1e+308 is not a finite number"},
        {R"({"speed": -1e39})", "'speed' (float): -1e+39 is not a finite number"},
        {R"({"size": [0, 1, 1]})", "'size' (vec3): 0 is outside 0.001 .. 100000"},
        {R"({"size": [1, 1e39, 1]})", "'size' (vec3): 1e+39 is not a finite number"},
        {R"({"size": [1, 1, 1e6]})", "'size' (vec3): 1000000 is outside 0.001 .. 100000"},
        {R"({"kind": 5000000000})", "'kind' (enum): 5000000000 is not a value of this enum"},
        {R"({"heights": [1, 2, 11]})", "'heights' (list<float>): 11 is outside -10 .. 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // A fresh capture per case keeps the count of one error from including earlier cases.
        LogCapture log;
        Bounded* b = Load(c.fields);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(log.Contains(where + c.error + kFieldKeptDefault, LogType::Error));
        EXPECT_EQ(log.CountOfType(LogType::Error), 1);
        // All fields are compared, not just the authored one, so a list such as [1, 2, 11] must
        // not leave its first two elements behind.
        EXPECT_EQ(b->count, 1);
        EXPECT_FLOAT_EQ(b->speed, 2.0f);
        EXPECT_EQ(b->size, (Vec3{1, 1, 1}));
        EXPECT_EQ(b->kind, Kind::One);
        EXPECT_EQ(b->heights, std::vector<float>{0.5f});
    }
}

TEST_F(FieldLimitsTest, ValuesOnTheLimitsAreTaken) {
    LogCapture log;
    // Both ends of a range are inclusive. Speed has no limits, so a negative value passes.
    Bounded* b = Load(R"({"count": 1000, "speed": -3.5, "size": [0.001, 100000, 2],
                          "heights": [-10, 10]})");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(log.CountOfType(LogType::Error), 0);
    EXPECT_EQ(b->count, 1000);
    EXPECT_FLOAT_EQ(b->speed, -3.5f);
    EXPECT_FLOAT_EQ(b->size.x, 0.001f);
    EXPECT_EQ(b->heights, (std::vector<float>{-10, 10}));
}

TEST_F(FieldLimitsTest, ARecordKeyOutOfItsLimitsKeepsItsDefaultAndTheRestOfTheList) {
    LogCapture log;
    Bounded* b = Load(R"({"rows": [{"name": "a", "cap": 7}, {"name": "b", "cap": -3}]})");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(
        log.Contains("scenes/Limits.json: object 'Probe': component 'Bounded' field "
                     "'rows' item 1 'cap' (list<Row>): -3 is outside 0 .. 200" +
                         std::string(kFieldKeptDefault),
                     LogType::Error));
    ASSERT_EQ(b->rows.size(), 2u);
    // Items are numbered from 0 in the message, so item 1 is the second row. It keeps its name and
    // takes the default cap of 4, while the first row is untouched.
    EXPECT_EQ(b->rows[0].cap, 7);
    EXPECT_EQ(b->rows[1].name, "b");
    EXPECT_EQ(b->rows[1].cap, 4);
}

TEST_F(FieldLimitsTest, TheDocumentationShowsTheRange) {
    const std::string table = ComponentRegistry::Get().Describe();
    EXPECT_NE(table.find("| count | int | `1` | 0 .. 1000 |"), std::string::npos);
    // A field registered without limits leaves the range column empty.
    EXPECT_NE(table.find("| speed | float | `2.0` |  |"), std::string::npos);
}

}  // namespace
