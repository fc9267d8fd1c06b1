#pragma once

#include <cstdint>
#include <vector>

#include "game/foundation/managers.hpp"
#include "game/save/json/modules/module_save_data.hpp"
#include "game/save/json/modules/module_save_schemas.hpp"
#include "game/save/manager/saveable.hpp"

// Rewarded advertisements: the authored reward and cool-down, the cross-promotion entries, and
// the saved wall-clock time of the last rewarded ad (saved module "AdManager").
class AdManager : public ManagerSingleton<AdManager>,
                  public SaveableModule<Tolmek::SaveSystem::Modules::AdManagerSaveData> {
  public:
    struct CrossPromoItem {
        enum class GameId : int32_t { Quillmere = 0, Dornick = 1, Mirrowen = 2, Brasket = 3 };
        GameId gameId = GameId::Quillmere;
        float weight = 0;
    };

    int rewardedAdFrequencyMin = 15;
    float lvlPercForRewarded = 0.5f;
    int foodForRewarded = 30;
    std::vector<CrossPromoItem> crossPromoInfo;

    AdManager() : SaveableModule(Tolmek::SaveSystem::Modules::AdManagerSaveSchema()) {}
    void Init() {}
    void OnSaveLoaded(bool) override {}
};

void from_json(const eng::Json& j, AdManager::CrossPromoItem& item);
void to_json(eng::Json& j, const AdManager::CrossPromoItem& item);
