#include "game/world/hole_help_arrows.hpp"

#include "engine/scene/game_object.hpp"
#include "game/foundation/managers.hpp"
#include "game/player/player_manager.hpp"
#include "game/save/manager/service_manager.hpp"

int HoleHelpArrows::curForestHoleArrowsCount() const {
    return ServiceManager::IsRegistered() ? Managers::service()->curForestHoleArrowsCount : 0;
}

void HoleHelpArrows::setCurForestHoleArrowsCount(int value) {
    if (ServiceManager::IsRegistered()) Managers::service()->curForestHoleArrowsCount = value;
}

int HoleHelpArrows::maxForestHoleArrowsCount() const {
    return ServiceManager::IsRegistered() ? Managers::service()->maxForestHoleArrowsCount : 1;
}

void HoleHelpArrows::Start() {
    gameObject()->SetActive(false);
    if (!PlayerManager::IsRegistered()) return;
    connections += Managers::player()->LocationChanged.Connect(
        [this](PlayerManager&, const LocationChangedArgs& args) {
            OnChangeLocation(args.PrevLocation, args.CurLocation);
        });
}

void HoleHelpArrows::OnDestroy() {
    connections.Clear();
}

void HoleHelpArrows::OnChangeLocation(LocationType prev, LocationType next) {
    eng::GameObject* arrows = gameObject();
    if (InHole(next) && !InHole(prev) && curForestHoleArrowsCount() < maxForestHoleArrowsCount()) {
        arrows->SetActive(true);
        setCurForestHoleArrowsCount(curForestHoleArrowsCount() + 1);
    }
    if (!InHole(next) && arrows->activeSelf()) arrows->SetActive(false);
}
