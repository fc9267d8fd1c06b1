/*
 * Copies a bound bone's world pose onto this object, once on binding and then from an endless
 * end-of-frame routine.
 */
#include "game/player/character_pick_slot.hpp"

#include "engine/routine/routines.hpp"
#include "engine/scene/transform.hpp"

void CharacterPickSlot::OnEnable() {
    StartRoutine(FollowAtEndOfFrames());
}

eng::Task<void> CharacterPickSlot::FollowAtEndOfFrames() {
    for (;;) {
        // Waiting for the end of the frame lets the bone's movement during that frame be included.
        co_await eng::WaitForEndOfFrame{};
        ApplyPickSlotPose();
    }
}

void CharacterPickSlot::BindPickSlot(eng::Transform* nextPickSlot) {
    pickSlot = nextPickSlot;
    ApplyPickSlotPose();
}

void CharacterPickSlot::UnbindPickSlot() {
    pickSlot = nullptr;
}

void CharacterPickSlot::ApplyPickSlotPose() {
    eng::Transform* bone = pickSlot.Get();
    if (!bone) return;
    transform()->SetPositionAndRotation(bone->position(), bone->rotation());
}
