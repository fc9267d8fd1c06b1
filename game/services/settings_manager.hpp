#pragma once

#include "game/foundation/managers.hpp"

enum class JoystickType { Fixed = 0, Mobile = 1 };

// The player's settings, each a saved field.
class SettingsManager : public ManagerSingleton<SettingsManager> {
  public:
    bool isLanguageDetected = false;
    int curLanguage = 10;  // system-language number: English 10, Russian 30
    float curUISize = 0.5f;
    float curVolume = 1.0f;
    float curGrass = 0.5f;
    JoystickType curJoystickType = JoystickType::Fixed;
    float curMaxFps = 1.0f;
    float curMusic = 1.0f;
};
