/*
 * Lowers the player's cheerfulness on a timer and runs the sleeps that raise it again. Update
 * counts the time and applies each loss through CheerfulChange, which asks for a sleep by setting
 * isSleepAction in the input hub once the level is 0; TrySleep, bound as the body of the brain's
 * sleep command, restores it. While a PlayerManager is registered the level is read from it as a
 * share of the maximum, and otherwise from the local field. The command can be bound only once
 * Init has found the brain, so Start runs Init if the message has not.
 */
#include "game/player/player_sleeper.hpp"

#include <algorithm>

#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "game/contracts/contract.hpp"
#include "game/contracts/home_contracts.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/managers.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/player/player_agressor.hpp"
#include "game/player/player_brain.hpp"
#include "game/player/player_manager.hpp"

using Hub = Tolmek::Input;

namespace {

constexpr const char* kStateSection = "sleeper";

const char* PlaceName(PlayerSleeper::SleepPlace place) {
    switch (place) {
        case PlayerSleeper::SleepPlace::Nest:
            return "Nest";
        case PlayerSleeper::SleepPlace::BrokenNest:
            return "BrokenNest";
        case PlayerSleeper::SleepPlace::OutsideHole:
            break;
    }
    return "OutsideHole";
}

}  // namespace

// A function-local static gives all sleepers one signal, made at first use, so a listener can
// connect before a sleeper exists.
eng::Signal<PlayerSleeper&, const PlayerSleeper::SleepArgs&>& PlayerSleeper::Slept() {
    static eng::Signal<PlayerSleeper&, const SleepArgs&> slept;
    return slept;
}

void PlayerSleeper::OnMessage(const std::string& name) {
    if (name == "Init") Init();
}

void PlayerSleeper::Init() {
    damageTaker_ = GetComponent<DamageTaker>();
    brain_ = GetComponent<PlayerBrain>();
}

void PlayerSleeper::Start() {
    if (!brain_) Init();
    BindSleepCommand();
    StateDump::Register(
        kStateSection, [this] { return StateSection(); }, this);
    registered_ = true;
}

void PlayerSleeper::OnDestroy() {
    // The registered callback holds this, so it is withdrawn before the sleeper goes; the flag
    // skips that when Start never ran.
    if (registered_) StateDump::Unregister(kStateSection, this);
    registered_ = false;
}

// The brain makes its commands after the "Init" message; the sleep command learns its body here.
void PlayerSleeper::BindSleepCommand() {
    // Update repeats this each frame until the command exists; an action that is already set is
    // kept.
    if (!brain_ || !brain_->SleepCommand() || brain_->SleepCommand()->action) return;
    brain_->SleepCommand()->action = [this] { return TrySleep(); };
}

void PlayerSleeper::Update() {
    BindSleepCommand();
    // The loss falls in the first frame after the interval is full, and the timer restarts from 0,
    // dropping any excess. With the default fields and a decay factor of 1, a level of 100 loses 4
    // a minute and reaches 0 after 25 losses. While the player is dead the timer still runs, but
    // nothing is taken.
    if (cheerfulDecCooldown < cheerfulDecInterval) {
        cheerfulDecCooldown += eng::Time::deltaTime();
    } else {
        cheerfulDecCooldown = 0.0f;
        if (!IsDead()) CheerfulChange(CheerfulDecValue());
    }
    if (eng::Input::GetKeyDown(sleepButtonCode) && CanSleepInHole()) Hub::isSleepPressed = true;
}

PlayerManager* PlayerSleeper::Manager() const {
    return PlayerManager::IsRegistered() ? Managers::player() : nullptr;
}

bool PlayerSleeper::IsDead() const {
    if (damageTaker_) return damageTaker_->IsDead();
    const PlayerManager* pm = Manager();
    return pm && pm->IsDead();
}

float PlayerSleeper::CurCheerful() const {
    // The manager's value is a share: 0.4 with a maximum of 100 reads as 40, so changing the
    // maximum moves the level with it.
    const PlayerManager* pm = Manager();
    return pm ? pm->CurCheerful() * _maxCheerful : _curCheerful;
}

void PlayerSleeper::SetCurCheerful(float value) {
    _curCheerful = std::clamp(value, 0.0f, _maxCheerful);
    if (PlayerManager* pm = Manager())
        pm->SetCheerful(_maxCheerful > 0.0f ? value / _maxCheerful : 0.0f);
}

float PlayerSleeper::CheerfulDecValue() const {
    PlayerManager* pm = Manager();
    if (!pm) return cheerfulDecValue;
    return cheerfulDecValue * (IsPlayerInForest() ? pm->ForestCheerfulDecayMultiplier()
                                                  : pm->HouseCheerfulDecayMultiplier());
}

void PlayerSleeper::CheerfulChange(float amount) {
    const float next = std::clamp(CurCheerful() + amount, 0.0f, _maxCheerful);
    SetCurCheerful(next);
    // The exact comparison works because clamp returns the bound 0 itself for a sum below it.
    if (next == 0.0f) Hub::isSleepAction = true;
}

PlayerSleeper::LocationType PlayerSleeper::PlayerLocation() const {
    const PlayerManager* pm = Manager();
    return pm ? pm->CurLocation() : LocationType::Forest;
}

bool PlayerSleeper::IsPlayerInHole() const {
    return (static_cast<int>(PlayerLocation()) & HoleMask) != 0;
}

bool PlayerSleeper::IsPlayerInForest() const {
    const PlayerManager* pm = Manager();
    return pm ? pm->IsPlayerInForest() : true;
}

bool PlayerSleeper::CanSleepInHole() const {
    const PlayerManager* pm = Manager();
    return IsPlayerInHole() && pm && pm->IsSleepAbilityReady();
}

PlayerSleeper::SleepPlace PlayerSleeper::CurSleepPlace() const {
    if (!IsPlayerInHole()) return SleepPlace::OutsideHole;
    // Without a home loaded every nest reads as missing.
    const IHomeBuildings* home = Contract<IHomeBuildings>::Get();
    return home && home->IsBedroomNestIntact(IsPlayerInForest()) ? SleepPlace::Nest
                                                                 : SleepPlace::BrokenNest;
}

float PlayerSleeper::RestorePercent(SleepPlace place) const {
    const PlayerManager* pm = Manager();
    switch (place) {
        case SleepPlace::Nest:
            return pm ? pm->SleepNestRestore() : 100.0f;
        case SleepPlace::BrokenNest:
            return pm ? pm->SleepBrokenNestRestore() : 70.0f;
        case SleepPlace::OutsideHole:
            break;
    }
    return pm ? pm->SleepOutsideHoleRestore() : 50.0f;
}

bool PlayerSleeper::TrySleep() {
    if (IsDead()) return false;
    if (const PlayerAgressor* agressor = GetComponent<PlayerAgressor>();
        agressor && agressor->IsInCombat())
        return false;
    // Read before CheerfulChange, which can raise the flag itself if the level stays at 0.
    const bool automatic = Hub::isSleepAction;
    const SleepPlace place = CurSleepPlace();
    const float percent = RestorePercent(place);
    // From 20 in a broken nest at 70 percent, 70 is added and the level becomes 90; in an intact
    // nest at 100 percent CheerfulChange cuts 120 to 100.
    CheerfulChange(percent * _maxCheerful / 100.0f);
    ++sleepCount_;
    lastAutomatic_ = automatic;
    lastPlace_ = place;
    lastRestorePercent_ = percent;
    Slept().Emit(*this, SleepArgs{automatic});
    return true;
}

void PlayerSleeper::OnRespawn() {
    Hub::isSleepAction = false;
    // Lifts a low level to half, such as 10 to 50 of 100, and leaves a higher one alone.
    if (CurCheerful() < _maxCheerful * 0.5f) SetCurCheerful(_maxCheerful * 0.5f);
}

eng::Json PlayerSleeper::StateSection() const {
    eng::Json j{{"cheerful", CurCheerful()},
                {"maxCheerful", _maxCheerful},
                {"sleepRequested", Hub::isSleepAction},
                {"inHole", IsPlayerInHole()},
                {"sleepCount", sleepCount_}};
    if (sleepCount_ > 0)
        j["lastSleep"] = {{"place", PlaceName(lastPlace_)},
                          {"automatic", lastAutomatic_},
                          {"restoredPercent", lastRestorePercent_}};
    return j;
}
