#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "game/foundation/locale_string.hpp"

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
