#pragma once

#include "engine/audio/audio_source.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/reference_field.hpp"
#include "game/services/audio_clip_volume.hpp"

// A single theme per side on the main camera's audio source, the simpler alternative to the
// layered music: the forest theme on the forest side, the house theme elsewhere. It plays while
// the game window is open and pauses while it is closed; it sets up once progress is loaded, and
// takes the main camera's source each time the player spawns.
class BackgroundMusic : public eng::Component {
  public:
    static constexpr const char* kNoSource = "Nullref: audioSource";

    eng::Ref<eng::GameObject> windowGame;
    eng::Ref<eng::AudioSource> audioSource;
    AudioClipVolume forestSummerClip;
    AudioClipVolume houseClip;
    bool isSoundEnabled = false;
    bool isInited = false;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SetUp();
    void OnGameWindowChanged(bool open);
    void OnPlayerSpawned();
    void PlayTheme();
    void PauseTheme();

  private:
    eng::Connection loaded_;
    eng::Connection spawned_;
    bool windowOpen_ = false;
};
