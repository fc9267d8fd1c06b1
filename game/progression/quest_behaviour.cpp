/*
 * Runs the life cycle shared by the quest kinds. StartQuest stores the callbacks, fixes the need
 * and hands over to StartKind; events then reach EventProcessing, and UpdateProgress completes the
 * quest once progress meets the need. Completion and cancellation call the matching callback and
 * the kind's own clean-up. ValidateConfiguration checks the need range separately.
 */
#include "game/progression/quest_behaviour.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/game_object.hpp"

namespace {
constexpr const char* kRangeError =
    ": диапазон NeedProgress должен состоять из целых значений, min >= 1 и min <= max.";

bool IsWhole(float v) {
    const double nearest = std::round(static_cast<double>(v));
    // The tolerance grows with the value: near 1000 a deviation of 0.001 passes, while 2.5 lies
    // 0.5 from 3 and fails.
    return std::isfinite(v) && std::fabs(v - nearest) <= 1e-6 * std::max(1.0, std::fabs(nearest));
}
}  // namespace

bool QuestBehaviour::IsEnabled() const {
    return isActiveAndEnabled();
}

float QuestBehaviour::CurProgress() const {
    // Overshoot is hidden: a raw 7 against a need of 5 reads as 5.
    return std::min(_curProgress, NeedProgress());
}

float QuestBehaviour::NeedProgress() const {
    return isActive ? activeNeedProgress : _needProgressRange.min;
}

void QuestBehaviour::StartQuest(Callback questCompleteCallback, Callback questCancelCallback,
                                std::optional<int> needProgressOverride) {
    QuestCompleteCallback = std::move(questCompleteCallback);
    QuestCancelCallback = std::move(questCancelCallback);
    isCompleted = false;
    isActive = true;
    activeNeedProgress = needProgressOverride ? static_cast<float>(*needProgressOverride)
                                              : static_cast<float>(RollNeedProgress());
    _curProgress = 0;
    // Must come last: a kind may measure and complete right here, and resetting the state
    // afterwards would undo that.
    StartKind();
}

int QuestBehaviour::RollNeedProgress(std::optional<int> maxNeedProgress) {
    const int lo = static_cast<int>(_needProgressRange.min);
    // A maximum below the minimum is lifted to it, so the range is not inverted.
    const int hi = std::max(lo, static_cast<int>(_needProgressRange.max));
    const int roll = QuestRandom().Range(lo, hi + 1);
    // The cap wins even over the minimum: a roll of 4 with a cap of 1 gives 1.
    return maxNeedProgress ? std::min(roll, *maxNeedProgress) : roll;
}

void QuestBehaviour::UpdateProgress() {
    _progressChangeEvent.Emit();
    if (!isActive || isCompleted || CurProgress() < NeedProgress()) return;
    // Set before the callback so that events arriving during it cannot complete the quest again.
    // isActive stays true until the end, so the callback still reads this run's need rather than
    // the range minimum.
    isCompleted = true;
    Callback complete = std::move(QuestCompleteCallback);
    QuestCompleteCallback = nullptr;
    QuestCancelCallback = nullptr;
    if (complete) complete();
    CompleteProcessing();
    isActive = false;
}

void QuestBehaviour::OnEvent(QuestEventType type, const QuestEventArgs* args) {
    if (isCompleted) return;
    EventProcessing(type, args);
}

void QuestBehaviour::Cancel() {
    CancelProcessing();
    if (QuestCancelCallback) {
        // The copy keeps the callable alive if the member is replaced while it runs.
        Callback cancel = QuestCancelCallback;
        cancel();
    }
    isActive = false;
}

void QuestBehaviour::OnDisable() {
    // Releases the kind's resources without calling the cancel callback; a completed quest is
    // skipped.
    if (isActive && !isCompleted) CancelProcessing();
}

std::string QuestBehaviour::ConfigurationProblem() const {
    const FloatRange& r = _needProgressRange;
    if (!IsWhole(r.min) || !IsWhole(r.max) || r.min < 1 || r.max < r.min) return kRangeError;
    return {};
}

bool QuestBehaviour::ValidateConfiguration() {
    // The result is cached, so a problem is logged once and later range changes are not examined.
    if (!checked_) {
        const std::string problem = ConfigurationProblem();
        configurationValid_ = problem.empty();
        if (!configurationValid_) eng::Log::Error(GetName() + problem);
        checked_ = true;
    }
    return configurationValid_;
}
