/*
 * Matches the build objects to the stored level, skipping lost references and objects already in
 * the right state.
 */
#include "game/world/hole_entrance.hpp"

#include "engine/scene/game_object.hpp"

void HoleEntrance::UpdateState() {
    const bool built = CurUpgrade() >= 0;
    for (const eng::Ref<eng::GameObject>& ref : myBuildObjs)
        if (eng::GameObject* go = ref.Get(); go && go->activeSelf() != built) go->SetActive(built);
}
