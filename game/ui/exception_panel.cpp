#include "game/ui/exception_panel.hpp"

#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "game/foundation/tolmek_logger.hpp"
#include "game/ui/ui_bootstrap.hpp"

void ExceptionPanel::Start() {
    TolmekLogger* logger = eng::FindObjectOfType<TolmekLogger>(true);
    if (!logger) return;
    eng::Ref<ExceptionPanel> self(this);
    connections += logger->exceptionEvent.Connect([self](std::function<std::string()> text) {
        if (ExceptionPanel* p = self.Get()) p->Show(text());
    });
    if (logger->HasException()) Show(logger->ExceptionInfo());
}

void ExceptionPanel::Show(const std::string& text) {
    UIBootstrap::SetHasException(true);
    shownText_ = text;
    showing_ = true;
    eng::Time::SetTimeScale(0.0f);
}

void ExceptionPanel::Update() {
    if (showing_) eng::Time::SetTimeScale(0.0f);  // the crash screen holds the clock stopped
}
