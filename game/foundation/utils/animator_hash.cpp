/*
 * Turns animation names into the engine's integer hashes and compares them with what an animator
 * layer reports. A hash is computed either in a constructor or on the first Value call, then
 * cached. The playing checks fetch the layer's state and transition info and leave the choice of
 * field to one shared comparison.
 */
#include "game/foundation/utils/animator_hash.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/hash.hpp"

AnimatorHash::AnimatorHash(const std::string& animationName)
    : _hash(eng::HashString(animationName)), initialized(true) {}

// Start "Idle" and end "Run" are hashed as the single string "Idle -> Run".
AnimatorHash::AnimatorHash(const std::string& transitionStartState,
                           const std::string& transitionEndState)
    : _hash(eng::HashString(transitionStartState + kTransitionSeparator + transitionEndState)),
      initialized(true) {}

AnimatorHash AnimatorHash::FromName(std::string name) {
    AnimatorHash h;
    // initialized stays false, which defers the hashing to the first Value call.
    h._name = std::move(name);
    return h;
}

int32_t AnimatorHash::Value() const {
    // A separate flag marks the cache as filled, so no hash value has to be reserved for "not
    // computed". The first call writes mutable fields although the method is const.
    if (!initialized) {
        _hash = eng::HashString(_name);
        initialized = true;
    }
    return _hash;
}

namespace {
bool Matches(const eng::AnimatorStateInfo& state, const eng::AnimatorTransitionInfo& transition,
             const AnimatorHash& hash, AnimatorCheckObject checkObject) {
    switch (checkObject) {
        case AnimatorCheckObject::State:
            return state.shortNameHash == hash.Value();
        case AnimatorCheckObject::Tag:
            return state.tagHash == hash.Value();
        case AnimatorCheckObject::Transition:
            return transition.nameHash == hash.Value();
    }
    // Reached only by a value outside the enum, which matches nothing.
    return false;
}
}  // namespace

bool AnimatorExt::IsPlaying(const eng::Animator& animator, const AnimatorHash& hash,
                            AnimatorCheckObject checkObject, int animationLayer) {
    return Matches(animator.GetCurrentAnimatorStateInfo(animationLayer),
                   animator.GetAnimatorTransitionInfo(animationLayer), hash, checkObject);
}

// Only the State and Tag checks look at the upcoming state; a Transition check reads the same
// transition info as IsPlaying and gives the same answer.
bool AnimatorExt::IsPlayingNext(const eng::Animator& animator, const AnimatorHash& hash,
                                AnimatorCheckObject checkObject, int animationLayer) {
    return Matches(animator.GetNextAnimatorStateInfo(animationLayer),
                   animator.GetAnimatorTransitionInfo(animationLayer), hash, checkObject);
}

bool AnimatorExt::IsInTransition(const eng::Animator& animator, int animationLayer) {
    // A name hash of 0 is read as no transition on this layer.
    return animator.GetAnimatorTransitionInfo(animationLayer).nameHash != 0;
}
