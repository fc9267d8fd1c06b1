#pragma once

#include <functional>
#include <string>

#include "engine/scene/component.hpp"
#include "game/ui/window.hpp"

class TolmekLogger;
namespace eng::ui {
class Text;
}

// The crash panel: takes the crash logger's first crash (also one recorded before the panel
// existed), shows the crash text with the build text and opens the crash window. Its fixed title
// and advice follow the language: they are written again on every language change, once saved
// progress (and with it the saved language) is applied, and when a crash is shown.
class ExceptionPanel : public eng::Component, public IInitializableUI {
  public:
    static constexpr const char* kBuildFormat = "Brambleton {0} ({1})";

    TolmekLogger* logger = nullptr;
    eng::ui::Text* text = nullptr;
    eng::ui::Text* buildInfoText = nullptr;
    eng::ui::Text* adviceText = nullptr;
    eng::ui::Text* titleText = nullptr;

    void OnInitializeUI() override;
    void OnException(std::function<std::string()> getter);
    bool HasException() const { return hasException_; }
    bool IsShowing() const { return hasException_; }
    void Start() override { OnInitializeUI(); }
    void LateUpdate() override;
    const std::string& ShownText() const { return shownText_; }
    const std::string& BuildText() const { return buildText_; }
    void OnDestroy() override;

    // "Brambleton <version> (<platform name>)".
    static std::string MakeBuildText(const std::string& version, const std::string& platform);

  private:
    void FindTexts();
    // The fixed title and advice, in the language in use now.
    void RefreshTexts();
    void FollowLanguage();
    bool isInitialized_ = false;
    bool hasException_ = false;
    std::string shownText_;
    std::string buildText_;
};

// The crash window's exit button: quits the application.
class ExceptionExitButton : public eng::Component {
  public:
    void Exit();
};
