#pragma once

#include <cstdint>
#include <string>

namespace eng {
class Animator;
}

enum class AnimatorCheckObject { State = 0, Tag = 1, Transition = 2 };

// The animation system's hash of a state, tag or transition name. An authored name is hashed on
// first use; a hash built from a name keeps no name.
class AnimatorHash {
  public:
    AnimatorHash() = default;
    explicit AnimatorHash(const std::string& animationName);
    AnimatorHash(const std::string& transitionStartState, const std::string& transitionEndState);
    // Authored form (the name is hashed lazily).
    static AnimatorHash FromName(std::string name);

    int32_t Value() const;
    operator int32_t() const { return Value(); }
    const std::string& Name() const { return _name; }

    static constexpr const char* kTransitionSeparator = " -> ";

  private:
    std::string _name;
    mutable int32_t _hash = 0;
    mutable bool initialized = false;
};

class AnimatorExt {
  public:
    static bool IsPlaying(const eng::Animator& animator, const AnimatorHash& hash,
                          AnimatorCheckObject checkObject, int animationLayer = 0);
    static bool IsPlayingNext(const eng::Animator& animator, const AnimatorHash& hash,
                              AnimatorCheckObject checkObject, int animationLayer = 0);
    static bool IsInTransition(const eng::Animator& animator, int animationLayer = 0);
};
