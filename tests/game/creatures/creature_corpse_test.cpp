/*
 * Kills creatures built from a few primitives and checks what they leave behind: a plain corpse
 * holding a baked mesh, an edible one, or nothing. The fixture starts a corpse spawner from its
 * prefab. Body assembles a creature with a model, an optional animator and a corpse source, and
 * Kill runs it through its death until the brain is DISABLED. The tests then read the spawner's
 * spawned and available lists to follow corpses into the world and back to the pool. Two tests
 * skip the death and call TryBake directly. Archetype settings must be changed before the kill
 * they are meant to affect.
 */
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/render/renderers.hpp"
#include "engine/scene/scene_loader.hpp"
#include "game/creatures/corpse_source.hpp"
#include "game/creatures/corpse_spawner.hpp"
#include "game/items/corpse.hpp"
#include "game/items/food.hpp"
#include "tests/game/creatures/creature_fixture.hpp"

namespace creature_test {
namespace {

using State = AIBrain::AI_State;

// A death that takes 0.5 s, ending on the last frame of its state.
constexpr const char* kController = R"({"name": "Body", "parameters": [
    {"name": "Die", "type": "Trigger"}, {"name": "Respawn", "type": "Trigger"}],
  "layers": [{"name": "Base Layer", "states": [
    {"name": "Idle", "tag": "Idle", "length": 20, "loop": false},
    {"name": "Die", "length": 0.5, "loop": false,
     "behaviours": [{"type": "DeathStateNotifier"}]}],
    "anyStateTransitions": [
      {"to": "Idle", "conditions": [{"parameter": "Respawn", "mode": "If"}]},
      {"to": "Die", "canTransitionToSelf": false,
       "conditions": [{"parameter": "Die", "mode": "If"}]}]}]})";

// The creature world with the repository's corpse spawner and templates; creatures are built
// like the authored ones (model under "Graphic", animator on the root, a corpse source).
class CreatureCorpseTest : public CreatureWorldTest {
  protected:
    // The component types have to be registered before the prefab is instantiated, because its
    // content names them. The single zone lies 15 m from the player, near enough for plain corpses
    // to stay out until a test moves the player away.
    void SetUp() override {
        CreatureWorldTest::SetUp();
        RegisterContentComponents();
        std::string error;
        controller =
            eng::RuntimeAnimatorController::FromJson(eng::Json::parse(kController), "body", error);
        ASSERT_TRUE(controller) << error;
        auto* go = eng::Prefabs::Instantiate("creatures/Corpses");
        ASSERT_TRUE(go);
        spawner = go->GetComponent<CorpseSpawner>();
        habitat = MakeHabitat("Meadow", {{-15, 0, -15}});
        player->transform()->SetPosition({-15, 0, 0});
        EXPECT_FALSE(spawner->IsInitialized()) << "it waits for the scene starter";
        spawner->Initialize();
        Frames(1);
        ASSERT_TRUE(spawner->IsInitialized());
    }
    // The lambda runs while the creature is still inactive, so model, animator and corpse source
    // are in place before its first spawn. Passing a null archetype selects the fixture's spider,
    // which is why setting archetype->_isEdibleCorpse changes what later bodies leave.
    AIBrain* Body(Vec3 pos, bool withAnimator = true) {
        return Creature(habitat, pos, 1, nullptr, [&](AIBrain* b) {
            auto* graphic = eng::GameObject::Create("Graphic", b->transform());
            auto* model = eng::GameObject::Create("Model", graphic->transform());
            for (const char* part : {"Body", "Head"}) {
                auto* p = eng::GameObject::Create(part, model->transform());
                p->AddComponent<eng::render::PrimitiveRenderer>()->shape =
                    eng::render::PrimitiveType::Sphere;
            }
            // Child 1 is the head, since the parts are created in the order Body, Head. Moving it
            // 1 m forward gives the baked mesh a recognisable extent along z.
            model->transform()->GetChild(1)->SetLocalPosition({0, 0, 1});
            b->graphicGo = graphic;
            if (withAnimator)
                b->gameObject()->AddComponent<eng::Animator>()->SetRuntimeAnimatorController(
                    controller);
            b->gameObject()->AddComponent<CorpseSource>();
        });
    }
    // Two frames let the creature start before it is hit. The damage of 1e6 far exceeds its 100
    // health, and the 6 s limit leaves ample room for the 0.5 s Die state. A failed ASSERT here
    // returns only from Kill, so the calling test carries on with its own checks.
    void Kill(AIBrain* b) {
        Frames(2);
        b->DamageTaker()->TakeDamage(player, 1e6f, true);
        ASSERT_TRUE(StepUntil([&] { return b->CurState() == State::DISABLED; }, 6.0f));
    }

    eng::AnimatorControllerPtr controller;
    CorpseSpawner* spawner = nullptr;
    Habitat* habitat = nullptr;
};

// The Died handler checks the moment of baking: the creature must still be active then, although
// it is inactive by the time Kill returns. The counter also proves that the event fired exactly
// once.
TEST_F(CreatureCorpseTest, APlainCorpseLiesInTheFinalPoseWhereTheCreatureDied) {
    AIBrain* b = Body({-15, 0, -15});
    int died = 0;
    auto c = AIBrain::Died().Connect([&](AIBrain&, const AIBrain::AIDiedArgs&) {
        ++died;
        EXPECT_TRUE(b->gameObject()->activeSelf()) << "baked while the final pose shows";
    });
    Kill(b);
    EXPECT_EQ(died, 1);
    ASSERT_EQ(spawner->SpawnedPlainCorpses().size(), 1u);
    EXPECT_TRUE(spawner->SpawnedEdibleCorpses().empty());
    Corpse* corpse = spawner->SpawnedPlainCorpses().front();
    EXPECT_TRUE(corpse->gameObject()->activeInHierarchy());
    EXPECT_LT(
        eng::Distance(corpse->transform()->position(), b->ModelObj()->transform()->position()),
        1e-4f);
    ASSERT_TRUE(corpse->bakedMesh());
    float farthest = 0;
    // Vertices are measured relative to the corpse, not the world. The head's centre at z 1 plus
    // its radius of 0.5 gives 1.5, whereas world coordinates would give about -13.5 for a creature
    // at z -15.
    for (const Vec3& v : corpse->bakedMesh()->vertices)
        farthest = std::max(farthest, v.z);
    EXPECT_NEAR(farthest, 1.5f, 0.05f) << "the head stands 1 m ahead, radius 0.5";
    EXPECT_FALSE(b->gameObject()->activeSelf()) << "the creature went back to its pool";
}

// Follows one pooled object through two lives. Despawn moves it from the spawned list to the
// available one and drops its mesh, so the second death has to bake a new one into the same
// object. Comparing the pointers proves reuse, and the empty available list shows that the object
// was taken out rather than listed twice.
TEST_F(CreatureCorpseTest, AnEatenCorpseReturnsToThePoolAndIsReused) {
    archetype->_isEdibleCorpse = true;
    AIBrain* first = Body({-15, 0, -15});
    Kill(first);
    ASSERT_EQ(spawner->SpawnedEdibleCorpses().size(), 1u);
    CorpseFood* food = spawner->SpawnedEdibleCorpses().front();
    EXPECT_EQ(food->SourceAIType, static_cast<int>(AIType::Spider));
    EXPECT_TRUE(food->IsSpawned());
    EXPECT_FALSE(food->IsPickable());
    EXPECT_TRUE(food->GetComponent<Corpse>()->bakedMesh());

    food->Despawn();  // eaten
    EXPECT_TRUE(spawner->SpawnedEdibleCorpses().empty());
    EXPECT_EQ(spawner->AvailableEdibleCorpses().size(), 1u);
    EXPECT_FALSE(food->GetComponent<Corpse>()->bakedMesh());

    AIBrain* second = Body({-12, 0, -15});
    Kill(second);
    ASSERT_EQ(spawner->SpawnedEdibleCorpses().size(), 1u);
    EXPECT_EQ(spawner->SpawnedEdibleCorpses().front(), food);
    EXPECT_TRUE(spawner->AvailableEdibleCorpses().empty());
}

// The plain creature dies before the edible flag is set, so one corpse of each kind lies in the
// world. The distance rule must touch only the plain one, even though the food, 3 m to the side,
// ends up slightly farther from the player.
TEST_F(CreatureCorpseTest, PlainCorpsesFarFromThePlayerArePooledAndFoodIsLeftAlone) {
    AIBrain* plain = Body({-15, 0, -15});
    Kill(plain);
    archetype->_isEdibleCorpse = true;
    AIBrain* edible = Body({-12, 0, -15});
    Kill(edible);
    ASSERT_EQ(spawner->SpawnedPlainCorpses().size(), 1u);
    ASSERT_EQ(spawner->SpawnedEdibleCorpses().size(), 1u);
    Corpse* corpse = spawner->SpawnedPlainCorpses().front();

    player->transform()->SetPosition({-15, 0, -15 + 104.0f});
    // 150 frames are 2.5 s, longer than the 2.05 s allowed for removal below, so a corpse wrongly
    // judged too far at 104 m would already have gone.
    Frames(150);
    EXPECT_EQ(spawner->SpawnedPlainCorpses().size(), 1u) << "104 m is within the radius";
    player->transform()->SetPosition({-15, 0, -15 + 105.0f});
    ASSERT_TRUE(StepUntil([&] { return spawner->SpawnedPlainCorpses().empty(); }, 2.05f));
    EXPECT_EQ(spawner->AvailablePlainCorpses().front(), corpse);
    EXPECT_FALSE(corpse->gameObject()->activeSelf());
    EXPECT_FALSE(corpse->bakedMesh());
    EXPECT_EQ(spawner->SpawnedEdibleCorpses().size(), 1u);
}

// Bakes a creature that is still alive and idle, so the Die state has never been entered and the
// death layer index stays -1. The bake then advances the animator by 5 s, which in the 20 s Idle
// state is 5 / 20 = 0.25 of normalized time.
TEST_F(CreatureCorpseTest, ADeathStateNeverSeenIsBakedFiveSecondsOn) {
    AIBrain* b = Body({-15, 0, -15});
    Frames(2);
    auto* source = b->GetComponent<CorpseSource>();
    auto* animator = b->GetComponent<eng::Animator>();
    std::unique_ptr<BakedMesh> mesh;
    std::vector<eng::render::Material> materials;
    Vec3 at;
    eng::Quat rotation;
    int layer = -1;
    const float before = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    // The strictest culling mode is set so that the bake has something to restore; the check
    // further down fails if the source leaves its own mode behind.
    animator->cullingMode = eng::AnimatorCullingMode::CullCompletely;
    ASSERT_TRUE(source->TryBake(mesh, materials, at, rotation, layer));
    EXPECT_EQ(source->DeathAnimationLayerIndex(), -1);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime - before, 5.0f / 20.0f,
                1e-4f);
    EXPECT_EQ(animator->cullingMode, eng::AnimatorCullingMode::CullCompletely) << "restored";
    // One material comes from each of the two parts, Body and Head.
    EXPECT_EQ(materials.size(), 2u);
}

// Leaving no corpse on request is a normal outcome, not a failure. The captures start before the
// creature is built, and the empty available list shows that no corpse was made and then put back.
TEST_F(CreatureCorpseTest, ACreatureThatLeavesNothingLogsNothing) {
    LogCapture warnings(eng::LogType::Warning);
    LogCapture errors(eng::LogType::Error);
    AIBrain* b = Body({-15, 0, -15});
    b->GetComponent<CorpseSource>()->spawnCorpse = false;
    Kill(b);
    EXPECT_TRUE(spawner->SpawnedPlainCorpses().empty());
    EXPECT_TRUE(spawner->AvailablePlainCorpses().empty());
    EXPECT_EQ(warnings.Count("Corpse"), 0);
    EXPECT_EQ(errors.Count("Corpse"), 0);
}

// One way to misconfigure the spawner: which of its two templates is replaced, with what, and the
// exact error expected.
struct TemplateCase {
    const char* name;
    bool edible;
    const char* prefab;  // "" for none
    const char* error;
};

// A faulty template must give one error and no corpse of either kind. In the edible cases the
// plain template is still intact, so the empty plain list also shows that the spawner does not
// fall back to a plain corpse.
TEST_F(CreatureCorpseTest, BrokenTemplatesAreNamedAndLeaveNothing) {
    const std::vector<TemplateCase> cases = {
        {"no edible template", true, "", "CorpseSpawner: edible corpse prefab is not assigned."},
        {"edible template without food", true, "creatures/PlainCorpse",
         "CorpseSpawner: edible corpse prefab must contain Corpse and CorpseFood."},
        {"edible template that is plain food", true, "items/Berry",
         "CorpseSpawner: edible corpse prefab must contain Corpse and CorpseFood."},
        {"no plain template", false, "", "CorpseSpawner: plain corpse prefab is not assigned."},
        {"plain template without corpse", false, "items/Berry",
         "CorpseSpawner: plain corpse prefab is invalid."},
    };
    float x = -20;
    for (const auto& c : cases) {
        // The capture is created anew for each case, because two of the cases expect the same text
        // and a shared one would count both.
        LogCapture errors(eng::LogType::Error);
        std::string err;
        // An empty name gives a null reference, which stands for an unassigned template; other
        // names are loaded from the prefabs folder.
        eng::PrefabRef prefab =
            *c.prefab ? eng::Prefab::Load(std::string("prefabs/") + c.prefab + ".json", err)
                      : nullptr;
        (c.edible ? spawner->edibleCorpsePrefab : spawner->plainCorpsePrefab) = prefab;
        archetype->_isEdibleCorpse = c.edible;
        // The child count is taken before the kill and compared one frame after it. Equal counts
        // mean that the failed attempt left no half-built instance under the pool.
        const size_t pooled = spawner->objectPool->transform()->childCount();
        // Bodies are set 3 m apart, at x -17, -14, -11, -8 and -5.
        Kill(Body({x += 3, 0, -15}));
        EXPECT_EQ(errors.Count(c.error), 1) << c.name;
        EXPECT_TRUE(spawner->SpawnedPlainCorpses().empty()) << c.name;
        EXPECT_TRUE(spawner->SpawnedEdibleCorpses().empty()) << c.name;
        Frames(1);
        EXPECT_EQ(spawner->objectPool->transform()->childCount(), pooled) << c.name;
    }
}

// Checks the shipped prefabs instead of the bodies built above. They are baked without a habitat,
// a spawn or a death, so a failure points at the prefab's own model, animator or corpse source.
// The frame before the checks lets the new components start.
TEST_F(CreatureCorpseTest, EveryAuthoredCreatureLeavesItsCorpse) {
    for (const char* kind : {"Squirrel", "Mouse", "Spider", "Badger", "Snake", "Cat", "Weasel",
                             "Cockroach", "Mantis", "Hornet"}) {
        auto* go = eng::Prefabs::Instantiate(std::string("creatures/") + kind);
        ASSERT_TRUE(go) << kind;
        auto* brain = go->GetComponent<AIBrain>();
        ASSERT_TRUE(brain) << kind;
        EXPECT_EQ(AITypeName(brain->type), kind);
        Frames(1);
        ASSERT_TRUE(brain->ModelObj()) << kind;
        EXPECT_GE(brain->Look().Parts().size(), 3u) << kind;
        EXPECT_TRUE(go->GetComponent<eng::Animator>()->runtimeAnimatorController()) << kind;
        std::unique_ptr<BakedMesh> mesh;
        std::vector<eng::render::Material> materials;
        Vec3 at;
        eng::Quat rotation;
        int layer = -1;
        EXPECT_TRUE(go->GetComponent<CorpseSource>()->TryBake(mesh, materials, at, rotation, layer))
            << kind;
        eng::Object::Destroy(go);
    }
}

}  // namespace
}  // namespace creature_test
