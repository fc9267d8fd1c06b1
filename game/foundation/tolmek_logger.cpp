/*
 * Subscribes to the engine log on Awake, reacts to the first exception entry by muting audio,
 * storing a timestamped text and emitting it, and unsubscribes on quit or destruction, whichever
 * comes first.
 */
#include "game/foundation/tolmek_logger.hpp"

#include <time.h>

#include <cstdio>

#include "engine/audio/audio_listener.hpp"

namespace {
std::string LocalTimeText() {
    time_t now = ::time(nullptr);
    struct tm t {};
    localtime_r(&now, &t);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", t.tm_mday, t.tm_mon + 1,
                  t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}
}  // namespace

void TolmekLogger::Awake() {
    callbackId_ = eng::Log::AddCallback(
        [this](const std::string& m, const std::string& s, eng::LogType t) { HandleLog(m, s, t); });
}

void TolmekLogger::Unsubscribe() {
    // An id of 0 means no subscription, which makes the second of the two teardown calls do
    // nothing.
    if (callbackId_) eng::Log::RemoveCallback(callbackId_);
    callbackId_ = 0;
}

void TolmekLogger::OnDestroy() {
    Unsubscribe();
}
void TolmekLogger::OnApplicationQuit() {
    Unsubscribe();
}

void TolmekLogger::HandleLog(const std::string& message, const std::string& stack,
                             eng::LogType type) {
    if (type != eng::LogType::Exception || isExceptionHangled) return;
    eng::AudioListener::SetVolume(0.0f);
    exceptionInfo = LocalTimeText() + "\n" + message + "\n" + stack;
    // Set before Emit, so an exception logged by a listener returns early instead of emitting
    // again.
    isExceptionHangled = true;
    // The lambda owns a copy of the text, so a listener may keep it after this component is gone.
    exceptionEvent.Emit([info = exceptionInfo] { return info; });
}
