/*
 * Connects the quest spawner's start and completion signals to a sound and a particle effect; Init
 * makes the connections, and without a quest manager or spawner the component stays silent.
 */
#include "game/progression/player_quest.hpp"

#include "game/progression/quest_manager.hpp"
#include "game/progression/quest_spawner.hpp"

void PlayerQuest::OnMessage(const std::string& name) {
    if (name == "Init") Init();
}

void PlayerQuest::Init() {
    // Clearing first keeps a repeated "Init" from playing the effects twice per quest.
    questEvents_.Clear();
    QuestManager* quests = QuestManager::IsRegistered() ? Managers::quest() : nullptr;
    QuestSpawner* spawner = quests ? quests->questSpawner.Get() : nullptr;
    if (!spawner) return;
    questEvents_ += spawner->QuestStartEvent.Connect([this](IQuest*) { OnQuestStarted(); });
    questEvents_ += spawner->QuestCompleteEvent.Connect([this](IQuest*) { OnQuestCompleted(); });
}

void PlayerQuest::OnQuestStarted() {
    eng::AudioSource* source = audioSource.Get();
    if (source && newQuestSound.clip) source->PlayOneShot(newQuestSound.clip, newQuestSound.volume);
}

void PlayerQuest::OnQuestCompleted() {
    if (eng::ParticleSystem* particles = questParticle.Get()) {
        // Particles still alive from a previous completion are removed so that the effect restarts
        // from its beginning.
        particles->Stop(true, eng::ParticleSystemStopBehavior::StopEmittingAndClear);
        particles->Play(true);
    }
}
