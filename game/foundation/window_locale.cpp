#include "game/foundation/window_locale.hpp"

#include "game/session/core/save_manager.hpp"

void WindowLocale::OnInitializeUI() {
    SaveManager* save = ManagerSingleton<SaveManager>::IsRegistered() ? Managers::save() : nullptr;
    if (!save || save->IsReady()) {
        Init();
        return;
    }
    dataLoaded_ = save->DataLoaded.Connect([this](bool loaded) { OnDataLoaded(loaded); });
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
