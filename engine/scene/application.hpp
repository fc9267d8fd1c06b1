#pragma once

#include <string>

#include "engine/core/signal.hpp"

namespace eng {

// Application services: the persistent data folder, version text, target frame rate, focus and
// pause state with their signals, and quitting. Pause, focus and quit also reach every active
// component (OnApplicationPause/OnApplicationFocus/OnApplicationQuit) before the signals fire.
class Application {
  public:
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(const std::string& path);
    static const std::string& version();
    static void SetVersion(const std::string& v);
    static bool isEditor() { return false; }
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool isFocused();
    static bool isPaused();
    static bool isQuitting();
    static bool quitRequested();
    // The system language's platform number (English 10, Russian 30, ...), from the environment.
    static int systemLanguage();
    static void SetSystemLanguage(int code);

    // Requests the application to quit at the end of the frame.
    static void Quit();

    // Platform events (window layer, tests). Each changes state only when it differs.
    static void SetPaused(bool paused);
    static void SetFocused(bool focused);
    // Sends the quit notifications (once).
    static void NotifyQuitting();

    static Signal<bool>& pauseChanged();
    static Signal<bool>& focusChanged();
    static Signal<>& quitting();
    static Signal<int>& targetFrameRateChanged();

    static void ResetState();
};

// A small persistent key-value store in the data folder ("prefs.json"), written atomically on
// Save() and at quit.
class PlayerPrefs {
  public:
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key, int def = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float def = 0);
    static void SetFloat(const std::string& key, float value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static bool Save();
    // Reads the store of the current data folder (drops unsaved values).
    static void Load();
};

}  // namespace eng
