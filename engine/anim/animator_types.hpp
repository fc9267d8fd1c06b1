#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/hash.hpp"

namespace eng {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

const char* ParameterTypeName(AnimatorControllerParameterType type);

// One declared parameter of a controller with its default value.
struct AnimatorControllerParameter {
    std::string name;
    int32_t nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

// What a layer is playing. `normalizedTime` counts whole loops in its integer part and keeps
// growing past 1 for states that do not loop.
struct AnimatorStateInfo {
    int32_t fullPathHash = 0;
    int32_t shortNameHash = 0;
    int32_t tagHash = 0;
    float normalizedTime = 0.0f;
    float length = 0.0f;  // seconds at speed 1
    float speed = 1.0f;
    bool loop = false;

    // True when `name` is the state's short name or its full path ("Layer.Machine.State").
    bool IsName(std::string_view name) const {
        int32_t h = HashString(name);
        return h == fullPathHash || h == shortNameHash;
    }
    bool IsTag(std::string_view tag) const { return HashString(tag) == tagHash; }
};

// The transition a layer is running. All hashes are 0 when the layer is not in a transition;
// `nameHash` is the hash of "Source -> Destination" (short names; "AnyState" for transitions
// from any state), `userNameHash` that of the transition's authored name.
struct AnimatorTransitionInfo {
    int32_t nameHash = 0;
    int32_t fullPathHash = 0;
    int32_t userNameHash = 0;
    float normalizedTime = 0.0f;
    float duration = 0.0f;  // seconds
    bool anyState = false;
};

struct AnimatorClipInfo {
    std::string clipName;
    float weight = 0.0f;
};

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 1 };
// Kept for authored content; without a renderer that reports visibility every mode animates.
enum class AnimatorCullingMode { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

}  // namespace eng
