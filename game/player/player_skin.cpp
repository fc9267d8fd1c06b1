/*
 * Swaps the model under the player's graphic root to match the applied skin. `Init` records the
 * animator's defaults and the first model's position, shows the current skin and then follows the
 * source's change signal. `UpdateSkin` looks the skin up, clears the old model, creates the new
 * one, binds the pick slot to its bone and sets up the animator. The recorded defaults are handed
 * over on each swap, so they must be read before the first one.
 */
#include "game/player/player_skin.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/contracts/contract.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/player/character_pick_slot.hpp"
#include "game/player/character_skin_graphic.hpp"
#include "game/player/player_graphic_root.hpp"

namespace {
constexpr const char* kStateSection = "playerSkin";
}

void PlayerSkin::OnMessage(const std::string& message) {
    if (message == "Init") Init();
}

void PlayerSkin::Init() {
    if (isInited) return;
    animator = GetComponent<eng::Animator>();
    // The avatar and controller are read while they are still the authored ones; after the first
    // `UpdateSkin` they may belong to a skin.
    if (eng::Animator* a = animator.Get()) {
        defaultAvatar = a->avatar();
        defaultAnimatorController = a->runtimeAnimatorController();
    }
    playerGraphicRoot = GetComponent<PlayerGraphicRoot>();
    playerPickSlot = GetComponentInChildren<CharacterPickSlot>(true);
    eng::Transform* root = playerGraphicRoot ? playerGraphicRoot->GraphicRoot() : nullptr;
    // The authored model's offset is kept because `UpdateSkin` destroys that model and places each
    // new one at the same spot.
    if (root && root->childCount() > 0) graphicLocalPosition = root->GetChild(0)->localPosition();
    ISkinGraphicSource* source = Contract<ISkinGraphicSource>::Get();
    // Without an available source the authored model stays, `shownSkin` remains unset and no later
    // change is listened for.
    if (source && source->IsAvailable()) {
        UpdateSkin(source->AppliedGraphicSkin());
        skinChanged = source->GraphicSkinChanged().Connect(
            [this](SkinType type) { OnGraphicSkinChanged(type); });
    }
    isInited = true;
    StateDump::Register(
        kStateSection,
        [this] {
            // The root is looked up at each dump, so the section names the model shown at that
            // moment. An empty `skin` means that no swap has taken place.
            eng::Transform* root = playerGraphicRoot ? playerGraphicRoot->GraphicRoot() : nullptr;
            eng::Json j{{"skin", shownSkin ? SkinTypeName(*shownSkin) : ""}, {"model", ""}};
            if (root && root->childCount() > 0)
                j["model"] = root->GetChild(0)->gameObject()->GetName();
            return j;
        },
        this);
}

void PlayerSkin::OnDestroy() {
    // The connected lambda holds a bare `this`, so the connection has to end with the component.
    skinChanged.Disconnect();
    StateDump::Unregister(kStateSection, this);
}

void PlayerSkin::UpdateSkin(SkinType type) {
    ISkinGraphicSource* source = Contract<ISkinGraphicSource>::Get();
    SkinGraphicSetup skin;
    // The lookups, here and of the root below, come before anything is cleared, so a failed one
    // leaves the current model in place.
    if (!source || !source->GetSkinGraphic(type, skin) || !skin.graphicTemplate) {
        eng::Log::Error("PlayerSkin: the graphic template of the skin '" + SkinTypeName(type) +
                        "' is not found.");
        return;
    }
    eng::Transform* root = playerGraphicRoot ? playerGraphicRoot->GraphicRoot() : nullptr;
    if (!root) {
        eng::Log::Error("PlayerSkin: '" + gameObject()->GetName() + "' has no graphic root.");
        return;
    }
    ClearGraphicInstances();
    eng::GameObject* graphic = skin.graphicTemplate->Instantiate(root);
    if (graphic) {
        graphic->transform()->SetLocalPosition(graphicLocalPosition);
        graphic->transform()->SetLocalRotation(eng::Quat{});
        auto* skinGraphic = graphic->GetComponent<CharacterSkinGraphic>();
        // `ClearGraphicInstances` has unbound the slot, so it stays unbound if the new model has
        // no `CharacterSkinGraphic`.
        if (playerPickSlot && skinGraphic)
            playerPickSlot->BindPickSlot(skinGraphic->PickSlotBone());
    }
    shownSkin = type;
    if (eng::Animator* a = animator.Get()) {
        // The trigger is reset while the old setup is still active, and only if that controller
        // has it; `ApplySkinAnimator` follows.
        if (a->HasParameter(eng::Animator::StringToHash(kRespawnTrigger),
                            eng::AnimatorControllerParameterType::Trigger))
            a->ResetTrigger(kRespawnTrigger);
        ApplySkinAnimator(*a, skin, defaultAvatar, defaultAnimatorController);
    }
}

void PlayerSkin::ClearGraphicInstances() {
    // The slot is released before the models go, since the bone it is bound to belongs to one of
    // them.
    if (playerPickSlot) playerPickSlot->UnbindPickSlot();
    eng::Transform* root = playerGraphicRoot ? playerGraphicRoot->GraphicRoot() : nullptr;
    if (!root) return;
    // Detaching a child shifts the indices after it, so the loop runs from the last child to the
    // first.
    for (int i = root->childCount() - 1; i >= 0; --i) {
        eng::GameObject* child = root->GetChild(i)->gameObject();
        child->SetActive(false);
        // Detaching empties the root at once, whenever the destruction takes effect. The new model
        // thus becomes child 0, the one the state section names.
        child->transform()->SetParent(nullptr);
        eng::Object::Destroy(child);
    }
}
