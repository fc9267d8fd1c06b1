/*
 * Starts the counting routine once the save is ready and keeps the elapsed time in the
 * achievements record, not in the component.
 */
#include "game/progression/thankyou_timer.hpp"

#include "game/foundation/input.hpp"
#include "game/progression/achievements.hpp"
#include "game/save/manager/save_manager.hpp"

namespace {
constexpr int kDefaultHours = 8;
}  // namespace

// Without a record this reads 0, and SetElapsedSeconds drops its value.
int ThankyouTimer::ElapsedSeconds() const {
    const Achievements::Data* d = Achievements::Record();
    return d ? d->thankYouElapsedSeconds : 0;
}

void ThankyouTimer::SetElapsedSeconds(int seconds) {
    if (Achievements::Data* d = Achievements::Record()) d->thankYouElapsedSeconds = seconds;
}

int ThankyouTimer::HoursToThankYou() const {
    const Achievements* a = achievements.Get();
    return a ? a->HoursToThankYou() : kDefaultHours;
}

void ThankyouTimer::Start() {
    SaveManager* saves = SaveManager::IsRegistered() ? Managers::save() : nullptr;
    // Without a save manager there is no load to wait for, so counting starts at once.
    if (!saves || saves->IsReady()) {
        Initialize();
        return;
    }
    dataLoaded_ = saves->DataLoaded.Connect([this](bool) { Initialize(); });
}

void ThankyouTimer::Initialize() {
    // Disconnecting first keeps a later load from starting a second routine.
    dataLoaded_.Disconnect();
    if (ElapsedHours() < HoursToThankYou()) counting_ = StartRoutine(Count());
}

eng::Task<void> ThankyouTimer::Count() {
    while (true) {
        // Hours are whole: with a target of 8, 28785 s still counts as 7, and the next step to
        // 28800 s reaches it.
        if (ElapsedHours() >= HoursToThankYou()) {
            Tolmek::Input::FireAchievementEvent(AchievementType::ThankYou);
            co_return;
        }
        co_await eng::WaitForSeconds(kStepSeconds);
        SetElapsedSeconds(ElapsedSeconds() + kStepSeconds);
        Tolmek::Input::FireAchievementEvent(AchievementType::ThankYou);
    }
}
