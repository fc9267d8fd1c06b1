#include "game/services/ads_creator.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"

AdsCreator* AdsCreator::Instance() {
    return eng::FindObjectOfType<AdsCreator>();
}

eng::Task<void> AdsCreator::InitializeServiceAsync() {
    AdsCreator* self = Instance();
    if (!self || self->started_) co_return;
    self->started_ = true;
    self->initialized_ = true;
    eng::Log::Info("[Ads] Advertising service started.");
    co_return;
}
