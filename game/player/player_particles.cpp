/*
 * Runs three particle effects: two answer a player signal by restarting their particles, and the
 * third plays once and then removes its own object. The two listeners connect on the Init message
 * or in Start and drop their connections in OnDestroy, because the handlers capture the effect
 * itself.
 */
#include "game/player/player_particles.hpp"

#include "engine/scene/game_object.hpp"
#include "engine/scene/transform.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_move.hpp"

namespace {
// Stops and clears the system with its children, then plays it from the beginning.
void Restart(eng::ParticleSystem* particles) {
    if (!particles) return;
    particles->Stop(true, eng::ParticleSystemStopBehavior::StopEmittingAndClear);
    particles->Play(true);
}
}  // namespace

void PlayerLevelUpEffect::OnMessage(const std::string& name) {
    if (name == "Init") Init();
}

void PlayerLevelUpEffect::Init() {
    // The flag is set only once a manager is registered, so an Init that comes too early can be
    // repeated later.
    if (initialized_ || !PlayerManager::IsRegistered()) return;
    initialized_ = true;
    connections += PlayerManager::Instance()->LeveledUp.Connect(
        [this](PlayerManager&, const LevelChangedArgs&) { OnLeveledUp(); });
}

void PlayerLevelUpEffect::OnDestroy() {
    connections.Clear();
}

void PlayerLevelUpEffect::OnLeveledUp() {
    Restart(lvlUpParticle.Get());
}

void AirJumpParticleEffect::Start() {
    airJumpParticles_ = GetComponent<eng::ParticleSystem>();
    PlayerMove* move =
        PlayerComponentCache::HasPlayer() ? PlayerComponentCache::Get<PlayerMove>() : nullptr;
    if (!move || !(transform() == move->transform() || transform()->IsChildOf(move->transform())))
        return;
    playerMove_ = move;
    connections += move->AirJumped.Connect([this](PlayerMove*) { OnAirJumped(); });
    if (airJumpParticles_)
        airJumpParticles_->Stop(true, eng::ParticleSystemStopBehavior::StopEmittingAndClear);
}

void AirJumpParticleEffect::OnDestroy() {
    connections.Clear();
    playerMove_ = nullptr;
}

void AirJumpParticleEffect::OnAirJumped() {
    Restart(airJumpParticles_);
}

void OneShotParticleEffect::Start() {
    if (eng::ParticleSystem* p = particles.Get()) p->Play(true);
    played_ = true;
}

void OneShotParticleEffect::Update() {
    eng::ParticleSystem* p = particles.Get();
    // Waits for played_, since particles that have not started yet would look finished. With no
    // particle system assigned, the object goes at the first Update after Start.
    if (played_ && (!p || !p->IsAlive(true))) eng::Object::Destroy(gameObject());
}
