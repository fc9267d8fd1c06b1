/*
 * Fills the crash panel's texts and, on a crash, shows the crash text, sets the interface's
 * exception flag and opens the crash window. OnInitializeUI runs its set-up once: it finds the
 * texts, writes the build and language texts, connects to the logger and then asks whether a crash
 * is already held. A new crash and a held one both go through OnException. After that LateUpdate
 * stops the clock in frames without a crash window.
 */
#include "game/ui/exception_panel.hpp"

#include "engine/scene/application.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/widgets.hpp"
#include "game/contracts/contract.hpp"
#include "game/foundation/language_setting.hpp"
#include "game/foundation/locale.hpp"
#include "game/foundation/tolmek_logger.hpp"
#include "game/foundation/window_locale.hpp"
#include "game/ui/ui_bootstrap.hpp"
#include "game/ui/windows.hpp"

namespace {
constexpr const char* kPlatformName = "Linux";
constexpr const char* kAdviceKey = "errorAdviceTxt";
constexpr const char* kTitleKey = "errorTitleTxt";

// Gives the first Text whose object has this name, or null. Users of the four text fields check
// for null, so a panel may lack some of them.
eng::ui::Text* TextAt(eng::GameObject* root, const char* name) {
    for (auto* t : root->GetComponentsInChildren<eng::ui::Text>(true))
        if (t->gameObject()->GetName() == name) return t;
    return nullptr;
}
}  // namespace

std::string ExceptionPanel::MakeBuildText(const std::string& version, const std::string& platform) {
    // Both placeholders must be present in kBuildFormat, because replace throws when find returns
    // npos. Version 1.2 on Linux gives "Brambleton 1.2 (Linux)".
    std::string s = kBuildFormat;
    s.replace(s.find("{0}"), 3, version);
    s.replace(s.find("{1}"), 3, platform);
    return s;
}

void ExceptionPanel::FindTexts() {
    eng::GameObject* root = gameObject();
    // Only empty fields are searched for, so texts assigned beforehand are kept.
    if (!text) text = TextAt(root, "ExceptionText");
    if (!buildInfoText) buildInfoText = TextAt(root, "BuildInfoText");
    if (!adviceText) adviceText = TextAt(root, "AdviceText");
    if (!titleText) titleText = TextAt(root, "TitleText");
}

void ExceptionPanel::RefreshTexts() {
    if (titleText) titleText->text = Tolmek::Locale::GetTranslationByKey(kTitleKey);
    if (adviceText) adviceText->text = Tolmek::Locale::GetTranslationByKey(kAdviceKey);
}

void ExceptionPanel::FollowLanguage() {
    eng::Ref<ExceptionPanel> self(this);
    // The parameter pack lets one handler serve both signals, whatever arguments they pass.
    auto refresh = [self](auto&&...) {
        if (ExceptionPanel* p = self.Get()) p->RefreshTexts();
    };
    connections += LanguageSetting::Instance().ChangeLanguageEvent.Connect(refresh);
    // Loading progress applies the saved language without announcing it.
    if (IProgressSource* progress = Contract<IProgressSource>::Get())
        connections += progress->ProgressLoaded().Connect(refresh);
}

void ExceptionPanel::OnInitializeUI() {
    // Start calls this too; without the flag a second call would connect the handlers twice.
    if (isInitialized_) return;
    isInitialized_ = true;
    FindTexts();
    buildText_ = MakeBuildText(eng::Application::version(), kPlatformName);
    if (buildInfoText) buildInfoText->text = buildText_;
    RefreshTexts();
    FollowLanguage();
    if (!logger) logger = eng::FindObjectOfType<TolmekLogger>(true);
    if (!logger) return;
    eng::Ref<ExceptionPanel> self(this);
    connections += logger->exceptionEvent.Connect([self](std::function<std::string()> getter) {
        if (ExceptionPanel* p = self.Get()) p->OnException(std::move(getter));
    });
    // The connection above only hears crashes raised from now on, so one already held is fetched
    // here. The getter yields an empty string if the logger is gone by then.
    if (logger->HasException()) {
        eng::Ref<TolmekLogger> lg(logger);
        OnException([lg] { return lg ? lg->ExceptionInfo() : std::string(); });
    }
}

void ExceptionPanel::OnException(std::function<std::string()> getter) {
    hasException_ = true;
    UIBootstrap::SetHasException(true);
    RefreshTexts();
    // An empty getter leaves the previous text in place, but the flag is still set and the window
    // still opens.
    if (getter) {
        shownText_ = getter();
        if (text) text->text = shownText_;
    }
    if (ExceptionWindow* w = ExceptionWindow::Instance()) w->OpenWindow();
}

// Repeated every frame, so a time scale set elsewhere in the meantime is overridden again.
void ExceptionPanel::LateUpdate() {
    // Without a crash window (a panel outside the interface root) the panel holds the clock.
    if (hasException_ && !ExceptionWindow::Instance()) eng::Time::SetTimeScale(0.0f);
}

void ExceptionPanel::OnDestroy() {
    connections.Clear();
}

void ExceptionExitButton::Exit() {
    eng::Application::Quit();
}
