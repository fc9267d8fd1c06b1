/*
 * Pairs registered targets with pooled panels. RegisterTarget creates the records; Tick drops dead
 * ones, lets StepCycle gather answers through ComputeState and attach panels through Spawn, then
 * sorts and updates the panels. Panels leave through Unspawn, reached from RemoveRegistration, the
 * state signal or ClearAllTargets. The maps of targets and templates and the list of instances own
 * the records; the other lists hold bare pointers, so a record must leave them before its owner
 * drops it. OnInitializeUI has to run before hidden panels or scene changes are noticed.
 */
#include "game/panels/external_panel_spawner.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/routine/routines.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene_loader.hpp"
#include "engine/scene/transform.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/timer.hpp"
#include "game/panels/world_panels_dump.hpp"
#include "game/save/manager/scene_transition_coordinator.hpp"

namespace {
// Runs the spawner's frame work after every late update of the frame.
eng::Task<void> EndOfFrameLoop(ExternalPanelSpawner* spawner) {
    for (;;) {
        co_await eng::WaitForEndOfFrame{};
        spawner->Tick();
    }
}

// Whether `a` is drawn above `b`.
bool DrawnAbove(const ExternalPanelSpawner::PanelInstance* a,
                const ExternalPanelSpawner::PanelInstance* b) {
    // Both instances must be attached. The active list guarantees this, since Unspawn takes an
    // instance out before clearing its target.
    const auto& x = *a->target;
    const auto& y = *b->target;
    if (x.sortData.layer != y.sortData.layer) return x.sortData.layer > y.sortData.layer;
    if (x.sortData.priority != y.sortData.priority)
        return x.sortData.priority > y.sortData.priority;
    // When either side ignores distance, the pair falls through to registration order.
    if (x.sortData.useDistance && y.sortData.useDistance && x.sqrDistance != y.sqrDistance)
        return x.sqrDistance < y.sqrDistance;
    return x.registrationIndex < y.registrationIndex;
}

// Missing, destroyed, or on its way to destruction this frame.
bool IsInvalid(const eng::Component* target) {
    // A requested destruction already counts, although the reference may still read non-null.
    return !target || target->IsDestroyRequested() || !target->gameObject() ||
           target->gameObject()->IsDestroyRequested();
}

// Keeps the order of the remaining items and does nothing when the item isn't in the list.
template <class T>
void Erase(std::vector<T*>& v, const T* item) {
    v.erase(std::remove(v.begin(), v.end(), item), v.end());
}
}  // namespace

ExternalPanelSpawner::~ExternalPanelSpawner() = default;

void ExternalPanelSpawner::Awake() {
    RegisterWorldPanelsDump(*this);
}

void ExternalPanelSpawner::OnEnable() {
    StartRoutine(EndOfFrameLoop(this));
}

void ExternalPanelSpawner::OnInitializeUI() {
    // A second run would connect the handlers again.
    if (initialized_) return;
    initialized_ = true;
    // The signal is shared by panels in general, so OnPanelStateChanged must pick out the ones
    // this spawner attached.
    stateChanged_ = ExternalPanel::ActiveStateChanged().Connect(
        [this](ExternalPanel& panel, const ExternalPanel::ActiveStateChangedArgs&) {
            OnPanelStateChanged(panel);
        });
    // The coordinator has to exist by now: the guard above prevents a later attempt to connect.
    if (SceneTransitionCoordinator* c = SceneTransitionCoordinator::Instance())
        sceneChangeStarted_ = c->SceneChangeStarted.Connect([this] { ClearAllTargets(); });
}

void ExternalPanelSpawner::OnDestroy() {
    UnregisterWorldPanelsDump(*this);
    // The handlers capture this, so they must be cut before the spawner goes away.
    stateChanged_.Disconnect();
    sceneChangeStarted_.Disconnect();
}

ExternalPanelSpawner::ObservedTarget* ExternalPanelSpawner::Find(const Target* target) const {
    if (!target) return nullptr;
    auto it = targetToObservedTarget_.find(target->GetInstanceID());
    return it == targetToObservedTarget_.end() ? nullptr : it->second.get();
}

bool ExternalPanelSpawner::IsRegistered(const Target* target) const {
    return Find(target) != nullptr;
}

void ExternalPanelSpawner::RegisterTarget(Target* target, ExternalPanel* templ) {
    if (IsInvalid(target) || !templ) return;
    if (ObservedTarget* old = Find(target)) {
        // Registering again with the same template keeps the panel, sort data and place in the
        // order. Another template starts a new record with default sort data and a new index, so
        // sort data has to be set again.
        if (old->runtimeData->templatePanel.Get() == templ) return;
        RemoveRegistration(old);
    }
    std::unique_ptr<TemplateData>& data = templates_[templ->GetInstanceID()];
    if (!data || !data->templatePanel) {
        data = std::make_unique<TemplateData>();
        data->templatePanel = templ;
    }
    auto observed = std::make_unique<ObservedTarget>();
    observed->runtimeData = data.get();
    observed->target = target;
    observed->id = target->GetInstanceID();
    observed->registrationIndex = nextRegistrationIndex_++;
    data->observedTargets.push_back(observed.get());
    observedTargets_.push_back(observed.get());
    // std::move is just a cast here, so observed->id is still readable as the key. The bare
    // pointers stored above stay valid because the record itself doesn't move.
    targetToObservedTarget_[observed->id] = std::move(observed);
}

void ExternalPanelSpawner::UnregisterTarget(Target* target) {
    if (ObservedTarget* o = Find(target)) RemoveRegistration(o);
}

// The map erase must be last because it deletes o. It goes by the stored id, since the target may
// already be gone.
void ExternalPanelSpawner::RemoveRegistration(ObservedTarget* o) {
    if (o->panelInstance) Unspawn(o->panelInstance);
    Erase(o->runtimeData->observedTargets, o);
    Erase(observedTargets_, o);
    ExternalPanel::ForgetTarget(o->target.Get());
    targetToObservedTarget_.erase(o->id);
}

// Writes just the pending fields, so StepCycle can publish the answers of a whole cycle together.
// A missing template or target counts as not visible.
void ExternalPanelSpawner::ComputeState(ObservedTarget& o) {
    ++stateChecks_;
    ExternalPanel* templ = o.runtimeData->templatePanel.Get();
    Target* target = o.target.Get();
    o.pendingComputed = true;
    o.pendingVisible = templ && target && templ->DefineTargetActiveState(target);
    o.pendingSqrDistance = o.pendingVisible ? templ->GetSqrDistanceToCamera(target)
                                            : std::numeric_limits<float>::max();
}

void ExternalPanelSpawner::Tick() {
    // Walks backwards because RemoveRegistration erases from this list. It runs before the clock
    // test, so dead targets are dropped even while time stands still.
    for (size_t i = observedTargets_.size(); i-- > 0;)
        if (IsInvalid(observedTargets_[i]->target.Get())) RemoveRegistration(observedTargets_[i]);
    const float dt = eng::Time::deltaTime();
    // A stopped clock stops the cycle and every panel.
    if (dt == 0) return;
    StepCycle(dt);
    Sort();
    // A panel may hide and be pooled during its own update: walk a snapshot.
    std::vector<eng::Ref<ExternalPanel>> panels;
    panels.reserve(activePanelInstances_.size());
    for (PanelInstance* p : activePanelInstances_)
        panels.emplace_back(p->externalPanel);
    // Checked again for each panel, because an earlier update in this walk may have hidden or
    // destroyed it.
    for (const eng::Ref<ExternalPanel>& p : panels)
        if (p && p->gameObject()->activeInHierarchy()) p->EndOfFrameUpdate();
}

// The time left starts at 0, so the first step with time passing closes a cycle at once.
void ExternalPanelSpawner::StepCycle(float dt) {
    spawnTimeLeft_ -= dt;
    if (spawnTimeLeft_ > 0) {
        for (size_t i = 0; i < observedTargets_.size(); ++i)
            if (Tolmek::LoadBalancingUtils::CheckNeedCalculate(static_cast<int>(i), kCycleSeconds))
                ComputeState(*observedTargets_[i]);
        return;
    }
    // Overshoot isn't carried over: with steps of 0.2 s the time left goes 0.3, 0.1, -0.1, so that
    // cycle closes after 0.6 s and the next starts at the full 0.5.
    spawnTimeLeft_ = kCycleSeconds;
    // Catches targets whose turn didn't come, such as ones registered late in the cycle.
    for (ObservedTarget* o : observedTargets_)
        if (!o->pendingComputed) ComputeState(*o);
    // Spawning may not change the list, but a copy keeps the walk safe from any callback.
    const std::vector<ObservedTarget*> targets = observedTargets_;
    for (ObservedTarget* o : targets) {
        o->isVisible = o->pendingVisible;
        o->sqrDistance = o->pendingSqrDistance;
        // An attached panel isn't taken away when its target turns invisible; it goes back once it
        // has switched itself off.
        if (o->isVisible && !o->panelInstance) Spawn(*o);
    }
    for (ObservedTarget* o : observedTargets_)
        o->pendingComputed = o->pendingVisible = false, o->pendingSqrDistance = 0;
}

void ExternalPanelSpawner::UpdateTargetImmediately(Target* target) {
    if (!enabled() || !gameObject()->activeInHierarchy()) return;
    ObservedTarget* o = Find(target);
    if (!o) return;
    // The pending answer is saved and put back around ComputeState, so an update in mid-cycle
    // doesn't disturb what the running cycle has gathered.
    const bool pendingComputed = o->pendingComputed;
    const bool pendingVisible = o->pendingVisible;
    const float pendingSqr = o->pendingSqrDistance;
    ComputeState(*o);
    o->isVisible = o->pendingVisible;
    o->sqrDistance = o->pendingSqrDistance;
    o->pendingComputed = pendingComputed;
    o->pendingVisible = pendingVisible;
    o->pendingSqrDistance = pendingSqr;
    if (o->panelInstance) {
        if (ExternalPanel* p = o->panelInstance->externalPanel.Get()) p->UpdateActiveState(0, true);
    } else if (o->isVisible) {
        Spawn(*o);
    }
}

ExternalPanel* ExternalPanelSpawner::MakeCopy(ExternalPanel& templ) {
    if (panelFactory) return panelFactory(templ, transform());
    // A template built by an interface layout is copied with the authored object that builds it,
    // and taken out of that copy.
    eng::Transform* source = templ.transform();
    eng::GameObject* copy = nullptr;
    // Climbs from the template to the nearest ancestor that can be cloned; source then stays on
    // the object that was copied.
    for (; source && !copy; source = copy ? source : source->parent())
        copy = eng::Prefabs::Clone(source->gameObject(), transform());
    if (!copy) return nullptr;
    const std::string& full = templ.transform()->Path();
    // The panel's path inside the copy: template A/B/C cloned from A gives B/C. It is empty when
    // the template itself was cloned.
    const std::string rel = full.size() > source->Path().size()
                                ? full.substr(source->Path().size() + 1)
                                : std::string();
    eng::Transform* at = rel.empty() ? copy->transform() : copy->transform()->Find(rel);
    ExternalPanel* panel = nullptr;
    if (at)
        for (auto& c : at->gameObject()->components())
            if (c->TypeName() == templ.TypeName()) panel = dynamic_cast<ExternalPanel*>(c.get());
    // The nested panel must be moved out before the rest of the copy is destroyed. A copy that is
    // itself the panel is kept.
    if (panel && at != copy->transform()) at->SetParent(transform(), false);
    if (!panel || at != copy->transform()) eng::Object::Destroy(copy);
    return panel;
}

void ExternalPanelSpawner::Spawn(ObservedTarget& o) {
    TemplateData& data = *o.runtimeData;
    ExternalPanel* templ = data.templatePanel.Get();
    Target* target = o.target.Get();
    if (!templ || !target) return;
    PanelInstance* instance = nullptr;
    // Pooled entries whose panel has been destroyed are dropped on the way to the first usable
    // one.
    while (!data.pool.empty() && !instance) {
        PanelInstance* first = data.pool.front();
        data.pool.erase(data.pool.begin());
        if (first->externalPanel) instance = first;
    }
    if (!instance) {
        ExternalPanel* panel = MakeCopy(*templ);
        // The target stays without a panel, so a later cycle end tries again while it is visible.
        if (!panel) return;
        instances_.push_back(std::make_unique<PanelInstance>());
        instance = instances_.back().get();
        instance->externalPanel = panel;
    }
    ExternalPanel* panel = instance->externalPanel.Get();
    // The links and the map entry are made before the panel is activated, so a panel that hides
    // during its own start can already be found and detached.
    instance->target = &o;
    o.panelInstance = instance;
    data.activePanelInstances.push_back(instance);
    activePanelInstances_.push_back(instance);
    externalPanelToInstance_[panel->GetInstanceID()] = instance;
    panel->gameObject()->SetActive(true);
    panel->Spawn(target);
}

void ExternalPanelSpawner::Unspawn(PanelInstance* instance) {
    ExternalPanel* panel = instance->externalPanel.Get();
    ObservedTarget* o = instance->target;
    if (panel) {
        panel->transform()->SetAsFirstSibling();
        if (panel->IsSetuped() || o) panel->OnDespawn();
        panel->ClearTarget();
        // Leaves the map before the panel is switched off below, so a state signal raised by that
        // finds no instance to detach a second time.
        externalPanelToInstance_.erase(panel->GetInstanceID());
    }
    if (o) {
        Erase(o->runtimeData->activePanelInstances, instance);
        o->panelInstance = nullptr;
    }
    Erase(activePanelInstances_, instance);
    instance->target = nullptr;
    // A destroyed panel is detached but not pooled.
    if (!panel) return;
    panel->gameObject()->SetActive(false);
    // Goes to the back while Spawn takes from the front. RemoveRegistration deletes o after this
    // call, so its template data is still reachable here.
    if (o) o->runtimeData->pool.push_back(instance);
}

void ExternalPanelSpawner::OnPanelStateChanged(ExternalPanel& panel) {
    // Tests the panel's own switch, so a hidden parent doesn't send it to the pool.
    if (panel.gameObject()->activeSelf()) return;
    auto it = externalPanelToInstance_.find(panel.GetInstanceID());
    if (it != externalPanelToInstance_.end()) Unspawn(it->second);
}

void ExternalPanelSpawner::Sort() {
    auto& v = activePanelInstances_;
    // An insertion sort ends even when distance use is mixed and the order runs in a circle, which
    // std::sort doesn't permit; a nearly sorted list takes few swaps.
    for (size_t i = 1; i < v.size(); ++i)
        for (size_t j = i; j > 0 && DrawnAbove(v[j], v[j - 1]); --j)
            std::swap(v[j], v[j - 1]);
    const int n = static_cast<int>(v.size());
    // A higher sibling index is drawn later: of three panels the first in the list gets index 2
    // and lies on top.
    for (int i = 0; i < n; ++i)
        if (ExternalPanel* p = v[i]->externalPanel.Get())
            p->transform()->SetSiblingIndex(n - 1 - i);
}

bool ExternalPanelSpawner::TryGetPanel(Target* target, ExternalPanel*& panel) const {
    panel = nullptr;
    const ObservedTarget* o = Find(target);
    if (o && o->panelInstance) panel = o->panelInstance->externalPanel.Get();
    return panel != nullptr;
}

size_t ExternalPanelSpawner::PoolSize(const ExternalPanel* templ) const {
    if (!templ) return 0;
    auto it = templates_.find(templ->GetInstanceID());
    return it == templates_.end() ? 0 : it->second->pool.size();
}

void ExternalPanelSpawner::ClearAllTargets() {
    // Ends because Unspawn takes its instance out of this list whether or not the panel still
    // exists.
    while (!activePanelInstances_.empty())
        Unspawn(activePanelInstances_.back());
    // The template records and their pools stay, so panels can be reused after the clearing.
    for (auto& [id, data] : templates_) {
        data->observedTargets.clear();
        data->activePanelInstances.clear();
    }
    observedTargets_.clear();
    targetToObservedTarget_.clear();
    externalPanelToInstance_.clear();
    // Numbering can restart because no record is left to share an index with.
    nextRegistrationIndex_ = 0;
    ExternalPanel::ClearGlobalCaches();
}

// Ignored for an unregistered target; otherwise it takes effect at the next Sort.
void ExternalPanelSpawner::SetSortData(Target* target, ExternalPanelSortData data) {
    if (ObservedTarget* o = Find(target)) o->sortData = data;
}

void ExternalPanelSpawner::ClearSortData(Target* target) {
    SetSortData(target, ExternalPanelSortData::Default());
}
