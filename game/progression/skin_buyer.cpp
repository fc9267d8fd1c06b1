/*
 * Decides when a skin becomes owned and records it in SkinManager's skinBuyStates. Purchases and
 * automatic unlocks both end in AcquireSkin, which updates the row and then raises SkinAcquired.
 * The unlockers wait for the save to be loaded, connect their triggers, and test their rule once
 * at once and again at each trigger.
 */
#include "game/progression/skin_buyer.hpp"

#include <algorithm>

#include "engine/scene/game_object.hpp"
#include "game/creatures/ai_brain.hpp"
#include "game/player/player_manager.hpp"
#include "game/progression/skin_config.hpp"
#include "game/progression/skin_manager.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/items_manager.hpp"

// The function-local static makes one signal shared by the whole program, so listeners can connect
// before a SkinBuyer exists.
eng::Signal<const SkinBuyer::SkinAcquiredArgs&>& SkinBuyer::SkinAcquired() {
    static eng::Signal<const SkinAcquiredArgs&> signal;
    return signal;
}

bool SkinBuyer::CheckIsSkinBought(SkinType type) const {
    const SkinManager* skins = Managers::skin();
    if (!skins) return false;
    return std::any_of(skins->skinBuyStates.begin(), skins->skinBuyStates.end(),
                       [type](const auto& row) { return row.type == type && row.isBuyed; });
}

// The first matching row wins; a skin without a row costs 0, which the buying code reads as not
// for sale.
int SkinBuyer::GetSkinFoodPrice(SkinType type) const {
    for (const SkinFoodPrice& row : skinFoodPrices)
        if (row.type == type) return row.FoodPrice();
    return 0;
}

// The price must be at least 1, otherwise an unlisted skin could be bought for nothing. The
// player's level is not considered here but in TryBuySkinByFood.
bool SkinBuyer::HasEnoughFoodToBuy(SkinType type) const {
    const HolesManager* holes = Managers::holes();
    const int price = GetSkinFoodPrice(type);
    return holes && price >= 1 && !CheckIsSkinBought(type) && holes->CurFood() >= price;
}

bool SkinBuyer::TryBuySkinByFood(SkinType type) {
    SkinManager* skins = Managers::skin();
    const PlayerManager* player = Managers::player();
    const SkinConfig* config = skins ? skins->GetSkinConfig(type) : nullptr;
    // Without a player manager the level counts as 0, so a skin whose configuration requires a
    // positive level is refused.
    const int level = player ? player->levelingData.curLevel : 0;
    if (!HasEnoughFoodToBuy(type) || (config && level < config->RequiredLevel())) return false;
    // HasEnoughFoodToBuy returned true, so the holes manager is known to exist and needs no
    // further check.
    if (!Managers::holes()->SpendFood(GetSkinFoodPrice(type), ResourceSpentReason::SkinPurchase))
        return false;
    AcquireSkin(type, SkinAcquisitionSource::Purchase);
    return true;
}

// Does nothing for a skin already owned, so unlockers may call it repeatedly without a second
// signal.
void SkinBuyer::AcquireSkin(SkinType type, SkinAcquisitionSource source) {
    SkinManager* skins = Managers::skin();
    if (!skins || CheckIsSkinBought(type)) return;
    auto it = std::find_if(skins->skinBuyStates.begin(), skins->skinBuyStates.end(),
                           [type](const auto& row) { return row.type == type; });
    // A row can exist with isBuyed still false; it is switched over rather than joined by a
    // duplicate.
    if (it == skins->skinBuyStates.end())
        skins->skinBuyStates.push_back({type, true});
    else
        it->isBuyed = true;
    // Raised after the row is updated, so a listener asking CheckIsSkinBought already gets true.
    SkinAcquired().Emit({type, source});
    if (source == SkinAcquisitionSource::Purchase)
        if (SaveManager* save = Managers::save()) save->RequestSaveMain(true);
}

// With no save manager, or one that is ready, there is nothing to wait for. Otherwise the first
// DataLoaded starts the unlocker, whichever value it carries, and the connection is dropped.
void SkinAutoUnlocker::Start() {
    SaveManager* save = Managers::save();
    if (!save || save->IsReady()) {
        Initialize();
        return;
    }
    dataLoaded_ = save->DataLoaded.Connect([this](bool) {
        dataLoaded_.Disconnect();
        Initialize();
    });
}

void SkinAutoUnlocker::Initialize() {
    if (isInitialized_) return;
    isInitialized_ = true;
    OnInitialized();
    // Progress that already meets the rule when loaded may see no further trigger, so the rule is
    // tried here straight away.
    TryUnlock(SkinAcquisitionSource::AutoUnlockAfterLoad);
}

// An unlocker destroyed before the load finished has no triggers to clear, and OnDeinitialized
// runs only if OnInitialized did.
void SkinAutoUnlocker::OnDestroy() {
    dataLoaded_.Disconnect();
    if (!isInitialized_) return;
    triggers_.Clear();
    OnDeinitialized();
}

const SkinConfig* SkinAutoUnlocker::Config() const {
    return gameObject()->GetComponent<SkinConfig>();
}

void SkinAutoUnlocker::UnlockSkin(SkinAcquisitionSource source) {
    const SkinConfig* config = Config();
    if (SkinBuyer* buyer = SkinBuyer::Instance(); buyer && config)
        buyer->AcquireSkin(config->Type(), source);
}

void GoldSkinUnlocker::OnInitialized() {
    if (ItemsManager* items = Managers::items())
        triggers_ += items->GoldCheeseChanged.Connect(
            [this](ItemsManager&) { TryUnlock(SkinAcquisitionSource::AutoUnlockInGame); });
}

void GoldSkinUnlocker::TryUnlock(SkinAcquisitionSource source) {
    const ItemsManager* items = Managers::items();
    if (items && items->IsGoldCheeseCompleted()) UnlockSkin(source);
}

// Level and kills can be completed in either order, so both a level-up and a cat's death lead to a
// test of the rule.
void KingSkinUnlocker::OnInitialized() {
    if (PlayerManager* pm = Managers::player())
        triggers_ += pm->LeveledUp.Connect([this](PlayerManager&, const auto&) {
            TryUnlock(SkinAcquisitionSource::AutoUnlockInGame);
        });
    triggers_ += AIBrain::Died().Connect([this](AIBrain& brain, const AIBrain::AIDiedArgs&) {
        if (brain.Id() == AIType::Cat) OnCatKilled();
    });
}

// With a requirement of 3, the third death brings the count to 3 and tries the rule; a fourth
// returns at once, and from then on only a level-up can unlock the skin.
void KingSkinUnlocker::OnCatKilled() {
    SkinManager* skins = Managers::skin();
    if (!skins || skins->KingCatKills() >= skins->RequiredKingCatKills()) return;
    skins->AddKingCatKill();
    TryUnlock(SkinAcquisitionSource::AutoUnlockInGame);
}

void KingSkinUnlocker::TryUnlock(SkinAcquisitionSource source) {
    const SkinManager* skins = Managers::skin();
    const PlayerManager* pm = Managers::player();
    const SkinConfig* config = Config();
    if (skins && pm && config && pm->levelingData.curLevel >= config->RequiredLevel() &&
        skins->KingCatKills() >= skins->RequiredKingCatKills())
        UnlockSkin(source);
}
