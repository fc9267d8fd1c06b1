/*
 * Holds a group's patrol zones and times its closing after a spawn. Close restarts both counters,
 * and the clock then reopens the habitat.
 */
#include "game/creatures/habitat.hpp"

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/creatures/habitat_zone.hpp"
#include "game/creatures/npc_manager.hpp"

const std::vector<HabitatZone*>& Habitat::Zones() {
    if (!zonesCollected_) {
        // Zones are filtered only once: a direct child that is inactive or not grounded at the
        // first call stays out afterwards.
        zonesCollected_ = true;
        for (eng::Transform* ch : transform()->children())
            if (auto* z = ch->gameObject()->GetComponent<HabitatZone>();
                z && z->IsGrounded() && ch->gameObject()->activeInHierarchy())
                zones_.push_back(z);
    }
    return zones_;
}

bool Habitat::Allows(AIType kind) const {
    for (AIType f : forbiddenAiTypes)
        if ((f & kind) != AIType::None) return false;
    return true;
}

void Habitat::Close() {
    if (!isValid_) return;
    stanCooldown_ = 0.0f;
    freeCooldown_ = 0.0f;
    isValid_ = false;
}

void Habitat::Start() {}

void Habitat::OnEnable() {
    StartRoutine(Clock());
}

eng::Task<void> Habitat::Clock() {
    while (true) {
        co_await eng::WaitForSeconds(kClockStep);
        if (!isValid_) {
            stanCooldown_ += kClockStep;
            // Tested only on clock steps, so a 5 s stun ends on the third step, about 4 to 6 s
            // after closing.
            if (stanCooldown_ >= NpcManager::Tuning().SpawnPointStanTime()) isValid_ = true;
        }
        freeCooldown_ += kClockStep;
    }
}
