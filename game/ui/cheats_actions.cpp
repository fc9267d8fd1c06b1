/*
 * Carries out the developer buttons that act on the player, the family, the skins and the save
 * files. Each Press looks up the managers or player components it needs when it runs and skips the
 * work that depends on an absent one, so no button holds such a pointer between presses. Save
 * buttons go through Saves(), and two of them also rewrite their own label in Refresh. Only the
 * skin and cloud timer buttons here keep state: which action comes next, and which second is on
 * display.
 */
#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/platform/share_sheet.hpp"
#include "game/family/child_progression_processor.hpp"
#include "game/family/family_manager.hpp"
#include "game/family/player_family_keepers.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/player/player_damage_taker.hpp"
#include "game/player/player_eater.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_sleeper.hpp"
#include "game/progression/skin_buyer.hpp"
#include "game/progression/skin_dresser.hpp"
#include "game/progression/skin_manager.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/ui/card_widgets.hpp"
#include "game/ui/cheats_panel.hpp"
#include "game/world/holes_manager.hpp"

namespace {
SaveManager* Saves() {
    return SaveManager::IsRegistered() ? Managers::save() : nullptr;
}
// Pads below 10 only: 7 gives "07", while 123 stays "123".
std::string TwoDigits(long v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}
}  // namespace

void FullRestoreCheat::Press() {
    auto* taker = PlayerComponentCache::Get<PlayerDamageTaker>();
    auto* eater = PlayerComponentCache::Get<PlayerEater>();
    auto* sleeper = PlayerComponentCache::Get<PlayerSleeper>();
    // Checked before anything changes, so a dead player or a missing component leaves all values
    // as they were rather than partly restored.
    if (!taker || !eater || !sleeper || taker->IsDead()) return;
    taker->RestoreHealth(taker->MaxHealth());
    // ChangeSatiety takes a difference, not a target: at 30 of 100 this adds 70. The family's
    // satiety below is filled the same way.
    eater->ChangeSatiety(eater->MaxSatiety() - eater->CurSatiety());
    sleeper->RestoreCheerful();
    if (FamilyManager* f = FamilyManager::Loaded())
        f->ChangeFamilySatiety(f->MaxFamilySatiety() - f->CurFamilySatiety(), 0);
    eater->ResetDrinkCooldown();
}

void GetResourceButton::Press() {
    if (!HolesManager::IsRegistered()) return;
    HolesManager* holes = Managers::holes();
    holes->AddFood(foodCount, ResourceAddedReason::Cheat);
    for (const ResourceAmount& r : resources)
        holes->AddResource(r.type, static_cast<float>(r.amount), ResourceAddedReason::Cheat);
}

// Takes the first step that applies and returns, so each press moves the family on once. Without a
// wife the later steps are not reached, even when the keeper is absent. A growing child is fed
// growth before a new one is created, and replacement comes only when no child is growing and the
// active count has reached MaxChildren.
void ProgressFamilyButton::Press() {
    FamilyManager* family = FamilyManager::Loaded();
    if (!family) return;
    if (!family->haveWife) {
        if (auto* keeper = PlayerComponentCache::Get<PlayerWifeKeeper>())
            keeper->TryGetWifeForCheat();
        return;
    }
    if (FamilyManager::ChildLevelingData* child = family->GetGrowingChild()) {
        ChildProgressionProcessor::ApplyExpGain(child, kGrowth, 0, false);
        return;
    }
    if (family->ActiveChildCount() < FamilyManager::MaxChildren) {
        family->CreateChildForCheat();
        return;
    }
    family->ReplaceChild();
}

void ResetSkinsCheat::Press() {
    SkinManager* skins = SkinManager::IsRegistered() ? Managers::skin() : nullptr;
    if (!skins) return;
    if (isNextActionGetSkins) {
        // The types are copied out first, so no loop is running over skinBuyStates while
        // AcquireSkin does its work.
        std::vector<SkinType> types;
        for (const auto& row : skins->skinBuyStates)
            types.push_back(row.type);
        if (SkinBuyer* buyer = SkinBuyer::Instance())
            for (SkinType t : types)
                buyer->AcquireSkin(t, SkinAcquisitionSource::Cheat);
    } else {
        // The house skin is owned from the start of every game and stays so.
        for (auto& row : skins->skinBuyStates)
            row.isBuyed = row.type == SkinType::Simple || row.type == SkinType::Home;
        if (SkinDresser* dresser = SkinDresser::Instance()) dresser->TryDressSkin(SkinType::Simple);
    }
    // The flag starts false, so the first press takes skins away and the second gives them all.
    isNextActionGetSkins = !isNextActionGetSkins;
}

// Fractions of a second are dropped, and hours are not wrapped into days: 3725.9 gives "01:02:05"
// and 360000 gives "100:00:00".
std::string SaveToCloudCheat::PlayTimeText(double seconds) {
    const long whole = static_cast<long>(seconds);
    return TwoDigits(whole / 3600) + ":" + TwoDigits((whole / 60) % 60) + ":" +
           TwoDigits(whole % 60);
}

void SaveToCloudCheat::Press() {
    if (SaveManager* s = Saves()) s->SaveMain(true, true);
}

void SaveToCloudCheat::Refresh() {
    SaveManager* s = Saves();
    // A manager that is absent or has loaded nothing counts as a new game; only after a load is
    // cloud told from device.
    const char* source = !s || !s->IsLoaded()      ? kNewGame
                         : s->WasLoadedFromCloud() ? kFromCloud
                                                   : kFromDevice;
    const auto played = s ? s->LoadedPlayTimeSeconds() : std::nullopt;
    CardWidgets::SetText(*this, "",
                         std::string(kTextStart) + source + kSeparator +
                             (played ? PlayTimeText(*played) : kNoPlayTime) + kTextEnd);
}

void CloudSaveTimerToZeroCheat::Press() {
    if (SaveManager* s = Saves()) s->ResetCloudSaveCooldown();
    Refresh();
}

void CloudSaveTimerToZeroCheat::Refresh() {
    SaveManager* s = Saves();
    const float left = s ? s->CloudSaveCooldownTimeLeft() : 0;
    // Rounding up keeps "00:00" for a cooldown that has really ended: 0.3 seconds left shows
    // "00:01", and 89.2 shows "01:30".
    const int seconds = static_cast<int>(std::ceil(std::max(0.0f, left)));
    // LateUpdate calls this every frame, so the label is rebuilt only when the shown second
    // changes. OnEnable resets the stored value to -1, which no clamped count can equal, to force
    // a first write.
    if (seconds == displayedSeconds) return;
    displayedSeconds = seconds;
    CardWidgets::SetText(
        *this, "", kTextStart + TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60) + kTextEnd);
}

void ClearSaveCheat::Press() {
    if (SaveManager* s = Saves()) s->ClearLocalSave();
}

void ClearCloudSaveCheat::Press() {
    if (SaveManager* s = Saves()) s->ClearCloudSave();
}

std::string ShareSaveFilesCheat::FileNameFor(std::time_t utc) {
    // The stamp is in UTC, so the name does not depend on the device's time zone: a time of 0
    // gives "SaveFiles-19700101-000000.zip".
    std::tm parts{};
    gmtime_r(&utc, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &parts);
    return std::string(kFileNameStart) + stamp + kFileNameEnd;
}

void ShareSaveFilesCheat::ShareSaveFiles() {
    try {
        SaveManager* s = Saves();
        std::optional<std::vector<uint8_t>> bytes = s ? s->CreateLocalSaveExport() : std::nullopt;
        if (!bytes || bytes->empty()) {
            eng::Log::Warning(kNoFiles);
            return;
        }
        if (!eng::platform::ShareSheet::IsAvailable()) {
            eng::Log::Warning(kUnavailable);
            return;
        }
        eng::platform::ShareSheet sheet;
        const std::string name = FileNameFor(std::time(nullptr));
        // The size is read before the bytes are moved into the sheet, because the log line below
        // still needs it.
        const size_t count = bytes->size();
        if (!sheet.AddFile(std::move(*bytes), name, kContentType))
            throw std::runtime_error("the share sheet refused '" + name + "'");
        eng::Log::Info(kPrepared + name + "' (" + std::to_string(count) + " bytes) for sharing.");
        // The callback captures nothing, so it does not rely on this button still existing when
        // the result comes. An empty error string is not logged.
        sheet.Show([](const std::string& error) {
            if (!error.empty()) eng::Log::Error(std::string(kShareFailed) + error);
        });
    } catch (const std::exception& e) {
        eng::Log::Error(std::string(kExportFailed) + e.what());
    }
}
