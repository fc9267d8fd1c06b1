#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/animator_controller.hpp"
#include "engine/anim/avatar.hpp"
#include "engine/anim/state_machine_behaviour.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/transform.hpp"

namespace eng {

// Runs an authored controller: parameter values, and per layer the current state, the next
// state and the transition between them. The animation system advances every enabled animator
// once per frame after the components' Update; Update(dt) advances it by hand (Update(0) applies
// pending Play/CrossFade requests and transitions whose conditions hold at once).
//
// Guarantees: a name or hash that is not a parameter of the controller (or a parameter used as
// the wrong kind) is a warning naming the object, logged once per animator and parameter until
// the next rebind, never a crash; getters then return 0/false. A trigger stays set until a
// transition that tests it fires (which clears it) or ResetTrigger. Play and CrossFade take
// effect at the animator's next update. Transitions from any state are tried before those of
// the current state, in authored order; a layer starts at most one transition per update and a
// running transition is not interrupted except by Play or CrossFade.
//
// Poses: after every update the clips of the states being evaluated are sampled at their
// normalised times (looping states wrap, the others hold their last key) and written onto the
// child parts they name, paths taken from this object. During a transition the outgoing and the
// incoming state's poses are blended by the transition's progress; a later layer overrides the
// channels its clips drive by its weight. A part that the playing clips do not drive returns to
// the pose it had when the animator first bound it. A clip path with no such child is an error
// naming the clip, the path and the object, logged once per bind, and that curve is skipped.
class Animator : public Component {
  public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    Animator();
    ~Animator() override;

    // Authored settings.
    bool applyRootMotion = false;
    float speed = 1.0f;
    // When false, disabling the animator resets its states and parameters to their defaults.
    bool keepAnimatorStateOnDisable = false;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;

    const AnimatorControllerPtr& runtimeAnimatorController() const { return controller_; }
    // Assigning a different controller rebinds the animator.
    void SetRuntimeAnimatorController(AnimatorControllerPtr controller);
    const AvatarPtr& avatar() const { return avatar_; }
    // Assigning a different avatar rebinds the animator.
    void SetAvatar(AvatarPtr avatar);
    bool isInitialized() const { return controller_ != nullptr; }
    // Parameters back to their defaults, every layer restarted in its default state (entered
    // at the next update), behaviours made anew.
    void Rebind();

    static int32_t StringToHash(std::string_view name) { return HashString(name); }

    // Parameters.
    const std::vector<AnimatorControllerParameter>& parameters() const;
    int parameterCount() const { return static_cast<int>(parameters().size()); }
    bool HasParameter(std::string_view name) const { return HasParameter(HashString(name)); }
    bool HasParameter(int32_t nameHash) const;
    bool HasParameter(int32_t nameHash, AnimatorControllerParameterType type) const;
    float GetFloat(std::string_view name) const;
    float GetFloat(int32_t id) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int32_t id, float value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int32_t id) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int32_t id, int value);
    // Reads bools and triggers (a trigger reads true while set).
    bool GetBool(std::string_view name) const;
    bool GetBool(int32_t id) const;
    void SetBool(std::string_view name, bool value);
    void SetBool(int32_t id, bool value);
    void SetTrigger(std::string_view name);
    void SetTrigger(int32_t id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int32_t id);

    // Layers and states.
    int layerCount() const { return static_cast<int>(layers_.size()); }
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    bool HasState(int layer, int32_t stateHash) const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The destination of the running transition (all zero when none).
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;
    bool IsInTransition(int layer) const;
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;
    std::vector<AnimatorClipInfo> GetNextAnimatorClipInfo(int layer) const;

    // Switches `layer` (-1: the first layer holding the state) to the state with that full
    // path, layer path or short name hash, at `normalizedTime`; kKeepTime continues a state that
    // is already playing and starts any other one from 0.
    void Play(int32_t stateHash, int layer = -1, float normalizedTime = kKeepTime);
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    // Starts a transition to the state lasting a fraction of the current state's length.
    void CrossFade(int32_t stateHash, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = 0.0f);
    void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = 0.0f);
    void CrossFadeInFixedTime(int32_t stateHash, float fixedDuration, int layer = -1,
                              float normalizedTimeOffset = 0.0f);

    // Advances every layer by deltaTime × speed seconds.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"  // the per-frame Update() stays the base's
    void Update(float deltaTime);
#pragma clang diagnostic pop

    // The behaviour instances of this animator (all layers and states).
    template <class T>
    T* GetBehaviour() const {
        for (auto& layer : behaviours_)
            for (auto& state : layer)
                for (auto& b : state)
                    if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetBehaviours() const {
        std::vector<T*> out;
        for (auto& layer : behaviours_)
            for (auto& state : layer)
                for (auto& b : state)
                    if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
        return out;
    }

    void OnDisable() override;

    // Samples the playing clips and writes the model's parts (Update does this after evaluating).
    void ApplyPose();

    // Every animator that exists (null slots are skipped by ForEach).
    static void ForEach(const std::function<void(Animator&)>& fn);

  private:
    struct ParamValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct Request {
        int state = -1;
        float time = kKeepTime;
        float duration = -1.0f;  // below 0: a Play
        bool fixedDuration = false;
    };
    struct LayerState {
        int current = -1;
        float currentTime = 0.0f;
        float prevTime = 0.0f;
        int next = -1;
        float nextTime = 0.0f;
        bool inTransition = false;
        float transitionElapsed = 0.0f;
        float transitionDuration = 0.0f;
        int32_t transitionNameHash = 0;
        int32_t transitionFullPathHash = 0;
        int32_t transitionUserNameHash = 0;
        bool transitionAnyState = false;
        float weight = 1.0f;
        bool enterPending = false;
        std::optional<Request> request;
    };
    enum class Phase { Enter, Update, Exit };
    // A part that some clip drives, with the local pose it had when first bound.
    struct PoseTarget {
        Ref<Transform> transform;
        std::string path;
        Vec3 restPosition{};
        Quat restRotation{};
        Vec3 restScale{1, 1, 1};
        bool lost = false;  // destroyed and not found again: retried after the next rebind
    };
    struct PartPose {
        Vec3 position{};
        Quat rotation{};
        Vec3 scale{1, 1, 1};
        uint8_t driven = 0;  // one bit per ClipProperty
    };
    using BehaviourList = std::vector<std::unique_ptr<StateMachineBehaviour>>;

    // Parameter access helpers (animator.cpp).
    int ParamIndex(int32_t hash, std::string_view name, AnimatorControllerParameterType want,
                   bool flagKinds) const;
    void Warn(const std::string& key, const std::string& message) const;
    bool ValidLayer(int layer) const;
    int FindLayerFor(int32_t stateHash, int layer, const std::string& label) const;
    void QueueRequest(int32_t stateHash, int layer, const std::string& label, Request r);
    AnimatorStateInfo InfoFor(int layer, int state, float time) const;
    void MakeBehaviours();
    void ResetState();

    // Evaluation (animator_update.cpp).
    bool StepLayer(int layer, float dt);
    bool ApplyRequest(int layer);
    bool Call(int layer, int state, float time, Phase phase);
    bool StartTransition(int layer, int destination, float durationSeconds, float offset,
                         int32_t nameHash, int32_t fullPathHash, int32_t userNameHash,
                         bool anyState);
    bool CompleteTransition(int layer);
    bool SwitchTo(int layer, int state, float time);
    const AnimatorTransition* PickTransition(int layer) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t, const LayerState& s,
                         const AnimatorState& st) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    void AdvanceTimes(int layer, float dt);

    // Poses (animator_pose.cpp).
    const std::vector<int>& BindingsFor(const AnimatorState& state);
    int TargetFor(const std::string& path);
    void RefreshTargets();
    void RestPose(std::vector<PartPose>& out) const;
    static void Blend(PartPose& a, const PartPose& b, float w, uint8_t channels);
    void SampleState(int layer, int state, float time, std::vector<PartPose>& out);
    void SampleLayer(int layer, std::vector<PartPose>& out, std::vector<PartPose>& scratch);
    void WritePose();

    AnimatorControllerPtr controller_;
    AvatarPtr avatar_;
    std::vector<ParamValue> values_;
    std::vector<LayerState> layers_;
    std::vector<std::vector<BehaviourList>> behaviours_;  // [layer][state]
    std::vector<BehaviourList> retired_;                  // replaced while one of them was running
    int bindGeneration_ = 0;
    int updateDepth_ = 0;
    mutable std::set<std::string> warned_;
    size_t registryIndex_ = 0;
    std::vector<PoseTarget> poseTargets_;
    std::unordered_map<const AnimationClip*, std::vector<int>> clipBindings_;  // curve -> target
    std::vector<PartPose> pose_, layerPose_, scratchPose_;
};

}  // namespace eng
