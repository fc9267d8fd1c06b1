/*
 * Exercises object, component and prefab references from their JSON text to the pointers that
 * components read. The fixture registers small components whose fields take the reference forms,
 * then loads scenes from the test content folder or from text in the test. References are resolved
 * once the objects of the load exist, which lets a path name something later in the file, but
 * before Awake runs. A path that finds nothing leaves the field null and logs an error naming the
 * file, object, component and field.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/content.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_loader.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

// Carries no data. It exists so that a typed reference has a component to find, or to miss.
class Target : public Component {};

// Holds a field for each reference kind under test, so one JSON "fields" object can set up a whole
// case.
class Wired : public Component {
  public:
    Ref<GameObject> object;
    Ref<Transform> point;
    Ref<Target> target;
    std::vector<Ref<Target>> targets;
    PrefabRef prefab;
    // A plain pointer copied during Awake. It keeps what `target` read at that moment, so a
    // reference resolved only afterwards would show up here as null.
    Target* targetAtAwake = nullptr;
    void Awake() override { targetAtAwake = target; }
};

// Every reference read goes through the field traits; a record of two parts read in place.
struct Pair {
    Ref<GameObject> first;
    float weight = 0;
};

}  // namespace

// The specialization has to stand in a namespace that encloses eng, hence the break in the unnamed
// one. It must also come before the code that registers a Pair field, because that use would
// otherwise instantiate the general template.
template <>
struct eng::FieldTraits<Pair> {
    static constexpr bool kHoldsReferences = true;
    static const char* TypeName() { return "pair"; }
    // Stops at the first part that fails, leaving the reason in `err`. A key left out is not a
    // failure: {"weight": 3} reads with `first` still null.
    static bool Read(const Json& j, Pair& out, std::string& err) {
        RecordReader r(j, err);
        return r.Read("first", out.first) && r.Read("weight", out.weight) && r.Done();
    }
    static Json Write(const Pair&) { return Json::object(); }
};

namespace {

class Paired : public Component {
  public:
    std::vector<Pair> pairs;
};

class ReferenceTest : public EngineTest {
  protected:
    // Points at the source tree, so the Refs scene and the Turret, Leaky and Beacon prefabs used
    // below are files kept beside the tests.
    std::string ContentRoot() const override {
        return std::string(BRAMBLETON_SOURCE_DIR) + "/tests/engine/scene/content";
    }
    void SetUp() override {
        EngineTest::SetUp();
        // The strings given here are the ones that JSON must use under "type" and "fields", and
        // the ones that error messages quote back.
        auto& r = ComponentRegistry::Get();
        r.Register<Target>("Target");
        r.Register<Wired>("Wired")
            .Field("object", &Wired::object)
            .Field("point", &Wired::point)
            .Field("target", &Wired::target)
            .Field("targets", &Wired::targets)
            .Field("prefab", &Wired::prefab);
        r.Register<Paired>("Paired").Field("pairs", &Paired::pairs);
    }
    // Returns null both when no object has the name and when the object has no Target.
    static Target* TargetOn(const char* name) {
        GameObject* go = GameObject::Find(name);
        return go ? go->GetComponent<Target>() : nullptr;
    }
    // Loads one scene document under a file name, in a scene of its own, and returns the
    // errors it logged.
    std::vector<std::string> LoadErrors(const std::string& file, const std::string& text) {
        LogCapture log;
        // The counter keeps scene names apart when one file name is loaded repeatedly, as in
        // "scenes/bad.json#2". The loader still gets the plain file name, so messages do not show
        // the suffix.
        last = SceneManager::CreateScene(file + "#" + std::to_string(++loads));
        SceneLoader::LoadInto(last, Json::parse(text), file);
        std::vector<std::string> errors;
        for (const LogEntry& e : log.Entries())
            if (e.type == LogType::Error) errors.push_back(e.message);
        return errors;
    }
    // Needs an earlier LoadErrors call, since `last` is null until then. It walks a copy of the
    // root list because destroying objects takes them out of the scene during the loop. Removal is
    // immediate, so a later Find by name cannot return an object from this load.
    void UnloadLast() {
        for (GameObject* go : std::vector<GameObject*>(last->GetRootGameObjects()))
            Object::DestroyImmediate(go);
    }
    Scene* last = nullptr;
    int loads = 0;
};

TEST_F(ReferenceTest, EveryFormResolvesBeforeAwakeForwardReferencesIncluded) {
    LogCapture log;
    ASSERT_NE(SceneManager::LoadSceneNow("Refs"), nullptr);
    EXPECT_EQ(log.CountOfType(LogType::Error), 0);
    GameObject* wiring = GameObject::Find("Wiring");
    ASSERT_NE(wiring, nullptr);
    auto* w = wiring->GetComponent<Wired>();
    GameObject* far = GameObject::Find("Far");
    GameObject* deep = far->transform()->Find("Deep")->gameObject();
    GameObject* arm = wiring->transform()->Find("Arm")->gameObject();
    // Deep is a child of Far, so this covers a path of more than one name as well as a forward
    // reference.
    EXPECT_EQ(w->object.Get(), deep) << "a later, inactive object";
    EXPECT_EQ(w->point.Get(), arm->transform()->Find("Tip"));
    EXPECT_EQ(w->target.Get(), far->GetComponent<Target>());
    EXPECT_EQ(w->targetAtAwake, far->GetComponent<Target>()) << "resolved before Awake";
    ASSERT_EQ(w->targets.size(), 4u);
    EXPECT_EQ(w->targets[0].Get(), deep->GetComponent<Target>());
    EXPECT_EQ(w->targets[1].Get(), nullptr) << "null is no reference";
    EXPECT_EQ(w->targets[2].Get(), arm->GetComponent<Target>());
    EXPECT_EQ(w->targets[3].Get(), arm->GetComponent<Target>());
    ASSERT_NE(w->prefab, nullptr);
    EXPECT_EQ(w->prefab->name(), "Turret");

    // The placed prefab resolves against itself; the scene's override against the scene.
    auto* turret = GameObject::Find("TurretA")->GetComponent<Wired>();
    GameObject* barrel = turret->gameObject()->transform()->Find("Barrel")->gameObject();
    // Far lies outside the prefab, so this value can only come from the scene's override. The two
    // checks below it land on the turret's own Barrel.
    EXPECT_EQ(turret->object.Get(), far);
    EXPECT_EQ(turret->point.Get(), barrel->transform());
    EXPECT_EQ(turret->target.Get(), barrel->GetComponent<Target>());
}

TEST_F(ReferenceTest, ReferencesReadNullOnceTheirTargetIsDestroyed) {
    ASSERT_NE(SceneManager::LoadSceneNow("Refs"), nullptr);
    auto* w = GameObject::Find("Wiring")->GetComponent<Wired>();
    ASSERT_NE(w->target.Get(), nullptr);
    // Destroy is deferred, so a frame has to pass before the references are read. Far takes its
    // child Deep with it, which clears `object` and targets[0] too, while targets[2] points to Arm
    // under Wiring and survives.
    Object::Destroy(GameObject::Find("Far"));
    Frames(1);
    EXPECT_EQ(w->object.Get(), nullptr);
    EXPECT_EQ(w->target.Get(), nullptr);
    EXPECT_EQ(w->targets[0].Get(), nullptr);
    EXPECT_NE(w->targets[2].Get(), nullptr);
    // Goes through the conversion to a raw pointer instead of Get(), which must give null for a
    // dead target as well.
    Target* t = w->target;
    EXPECT_EQ(t, nullptr) << "reads like a pointer";
}

TEST_F(ReferenceTest, EachInstanceOfAPrefabPointsIntoItself) {
    ASSERT_NE(SceneManager::LoadSceneNow("Refs"), nullptr);
    auto* w = GameObject::Find("Wiring")->GetComponent<Wired>();
    // With two instances alive at once, a lookup by name across the whole scene could give both of
    // them the same Barrel. Comparing with the Barrel found under each root rules that out.
    GameObject* a = w->prefab->Instantiate();
    GameObject* b = w->prefab->Instantiate(Vec3{1, 0, 0}, Quat::Identity());
    ASSERT_TRUE(a && b);
    for (GameObject* go : {a, b}) {
        auto* t = go->GetComponent<Wired>();
        EXPECT_EQ(t->target.Get(),
                  go->transform()->Find("Barrel")->gameObject()->GetComponent<Target>());
        EXPECT_EQ(t->object.Get(), go->transform()->Find("Barrel")->gameObject());
    }
    // Cloning starts from a live instance whose references are already resolved. The copy must
    // point to its own Barrel, not keep pointing to the one in `a`.
    GameObject* c = Prefabs::Clone(a);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetComponent<Wired>()->point.Get(), c->transform()->Find("Barrel"));
}

TEST_F(ReferenceTest, RecordsInListsResolveTheirParts) {
    // P comes before Q, so items 0 and 2 are forward references. Item 1 leaves out `first`, which
    // gives null without an error, and item 2 gets past Q but finds no Nope below it.
    const auto errors = LoadErrors("scenes/Pairs.json", R"({"objects": [
        {"name": "P", "components": [{"type": "Paired", "fields": {"pairs": [
            {"first": "Q", "weight": 2}, {"weight": 3}, {"first": "Q/Nope"}]}}]},
        {"name": "Q"}]})");
    auto* p = GameObject::Find("P")->GetComponent<Paired>();
    // The item that fails to resolve stays in the list with a null `first`, so the positions of
    // the others do not shift.
    ASSERT_EQ(p->pairs.size(), 3u);
    EXPECT_EQ(p->pairs[0].first.Get(), GameObject::Find("Q"));
    EXPECT_FLOAT_EQ(p->pairs[0].weight, 2);
    EXPECT_EQ(p->pairs[1].first.Get(), nullptr);
    EXPECT_FLOAT_EQ(p->pairs[1].weight, 3);
    EXPECT_EQ(p->pairs[2].first.Get(), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "scenes/Pairs.json: object 'P': component 'Paired' field 'pairs' item 2 'first' "
              "(list<pair>): reference 'Q/Nope' does not resolve: no object 'Nope' below 'Q'");
}

// `error` is matched as a fragment of the message. Most cases therefore leave out the file and
// object prefix, which the loop checks separately.
struct BadRef {
    const char* fields;  // the Wired fields of object "A"
    const char* error;   // the one error expected
};

TEST_F(ReferenceTest, ABadReferenceIsOneErrorNamingFileObjectAndFieldAndTheRestLoads) {
    // A bare path starts at the top of the file, "./" at the object that holds the field and ".."
    // at its parent. {"child": "Kid"} is reported as './Kid', so it counts from the holder too.
    // Item numbers in messages start at 0, which makes "Plain" in ["Fine", "Plain"] item 1.
    const BadRef cases[] = {
        {R"("object": "Nowhere")",
         "scenes/bad.json: object 'A': component 'Wired' field 'object' (ref<GameObject>): "
         "reference 'Nowhere' does not resolve: no object 'Nowhere' at the top of the file"},
        {R"("object": "./Kid/Nope")",
         "field 'object' (ref<GameObject>): reference './Kid/Nope' does not resolve: no object "
         "'Nope' below 'A/Kid'"},
        {R"("object": "../Up")", "reference '../Up' does not resolve: 'A' has no parent"},
        {R"("target": "Plain")",
         "field 'target' (ref<Target>): reference 'Plain' does not resolve: 'Plain' has no "
         "Target component"},
        {R"("target": {"object": "A", "component": "Wired"})",
         "reference 'A (Wired)' does not resolve: component 'Wired' is not a Target"},
        {R"("target": {"child": "Kid", "component": "Missing"})",
         "reference './Kid (Missing)' does not resolve: 'A/Kid' has no 'Missing' component"},
        {R"("object": {"object": "Plain", "component": "Target"})",
         "an object reference names no component"},
        {R"("targets": ["Fine", "Plain"])",
         "field 'targets' item 1 (list<ref<Target>>): reference 'Plain' does not resolve"},
        {R"("object": 42)", "field 'object' (ref<GameObject>): expected an object path"},
        {R"("object": "A//B")", "empty name in object path 'A//B'"},
        {R"("object": {"object": "A", "child": "B"})", "expected an object path"},
        {R"("object": {"objekt": "A"})", "expected an object path"},
        {R"("object": {"object": "A", "as": "x"})", "unknown key 'as' in a reference"},
        {R"("prefab": "prefabs/Nope.json")",
         "field 'prefab' (prefab): prefab 'prefabs/Nope.json' could not be loaded"},
        {R"("prefab": "scenes/Good.json")",
         "'scenes/Good.json' is not a prefab path (prefabs/<name>.json)"},
    };
    for (const BadRef& c : cases) {
        SCOPED_TRACE(c.fields);
        // The names match the table: Kid is below A, Plain has no Target, and Fine has one. A is
        // at the top of the file, which is why '../Up' finds no parent.
        const std::string doc = std::string(R"({"objects": [
            {"name": "A", "components": [{"type": "Wired", "fields": {)") +
                                c.fields + R"(}}], "children": [{"name": "Kid"}]},
            {"name": "Plain"}, {"name": "Fine", "components": [{"type": "Target"}]}]})";
        const auto errors = LoadErrors("scenes/bad.json", doc);
        // The text after << is evaluated only on failure, and the list may then be empty, so
        // errors[0] is guarded.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("scenes/bad.json: object 'A': component 'Wired'"),
                  std::string::npos)
            << errors[0];
        EXPECT_NE(TargetOn("Fine"), nullptr) << "the rest of the scene loads";
        // Without this, Fine from one case would still be found in the next and hide a scene that
        // failed to load.
        UnloadLast();
    }
}

TEST_F(ReferenceTest, APrefabSeesOnlyItselfAndNamesItsOwnFile) {
    // The scene does have an object named Far, so the miss shows that a bare path inside a prefab
    // does not look beyond the prefab.
    const auto errors = LoadErrors("scenes/leak.json", R"({"objects": [
        {"name": "Far"}, {"prefab": "Leaky"}]})");
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 can match only at the start, so the message has to begin with the
    // prefab's file and not with scenes/leak.json.
    EXPECT_EQ(errors[0].rfind("prefabs/Leaky.json: object 'Leaky': component 'Wired' field "
                              "'object' (ref<GameObject>): reference 'Far' does not resolve",
                              0),
              0u)
        << errors[0];
}

TEST_F(ReferenceTest, AFieldAuthoredAgainResolvesOnlyItsLastValue) {
    // The first Turret has no name of its own and keeps the prefab's, which is how Find reaches it
    // below. Its override to "Gone" is the only path that misses, while T2 names Fine before Fine
    // has been created.
    const auto errors = LoadErrors("scenes/again.json", R"({"objects": [
        {"prefab": "Turret", "overrides": {"Wired": {"targets": ["Gone"], "object": null}}},
        {"prefab": "Turret", "name": "T2", "overrides": {"Wired": {"targets": ["Fine"]}}},
        {"name": "Fine", "components": [{"type": "Target"}]}]})");
    EXPECT_EQ(errors.size(), 1u) << "only the override that misses";
    auto* t2 = GameObject::Find("T2")->GetComponent<Wired>();
    ASSERT_EQ(t2->targets.size(), 1u);
    EXPECT_EQ(t2->targets[0].Get(), TargetOn("Fine"));
    auto* t1 = GameObject::Find("Turret")->GetComponent<Wired>();
    EXPECT_EQ(t1->object.Get(), nullptr) << "an override to null clears the prefab's reference";
}

TEST_F(ReferenceTest, OutsideALoadAReferenceResolvesAtOnceInItsOwnHierarchy) {
    GameObject* root = GameObject::Create("Root");
    GameObject* arm = GameObject::Create("Arm", root->transform());
    arm->AddComponent<Target>();
    auto* w = GameObject::Create("Hand", arm->transform())->AddComponent<Wired>();
    const FieldInfo* target = ComponentRegistry::Get().Find("Wired")->FindField("target");
    std::string err;
    // ".." from Hand is Arm, and the field then takes the Target component found on it.
    ASSERT_TRUE(target->assign(*w, "..", err)) << err;
    EXPECT_EQ(w->target.Get(), arm->GetComponent<Target>());
    ASSERT_TRUE(target->assign(*w, "Root/Arm", err)) << err;
    EXPECT_EQ(w->target.Get(), arm->GetComponent<Target>()) << "the top is the hierarchy's root";
    LogCapture log;
    // assign still returns true here, because the path is well formed and only its target is
    // absent. The miss goes to the log, and the field loses its earlier value and becomes null.
    ASSERT_TRUE(target->assign(*w, "Elsewhere", err));
    EXPECT_EQ(w->target.Get(), nullptr);
    EXPECT_TRUE(
        log.Contains("object 'Root/Arm/Hand': component 'Wired' field 'target'", LogType::Error));
}

TEST_F(ReferenceTest, FieldDocumentationNamesTheReferenceTypes) {
    const ComponentTypeInfo* info = ComponentRegistry::Get().Find("Wired");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->FindField("object")->typeName, "ref<GameObject>");
    EXPECT_EQ(info->FindField("targets")->typeName, "list<ref<Target>>");
    EXPECT_EQ(info->FindField("prefab")->typeName, "prefab");
    // A default-constructed Json is null, so an unset reference is documented as null.
    EXPECT_EQ(info->FindField("object")->defaultValue, Json());
}

// Scene and prefab files nested past the limit are refused before anything walks them.
TEST_F(ReferenceTest, DeeplyNestedScenesAndPrefabsAreRefusedNamingTheFile) {
    // The files are generated, so they go under the test's data folder and not into the source
    // tree.
    const std::filesystem::path root = DataDir() / "deep-content";
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "prefabs");
    const int kLevels = 50000;
    std::string objects, field;
    // One pass opens an object and an array, so the finished text nests 100000 deep, far past the
    // limit of 64. The closing loop has to run the same number of times for the JSON to stay well
    // formed.
    for (int i = 0; i < kLevels; ++i)
        objects += R"({"name": "n", "children": [)";
    for (int i = 0; i < kLevels; ++i)
        objects += "]}";
    field = std::string(kLevels, '[') + std::string(kLevels, ']');
    struct File {
        const char* path;
        std::string text;
    };
    const File files[] = {
        {"scenes/DeepObjects.json", R"({"objects": [)" + objects + "]}"},
        {"scenes/DeepField.json", R"({"objects": [{"name": "x", "components": [{"type": "Target",
             "fields": {"v": )" + field +
                                      "}}]}]}"},
        {"prefabs/Deep.json", objects},
    };
    // Each stream is a temporary that closes at the end of the statement, so the files are
    // complete before anything loads them.
    for (const File& f : files)
        std::ofstream(root / f.path) << f.text;
    Content::SetRoot(root.string());
    LogCapture log;
    EXPECT_EQ(SceneManager::LoadSceneNow("DeepObjects"), nullptr);
    EXPECT_EQ(SceneManager::LoadSceneNow("DeepField"), nullptr);
    EXPECT_EQ(Prefabs::Instantiate("Deep"), nullptr);
    for (const File& f : files)
        EXPECT_TRUE(log.Contains(std::string(f.path) +
                                 ": refused, arrays and objects nest deeper than 64 levels"))
            << f.path;
    // The content root is shared, so it is put back here. The checks above use EXPECT, not ASSERT,
    // so a failed one does not skip this line.
    Content::SetRoot(ContentRoot());
}

}  // namespace

namespace {

TEST_F(ReferenceTest, APrefabNamesTheSceneItIsPlacedInFromTheSlash) {
    // B sits below Holder while Far is at the top of the scene and comes later, so '/Far/Deep'
    // must count from the scene's top and wait until the whole scene exists.
    const auto errors = LoadErrors("scenes/Beside.json", R"({"objects": [
        {"name": "Holder", "children": [{"name": "B", "prefab": "Beacon"}]},
        {"name": "Far", "components": [{"type": "Target"}], "children": [{"name": "Deep"}]}]})");
    // errors.front() is evaluated only when the check fails, that is, when there is an error to
    // show.
    EXPECT_TRUE(errors.empty()) << errors.front();
    auto* beacon = GameObject::Find("B")->GetComponent<Wired>();
    GameObject* far = GameObject::Find("Far");
    EXPECT_EQ(beacon->object.Get(), far->transform()->Find("Deep")->gameObject())
        << "resolved once the scene placed after the prefab exists";
    EXPECT_EQ(beacon->target.Get(), far->GetComponent<Target>());
    UnloadLast();

    // Made alone, with no scene around it, the prefab has nothing to name.
    LogCapture log;
    Prefabs::Instantiate("Beacon");
    EXPECT_TRUE(log.Contains("reference '/Far/Deep' does not resolve", LogType::Error));
}

}  // namespace
