#pragma once

#include <vector>

#include "engine/core/signal.hpp"
#include "game/foundation/singleton.hpp"
#include "game/kinds/domain_kinds.hpp"

// How a skin became owned.
enum class SkinAcquisitionSource : int32_t {
    Purchase = 0,
    AutoUnlockAfterLoad = 1,
    AutoUnlockInGame = 2,
    Cheat = 3,
};

// One authored food price; 0 or less means the skin is not for sale.
struct SkinFoodPrice {
    SkinType type = SkinType::Simple;
    int32_t m_foodPrice = 0;
    int32_t FoodPrice() const { return m_foodPrice; }
};

// Prices and acquisition of skins. A purchase spends the price from the holes' food points and
// the skin is owned only when that spend succeeded; it then requests a save with the cloud for the
// end of the frame (other sources request none). Raises `SkinAcquired` once per newly owned skin.
class SkinBuyer : public Singleton<SkinBuyer> {
  public:
    struct SkinAcquiredArgs {
        SkinType skinType;
        SkinAcquisitionSource source;
    };
    static eng::Signal<const SkinAcquiredArgs&>& SkinAcquired();

    std::vector<SkinFoodPrice> skinFoodPrices;

    bool CheckIsSkinBought(SkinType type) const;
    int GetSkinFoodPrice(SkinType type) const;
    bool CheckSkinHasFoodPrice(SkinType type) const { return GetSkinFoodPrice(type) > 0; }
    bool HasEnoughFoodToBuy(SkinType type) const;
    bool TryBuySkinByFood(SkinType type);
    void AcquireSkin(SkinType type, SkinAcquisitionSource source);

  protected:
    void OnSingletonInitialize() override {}
    void OnSingletonDestroy() override {}
};

class SkinConfig;

// Base of the automatic unlockers on a skin's configuration object: initialised once progress has
// been loaded, when it tries its rule with `AutoUnlockAfterLoad`; later triggers try it with
// `AutoUnlockInGame`. An unlock requests no save.
class SkinAutoUnlocker : public eng::Component {
  public:
    void Start() override;
    void OnDestroy() override;

  protected:
    virtual void OnInitialized() = 0;
    virtual void OnDeinitialized() {}
    virtual void TryUnlock(SkinAcquisitionSource source) = 0;
    void UnlockSkin(SkinAcquisitionSource source);
    const SkinConfig* Config() const;
    eng::ConnectionList triggers_;

  private:
    void Initialize();
    bool isInitialized_ = false;
    eng::Connection dataLoaded_;
};

// The golden skin, once the golden-cheese collection is complete (checked at every change).
class GoldSkinUnlocker : public SkinAutoUnlocker {
  protected:
    void OnInitialized() override;
    void TryUnlock(SkinAcquisitionSource source) override;
};

// The royal skin, at its configuration's level once `requiredKingCatKills` cats have died; each
// cat's death counts while the count is below the requirement, so it never passes it.
class KingSkinUnlocker : public SkinAutoUnlocker {
  public:
    void OnCatKilled();

  protected:
    void OnInitialized() override;
    void TryUnlock(SkinAcquisitionSource source) override;
};
