/*
 * Holds process-wide application state and a JSON preference store in function-local statics,
 * reached through static methods. A pause, focus or quit change sets the state first, then calls
 * the active components through World::SafeCall, then emits the signal, so a listener runs after
 * the components have reacted. The data path ties the two halves together: setting it reloads the
 * preferences from that folder, and quitting writes them back there.
 */
#include "engine/scene/application.hpp"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/json_depth.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/field_traits.hpp"
#include "engine/scene/world.hpp"

namespace eng {
namespace {

struct AppState {
    std::string dataPath;
    std::string version = "0.1.0";
    int targetFps = -1;
    bool focused = true;
    bool paused = false;
    bool quitting = false;
    bool quitRequested = false;
    int language = -1;
    Signal<bool> pauseChanged, focusChanged;
    Signal<> quitting_;
    Signal<int> fpsChanged;
};

AppState& A() {
    static AppState s;
    return s;
}

// Takes the first variable that names a language. Unset and empty values are passed over, as are
// exactly "C" and values beginning with "PO", so LC_ALL=C with LANG=uk_UA.UTF-8 gives 38. If none
// decides, the result is 10.
int LanguageFromEnv() {
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
    for (const char* v : vars) {
        const char* val = std::getenv(v);
        if (!val || !*val) continue;
        std::string s(val);
        std::string code = s.substr(0, 2);
        if (code == "ru") return 30;
        if (code == "uk") return 38;
        if (code == "be") return 3;
        if (code == "en") return 10;
        if (code == "C" || code == "PO") continue;
        return 10;  // other languages are not distinguished by the game
    }
    return 10;
}

}  // namespace

const std::string& Application::persistentDataPath() {
    return A().dataPath;
}
void Application::SetPersistentDataPath(const std::string& path) {
    // Must be stored before Load, which builds its file name from it. A folder that cannot be
    // created raises no error here, because the error_code overload does not throw.
    A().dataPath = path;
    std::error_code ec;
    if (!path.empty()) std::filesystem::create_directories(path, ec);
    PlayerPrefs::Load();
}
const std::string& Application::version() {
    return A().version;
}
void Application::SetVersion(const std::string& v) {
    A().version = v;
}
int Application::targetFrameRate() {
    return A().targetFps;
}
void Application::SetTargetFrameRate(int fps) {
    if (A().targetFps == fps) return;
    A().targetFps = fps;
    A().fpsChanged.Emit(fps);
}
bool Application::isFocused() {
    return A().focused;
}
bool Application::isPaused() {
    return A().paused;
}
bool Application::isQuitting() {
    return A().quitting;
}
bool Application::quitRequested() {
    return A().quitRequested;
}
int Application::systemLanguage() {
    // A negative value means not looked up yet. The result is cached, so later changes to the
    // environment have no effect until SetSystemLanguage stores a negative code.
    if (A().language < 0) A().language = LanguageFromEnv();
    return A().language;
}
void Application::SetSystemLanguage(int code) {
    A().language = code;
}
void Application::Quit() {
    // Only raises a flag for quitRequested(); components and listeners are told by NotifyQuitting.
    A().quitRequested = true;
}

void Application::SetPaused(bool paused) {
    if (A().paused == paused) return;
    // Set before the callbacks, so one that reads isPaused() sees the new state and one that
    // repeats the same call returns at once.
    A().paused = paused;
    World::Get().ForEachActive([&](Component& c) {
        World::Get().SafeCall(&c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); });
    });
    A().pauseChanged.Emit(paused);
}

void Application::SetFocused(bool focused) {
    if (A().focused == focused) return;
    A().focused = focused;
    World::Get().ForEachActive([&](Component& c) {
        World::Get().SafeCall(&c, "OnApplicationFocus", [&] { c.OnApplicationFocus(focused); });
    });
    A().focusChanged.Emit(focused);
}

void Application::NotifyQuitting() {
    if (A().quitting) return;
    A().quitting = true;
    World::Get().ForEachActive([&](Component& c) {
        World::Get().SafeCall(&c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); });
    });
    A().quitting_.Emit();
    // Comes last so that values stored by OnApplicationQuit or by a quitting listener still reach
    // the file.
    PlayerPrefs::Save();
}

Signal<bool>& Application::pauseChanged() {
    return A().pauseChanged;
}
Signal<bool>& Application::focusChanged() {
    return A().focusChanged;
}
Signal<>& Application::quitting() {
    return A().quitting_;
}
Signal<int>& Application::targetFrameRateChanged() {
    return A().fpsChanged;
}

// Keeps the data path, version, language and signal connections, and emits no signal for the
// values it puts back.
void Application::ResetState() {
    auto& s = A();
    s.targetFps = -1;
    s.focused = true;
    s.paused = false;
    s.quitting = false;
    s.quitRequested = false;
}

// ---- PlayerPrefs ----
namespace {
struct Prefs {
    Json values = Json::object();
};
Prefs& P() {
    static Prefs p;
    return p;
}
// An empty result means there is no data folder: Save then returns false and Load leaves the store
// empty.
std::string PrefsPath() {
    const auto& d = A().dataPath;
    return d.empty() ? std::string() : (std::filesystem::path(d) / "prefs.json").string();
}
}  // namespace

std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
    auto& v = P().values;
    auto it = v.find(key);
    return it != v.end() && it->is_string() ? it->get<std::string>() : def;
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    P().values[key] = value;
}
int PlayerPrefs::GetInt(const std::string& key, int def) {
    auto& v = P().values;
    auto it = v.find(key);
    // The type is tested before the conversion, so a string or a value stored by SetFloat yields
    // def instead of throwing.
    return it != v.end() && it->is_number_integer() && detail::FitsInteger<int>(*it)
               ? it->get<int>()
               : def;
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
    P().values[key] = value;
}
float PlayerPrefs::GetFloat(const std::string& key, float def) {
    auto& v = P().values;
    auto it = v.find(key);
    // Integers count as numbers here, so a value from SetInt can be read as a float. A stored
    // 1e300 is too large for a float and gives def.
    return it != v.end() && it->is_number() && std::isfinite(it->get<float>()) ? it->get<float>()
                                                                               : def;
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    P().values[key] = value;
}
bool PlayerPrefs::HasKey(const std::string& key) {
    return P().values.contains(key);
}
void PlayerPrefs::DeleteKey(const std::string& key) {
    P().values.erase(key);
}
void PlayerPrefs::DeleteAll() {
    P().values = Json::object();
}

bool PlayerPrefs::Save() {
    std::string path = PrefsPath();
    if (path.empty()) return false;
    // The text goes to a temporary file beside the real one, and the rename then replaces the old
    // file in one step. A failure before that leaves the previous preferences intact.
    std::string tmp = path + ".tmp";
    std::string text = P().values.dump(2);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        Log::Warning("Preferences could not be written to " + tmp);
        return false;
    }
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Flushed before the rename, so the final name does not come to refer to data still missing
    // from the disk. A short write has already made ok false, and a good flush cannot reset it.
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, path, ec);
    if (!ok || ec) {
        Log::Warning("Preferences could not be written to " + path);
        return false;
    }
    return true;
}

void PlayerPrefs::Load() {
    // Cleared first, so each early return and a failed parse leave an empty store, not values from
    // the previous folder.
    P().values = Json::object();
    std::string path = PrefsPath();
    if (path.empty()) return;
    std::ifstream in(path);
    if (!in) return;
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        const std::string text = ss.str();
        // Checked before parsing; the exception joins parse errors in the handler below, so both
        // end in the same warning.
        if (!JsonNestingWithin(text)) throw std::length_error("nested too deeply");
        Json j = Json::parse(text);
        // Valid JSON of another kind, such as an array, is dropped without a warning, because the
        // setters index the store by key and need an object.
        if (j.is_object()) P().values = std::move(j);
    } catch (const std::exception&) {
        Log::Warning("Preferences file " + path +
                     " is unreadable; starting with empty preferences.");
    }
}

}  // namespace eng
