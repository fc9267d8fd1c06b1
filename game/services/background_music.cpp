/*
 * Plays the house or forest theme on the main camera's audio source while the game window is
 * active. Setup waits for saved progress, then follows PlayerSpawned, and each spawn fetches the
 * source anew; playing and pausing do nothing while there is none. Update compares the window with
 * its last known state and acts only on a change.
 */
#include "game/services/background_music.hpp"

#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/scene/game_object.hpp"
#include "game/foundation/managers.hpp"
#include "game/player/player_manager.hpp"
#include "game/save/manager/save_manager.hpp"

namespace {

bool WindowOpen(const eng::Ref<eng::GameObject>& window) {
    const eng::GameObject* w = window.Get();
    return w && w->activeInHierarchy();
}

}  // namespace

void BackgroundMusic::Start() {
    SaveManager* save = SaveManager::IsRegistered() ? Managers::save() : nullptr;
    // Without a save manager there is no load to wait for.
    if (!save || save->IsReady()) {
        SetUp();
        return;
    }
    eng::Ref<BackgroundMusic> self(this);
    loaded_ = save->DataLoaded.Connect([self](bool) {
        if (BackgroundMusic* m = self.Get()) {
            m->loaded_.Disconnect();
            m->SetUp();
        }
    });
}

void BackgroundMusic::OnDestroy() {
    loaded_.Disconnect();
    spawned_.Disconnect();
}

void BackgroundMusic::SetUp() {
    // A second pass would connect to PlayerSpawned again.
    if (isInited) return;
    isInited = true;
    windowOpen_ = WindowOpen(windowGame);
    // Applied directly, since Update reacts only to later changes.
    OnGameWindowChanged(windowOpen_);
    if (PlayerManager::IsRegistered()) {
        eng::Ref<BackgroundMusic> self(this);
        spawned_ = Managers::player()->PlayerSpawned.Connect([self](eng::GameObject*) {
            if (BackgroundMusic* m = self.Get()) m->OnPlayerSpawned();
        });
    }
}

void BackgroundMusic::Update() {
    if (!isInited) return;
    const bool open = WindowOpen(windowGame);
    if (open == windowOpen_) return;
    windowOpen_ = open;
    OnGameWindowChanged(open);
}

void BackgroundMusic::OnGameWindowChanged(bool open) {
    isSoundEnabled = open;
    if (open)
        PlayTheme();
    else
        PauseTheme();
}

void BackgroundMusic::OnPlayerSpawned() {
    eng::render::Camera* camera = eng::render::Camera::main();
    if (!camera) return;
    audioSource = camera->GetComponent<eng::AudioSource>();
    if (!audioSource.Get()) {
        eng::Log::Error(kNoSource);
        return;
    }
    // With the window closed the source is only remembered, and the music starts when the window
    // opens.
    if (isSoundEnabled) PlayTheme();
}

void BackgroundMusic::PlayTheme() {
    eng::AudioSource* source = audioSource.Get();
    if (!source) return;
    // The place is read only here, so walking between house and forest changes the theme at the
    // next spawn or window opening.
    const bool forest = PlayerManager::IsRegistered() && Managers::player()->IsPlayerInForest();
    const AudioClipVolume& theme = forest ? forestSummerClip : houseClip;
    // An unchanged clip is left alone, so it resumes where it was paused; the volume is set only
    // with a new clip.
    if (theme.clip && source->clip != theme.clip) {
        source->Stop();
        source->volume = theme.volume;
        source->clip = theme.clip;
    }
    if (!source->isPlaying()) source->Play();
}

void BackgroundMusic::PauseTheme() {
    if (eng::AudioSource* source = audioSource.Get(); source && source->isPlaying())
        source->Pause();
}
