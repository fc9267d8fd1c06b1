#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/panels/external_panel.hpp"
#include "game/ui/window.hpp"

namespace eng {
class Transform;
}

struct ExternalPanelSortData {
    int layer = 0;
    int priority = 0;
    bool useDistance = true;
    static ExternalPanelSortData Default() { return {}; }
};

// Hands world panels to registered targets. Each target names the template (a panel kind's
// authored panel) it gets; over a 0.5 s cycle of game time, spread so that target i is looked at
// when i mod 30 = frame mod 30, the template tells whether the target should show, and at the
// cycle's end every visible target without a panel gets one: the first copy in its template's
// pool (first in, first out), else a new copy of the template made a child of the spawner. A
// panel that hid itself, the panel of a destroyed target (the next frame), and every panel at the
// start of a scene change go back to their pools; the scene change also forgets every target and
// empties the panels' ray cache. The shown panels are ordered by sort layer and priority
// (highest first), distance (nearest first, when both use it) and registration (earliest first);
// the first is drawn on top. Targets are kept by instance id with references that read null once
// destroyed. The frame work runs at the end of each frame and stands still with the game clock.
class ExternalPanelSpawner : public eng::Component, public IInitializableUI {
  public:
    using Target = ExternalPanel::Target;
    // Makes a new copy of a template under `parent`; the default clones its authored object.
    using PanelFactory =
        std::function<ExternalPanel*(ExternalPanel& templ, eng::Transform* parent)>;
    static constexpr float kCycleSeconds = 0.5f;

    struct PanelInstance;
    struct TemplateData;
    struct ObservedTarget {
        TemplateData* runtimeData = nullptr;
        PanelInstance* panelInstance = nullptr;
        eng::Ref<Target> target;
        uint64_t id = 0;
        float sqrDistance = 0;
        bool isVisible = false;
        ExternalPanelSortData sortData;
        int registrationIndex = 0;
        bool pendingComputed = false;
        bool pendingVisible = false;
        float pendingSqrDistance = 0;
    };
    struct PanelInstance {
        ObservedTarget* target = nullptr;
        eng::Ref<ExternalPanel> externalPanel;
    };
    struct TemplateData {
        eng::Ref<ExternalPanel> templatePanel;
        std::vector<ObservedTarget*> observedTargets;
        std::vector<PanelInstance*> activePanelInstances;
        std::vector<PanelInstance*> pool;
    };

    PanelFactory panelFactory;

    ~ExternalPanelSpawner() override;

    void OnInitializeUI() override;
    void RegisterTarget(Target* target, ExternalPanel* templatePanel);
    void UnregisterTarget(Target* target);
    void UpdateTargetImmediately(Target* target);
    bool TryGetPanel(Target* target, ExternalPanel*& panel) const;
    void ClearAllTargets();
    void SetSortData(Target* target, ExternalPanelSortData data);
    void ClearSortData(Target* target);

    bool IsRegistered(const Target* target) const;
    size_t ObservedCount() const { return observedTargets_.size(); }
    const std::vector<ObservedTarget*>& ObservedTargets() const { return observedTargets_; }
    // The attached panels in drawing priority, the top one first.
    const std::vector<PanelInstance*>& ActivePanels() const { return activePanelInstances_; }
    size_t PoolSize(const ExternalPanel* templatePanel) const;
    // Template answers asked since creation (for the per-frame budget).
    uint64_t StateChecks() const { return stateChecks_; }

    // The frame's work (run at the end of each frame): drop destroyed targets, step the cycle,
    // order the panels, then update every attached panel.
    void Tick();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    void RemoveRegistration(ObservedTarget* observed);
    void ComputeState(ObservedTarget& observed);
    void StepCycle(float dt);
    void Spawn(ObservedTarget& observed);
    void Unspawn(PanelInstance* instance);
    void Sort();
    void OnPanelStateChanged(ExternalPanel& panel);
    ExternalPanel* MakeCopy(ExternalPanel& templ);
    ObservedTarget* Find(const Target* target) const;

    float spawnTimeLeft_ = 0;
    std::vector<ObservedTarget*> observedTargets_;
    std::unordered_map<uint64_t, std::unique_ptr<ObservedTarget>> targetToObservedTarget_;
    std::vector<PanelInstance*> activePanelInstances_;
    std::unordered_map<uint64_t, std::unique_ptr<TemplateData>> templates_;
    std::vector<std::unique_ptr<PanelInstance>> instances_;
    std::unordered_map<uint64_t, PanelInstance*> externalPanelToInstance_;
    int nextRegistrationIndex_ = 0;
    uint64_t stateChecks_ = 0;
    bool initialized_ = false;
    eng::Connection stateChanged_;
    eng::Connection sceneChangeStarted_;
};
