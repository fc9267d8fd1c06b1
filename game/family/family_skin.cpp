/*
 * Dresses a family follower in the same skin as the player's applied one and follows later
 * changes. Initialize notes the animator's defaults, applies the current skin and then listens for
 * new ones. Each update builds the new graphic under the follower's graphic root, removes the
 * other skin graphics, and rebinds what depended on them. Initialize must run before any update,
 * because it finds the follower and animator used there.
 */
#include "game/family/family_skin.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/contracts/contract.hpp"
#include "game/player/character_pick_slot.hpp"
#include "game/player/character_skin_graphic.hpp"

void FamilySkin::Initialize() {
    if (isInitialized) return;
    // Set before the skin source is checked, so only the first call does the work; the source
    // should be available by then.
    isInitialized = true;
    animator = GetComponent<eng::Animator>();
    if (eng::Animator* a = animator.Get()) {
        // Read before any skin is applied, so these are the animator's own values, handed to each
        // later skin change.
        defaultAvatar = a->avatar();
        defaultAnimatorController = a->runtimeAnimatorController();
    }
    follower = GetComponent<FamilyFollower>();
    pickSlot = GetComponentInChildren<CharacterPickSlot>(true);
    ISkinGraphicSource* source = Contract<ISkinGraphicSource>::Get();
    if (!source || !source->IsAvailable()) return;
    UpdateSkin(source->AppliedGraphicSkin());
    skinChanged =
        source->GraphicSkinChanged().Connect([this](SkinType type) { OnGraphicSkinChanged(type); });
}

void FamilySkin::OnDestroy() {
    // The handler holds a bare pointer to this object, so the connection must not outlive it.
    skinChanged.Disconnect();
}

void FamilySkin::UpdateSkin(SkinType type) {
    ISkinGraphicSource* source = Contract<ISkinGraphicSource>::Get();
    SkinGraphicSetup skin;
    if (!source || !source->GetSkinGraphic(type, skin) || !skin.graphicTemplate) {
        std::string text = kMissingGraphic;
        // The message must contain "{0}": without it find returns npos and replace throws.
        text.replace(text.find("{0}"), 3, SkinTypeName(type));
        eng::Log::Error(text);
        // Nothing has been touched yet, so the follower keeps its present graphic.
        return;
    }
    FamilyFollower* f = follower.Get();
    eng::GameObject* root = f ? f->GraphicRoot() : nullptr;
    if (!root) return;
    eng::GameObject* graphic = skin.graphicTemplate->Instantiate(root->transform());
    if (!graphic) return;
    // Hidden while the old graphics are removed, so the two are not shown together.
    graphic->SetActive(false);
    graphic->transform()->SetLocalPosition({0, 0, 0});
    graphic->transform()->SetLocalRotation(eng::Quat{});
    ClearGraphicInstances(graphic);
    graphic->SetActive(true);
    f->RefreshGraphicRoot();
    auto* skinGraphic = graphic->GetComponent<CharacterSkinGraphic>();
    // The slot must move to the new graphic's bone, as the former graphic has just been removed.
    if (pickSlot && skinGraphic) pickSlot->BindPickSlot(skinGraphic->PickSlotBone());
    if (eng::Animator* a = animator.Get())
        ApplySkinAnimator(*a, skin, defaultAvatar, defaultAnimatorController);
}

// Every other skin graphic under the graphic root goes: hidden, detached, destroyed.
void FamilySkin::ClearGraphicInstances(eng::GameObject* keep) {
    FamilyFollower* f = follower.Get();
    eng::GameObject* root = f ? f->GraphicRoot() : nullptr;
    if (!root) return;
    eng::Transform* t = root->transform();
    // Runs backwards because detaching a child shifts the indices of those after it. Children
    // without a skin graphic component stay.
    for (int i = t->childCount() - 1; i >= 0; --i) {
        eng::GameObject* child = t->GetChild(i)->gameObject();
        if (child == keep || !child->GetComponent<CharacterSkinGraphic>()) continue;
        child->SetActive(false);
        // Detaching takes the graphic out from under the root at once, whenever the destruction
        // itself takes effect.
        child->transform()->SetParent(nullptr);
        eng::Object::Destroy(child);
    }
}
