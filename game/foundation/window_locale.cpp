#include "game/foundation/window_locale.hpp"

void WindowLocale::OnInitializeUI() {
    IProgressSource* progress = IProgressSource::Current();
    if (!progress || progress->IsProgressReady()) {
        Init();
        return;
    }
    dataLoaded_ = progress->ProgressLoaded().Connect([this](bool loaded) { OnDataLoaded(loaded); });
}

void WindowLocale::OnDataLoaded(bool /*loaded*/) {
    Init();
}

void WindowLocale::Init() {
    dataLoaded_.Disconnect();
    if (initialized_) return;
    initialized_ = true;
    for (size_t i = 0; i < localeObjs.size(); ++i) {
        languageConnections_ += Tolmek::LocaleString::SubscribeForChangeLanguage(
            [this, i] { localeObjs[i].UpdateValue(); });
        localeObjs[i].UpdateValue();
    }
}

void WindowLocale::OnDestroy() {
    dataLoaded_.Disconnect();
    languageConnections_.Clear();
}
