#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "game/foundation/locale_string.hpp"

// What the localisation needs of saved progress: whether it has been applied, and the event
// raised once when it is. The save layer installs itself; without one, texts are set at once.
class IProgressSource {
  public:
    virtual ~IProgressSource() = default;
    virtual bool IsProgressReady() const = 0;
    virtual eng::Signal<bool>& ProgressLoaded() = 0;

    static IProgressSource* Current() { return current_; }
    static void SetCurrent(IProgressSource* s) { current_ = s; }

  private:
    static inline IProgressSource* current_ = nullptr;
};

// Shows the localised texts of a window's labels once progress is loaded, and sets every label
// again, in list order, whenever the language changes. Labels are reached through a text setter
// so this component does not depend on the interface widgets. Its language subscriptions end
// when it is destroyed.
class WindowLocale : public eng::Component {
  public:
    struct LocaleObject {
        std::function<void(const std::string&)> text;
        Tolmek::LocaleString localeString;
        void UpdateValue() const {
            if (text) text(localeString.Value());
        }
    };

    std::vector<LocaleObject> localeObjs;

    // Called once by the interface bootstrap.
    void OnInitializeUI();
    void Init();
    void OnDataLoaded(bool loaded);
    bool IsInitialized() const { return initialized_; }

    void OnDestroy() override;

  private:
    eng::Connection dataLoaded_;
    eng::ConnectionList languageConnections_;
    bool initialized_ = false;
};
