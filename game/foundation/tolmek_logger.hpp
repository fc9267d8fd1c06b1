#pragma once

#include <functional>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"

// Watches the engine log. The first exception entry is taken as a crash: the global audio
// listener's volume goes to 0 for good, the crash text ("dd.MM.yyyy HH:mm:ss", message, stack on
// three lines) is kept and handed once to the listeners of exceptionEvent. Later exceptions are
// ignored.
class TolmekLogger : public eng::Component {
  public:
    bool HasException() const { return isExceptionHangled; }
    const std::string& ExceptionInfo() const { return exceptionInfo; }
    // Raised once, at the first crash, with a function giving the crash text.
    eng::Signal<std::function<std::string()>> exceptionEvent;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    void HandleLog(const std::string& message, const std::string& stack, eng::LogType type);

  private:
    void Unsubscribe();
    bool isExceptionHangled = false;
    std::string exceptionInfo;
    int callbackId_ = 0;
};
