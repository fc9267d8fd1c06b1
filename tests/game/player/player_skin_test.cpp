/*
 * Tests how a player's model and animator controller follow the applied skin. Init asks the bound
 * skin source for the current skin and puts its model where the placed one stood; after that, the
 * source's change signal triggers each swap. A swap carries animation parameters over to the new
 * controller, and a skin without a graphic is reported as an error and leaves the old look in
 * place. The fixture plays the source itself, so tests choose the applied skin, emit changes by
 * hand and compare controllers by pointer.
 */
#include <map>
#include <memory>

#include "engine/anim/animator.hpp"
#include "engine/anim/register.hpp"
#include "engine/render/renderers.hpp"
#include "game/contracts/contract.hpp"
#include "game/player/character_pick_slot.hpp"
#include "game/player/player_skin.hpp"
#include "tests/game/player/player_fixture.hpp"

namespace player_test {
namespace {

using eng::Vec3;
using SkinType = ISkinGraphicSource::SkinType;

// Skins handed out by the test in place of the skin manager.
class FakeSkins : public ISkinGraphicSource {
  public:
    bool IsAvailable() const override { return true; }
    SkinType AppliedGraphicSkin() const override { return applied; }
    // A type not in the map gives false and leaves the output untouched. A type stored with a null
    // graphic gives true, so the player's skin must check the graphic as well.
    bool GetSkinGraphic(SkinType type, SkinGraphicSetup& out) const override {
        const auto it = skins.find(type);
        if (it == skins.end()) return false;
        out = it->second;
        return true;
    }
    eng::Signal<SkinType>& GraphicSkinChanged() override { return changed; }

    SkinType applied = SkinType::Simple;
    std::map<SkinType, SkinGraphicSetup> skins;
    // Emitting this does not change the applied skin above, so a swap has to use the type passed
    // with the signal.
    eng::Signal<SkinType> changed;
};

// Builds a controller with one state and no transitions. Controllers made here share the same
// parameters, so values can move from one to another, and nothing in them consumes a trigger.
eng::AnimatorControllerPtr Controller(const std::string& name) {
    const std::string text = R"({"name": ")" + name + R"(", "parameters": [
        {"name": "forwardSpeed", "type": "Float", "default": 0},
        {"name": "idleType", "type": "Int", "default": 0},
        {"name": "isEating", "type": "Bool", "default": false},
        {"name": "Respawn", "type": "Trigger"},
        {"name": "Hit", "type": "Trigger"}],
      "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [{"name": "Idle"}]}]})";
    std::string error;
    auto c = eng::RuntimeAnimatorController::FromJson(eng::Json::parse(text), name, error);
    EXPECT_TRUE(c) << error;
    return c;
}

eng::PrefabRef Skin(const std::string& path) {
    std::string error;
    auto p = eng::Prefab::Load(path, error);
    // A non-fatal check, because GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value. After a failed load the null reference is still returned.
    EXPECT_TRUE(p) << error;
    return p;
}

// A player as its template builds it: an animator, a graphic root holding the placed model a
// little below the body, and a pick slot beside it; the repository's skin graphics.
class PlayerSkinTest : public PlayerWorldTest {
  protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        eng::RegisterAnimComponents();
        // Held by pointer so that TearDown can end the binding before the base fixture is torn
        // down.
        bound = std::make_unique<ScopedContract<ISkinGraphicSource>>(&skins);
        skins.skins[SkinType::Simple] = {Skin("prefabs/skins/Mouse.json"), nullptr, nullptr};
        // The white skin brings its own controller, while the simple one leaves it null and so
        // uses the animator's default.
        skins.skins[SkinType::White] = {Skin("prefabs/skins/MouseWhite.json"), nullptr,
                                        robotController};
        skins.skins[SkinType::Ghost] = {nullptr, nullptr, nullptr};  // configured, no graphic

        player = eng::GameObject::Create("PlayerMouse");
        animator = player->AddComponent<eng::Animator>();
        // Set before the skin component exists: this is the controller that must return when a
        // skin has none of its own.
        animator->SetRuntimeAnimatorController(defaultController);
        auto* root = player->AddComponent<PlayerGraphicRoot>();
        root->graphicRoot = eng::GameObject::Create("Graphic", player->transform())->transform();
        eng::GameObject::Create("Placed", root->GraphicRoot())
            ->transform()
            ->SetLocalPosition(kPlaced);
        slot = eng::GameObject::Create("PickSlot", player->transform())
                   ->AddComponent<CharacterPickSlot>();
        skin = player->AddComponent<PlayerSkin>();
        Step();
    }
    void TearDown() override {
        bound.reset();
        PlayerWorldTest::TearDown();
    }
    eng::Transform* Graphic() const {
        return player->GetComponent<PlayerGraphicRoot>()->GraphicRoot();
    }
    eng::Transform* Model() const {
        return Graphic()->childCount() ? Graphic()->GetChild(0) : nullptr;
    }
    // Nothing is checked for null on the way: the shown model must have a part of this name with a
    // primitive renderer on it.
    eng::Color PartColor(const char* part) const {
        return Model()
            ->Find(part)
            ->gameObject()
            ->GetComponent<eng::render::PrimitiveRenderer>()
            ->material.color;
    }

    static constexpr Vec3 kPlaced{0, -0.1f, 0};
    // Declared before the binding that points to it, so it is destroyed after it.
    FakeSkins skins;
    std::unique_ptr<ScopedContract<ISkinGraphicSource>> bound;
    eng::AnimatorControllerPtr defaultController = Controller("Mouse");
    eng::AnimatorControllerPtr robotController = Controller("Robot");
    eng::GameObject* player = nullptr;
    eng::Animator* animator = nullptr;
    CharacterPickSlot* slot = nullptr;
    PlayerSkin* skin = nullptr;
};

TEST_F(PlayerSkinTest, InitShowsTheAppliedSkinWhereThePlacedModelStood) {
    skin->Init();
    Step();
    ASSERT_EQ(Graphic()->childCount(), 1) << "the placed model is gone";
    EXPECT_EQ(Model()->gameObject()->GetName(), "Mouse");
    EXPECT_TRUE(eng::ApproxEqual(Model()->localPosition(), kPlaced));
    // The pick slot follows the graphic's bone, also after the mouse moved.
    player->transform()->SetPosition({3, 1, -2});
    // The slot is moved to the bone by a frame's update, so its position is compared after a step
    // and not right after the move.
    Step();
    eng::Transform* bone = Model()->Find("MouthSlot");
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(slot->PickSlot(), bone);
    EXPECT_LT((slot->transform()->position() - bone->position()).Length(), 1e-4f);
}

TEST_F(PlayerSkinTest, ASkinSwapRecoloursTheModelAndKeepsTheAnimationParameters) {
    skin->Init();
    // Read without a frame since Init, so the new model must already be the first child: the
    // placed one is a bare object with no Body part.
    const eng::Color simpleBody = PartColor("Body");
    // These values differ from the defaults of 0, 0 and false, so a swap that reset the parameters
    // would be noticed.
    animator->SetFloat("forwardSpeed", 0.7f);
    animator->SetInteger("idleType", 2);
    animator->SetBool("isEating", true);
    animator->SetTrigger("Hit");
    skins.changed.Emit(SkinType::White);
    Step();
    ASSERT_EQ(Graphic()->childCount(), 1);
    EXPECT_NE(PartColor("Body"), simpleBody) << "the white skin's body";
    EXPECT_EQ(animator->runtimeAnimatorController(), robotController);
    EXPECT_FLOAT_EQ(animator->GetFloat("forwardSpeed"), 0.7f);
    EXPECT_EQ(animator->GetInteger("idleType"), 2);
    EXPECT_TRUE(animator->GetBool("isEating"));
    EXPECT_FALSE(animator->GetBool("Hit")) << "triggers are not kept";

    // Back to a skin without its own controller: the default one returns.
    skins.changed.Emit(SkinType::Simple);
    // No frame is stepped after the signal: the controller is exchanged while it is being emitted.
    EXPECT_EQ(animator->runtimeAnimatorController(), defaultController);
    EXPECT_TRUE(animator->GetBool("isEating"));
}

TEST_F(PlayerSkinTest, ASkinWithoutAGraphicLeavesTheModelAndTheControllerAndNamesTheSkin) {
    // Starting from the skin with its own controller makes a wrong fall back to the default one
    // visible in the loop below.
    skins.applied = SkinType::White;
    skin->Init();
    Step();
    eng::Transform* shown = Model();
    // Two ways to lack a graphic: Ghost is configured with a null one, Gold is not in the map at
    // all.
    for (SkinType missing : {SkinType::Ghost, SkinType::Gold}) {
        // Made anew in each round, so the count of one error and the name in it belong to that
        // skin alone.
        ErrorCapture errors;
        skins.changed.Emit(missing);
        Step();
        EXPECT_EQ(Model(), shown);
        EXPECT_EQ(Graphic()->childCount(), 1);
        EXPECT_EQ(animator->runtimeAnimatorController(), robotController);
        ASSERT_EQ(errors.errors.size(), 1u);
        EXPECT_TRUE(errors.Has(missing == SkinType::Ghost ? "'Ghost'" : "'Gold'"));
    }
}

TEST_F(PlayerSkinTest, WithoutSkinsThePlacedModelStays) {
    // Replaces the fixture's binding with no source for this test, and goes out of scope before
    // TearDown releases the outer one.
    ScopedContract<ISkinGraphicSource> none(nullptr);
    ErrorCapture errors;
    skin->Init();
    Step();
    ASSERT_EQ(Graphic()->childCount(), 1);
    EXPECT_EQ(Model()->gameObject()->GetName(), "Placed");
    // Having no skin source is a normal case, unlike a skin whose graphic is missing, so nothing
    // is reported.
    EXPECT_TRUE(errors.errors.empty());
}

}  // namespace
}  // namespace player_test
