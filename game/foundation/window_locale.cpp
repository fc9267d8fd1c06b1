/*
 * Fills localised labels once progress is available and refreshes them on language changes.
 * OnInitializeUI runs Init at once when there is no progress source or it is ready; otherwise
 * OnDataLoaded runs it on the signal.
 */
#include "game/foundation/window_locale.hpp"

#include "engine/core/log.hpp"
#include "game/contracts/contract.hpp"

namespace {
WindowLocale::LabelWriter& Writer() {
    static WindowLocale::LabelWriter w;
    return w;
}
}  // namespace

void WindowLocale::SetLabelWriter(LabelWriter writer) {
    Writer() = std::move(writer);
}

void WindowLocale::LocaleObject::UpdateValue() const {
    // A setter given in code takes precedence, and the authored label is then not consulted.
    if (text) {
        text(localeString.Value());
        return;
    }
    eng::GameObject* go = label.Get();
    if (!go) return;
    if (!Writer() || !Writer()(*go, localeString.Value()))
        eng::Log::Error("WindowLocale: '" + go->transform()->Path() + "' has no text label");
}

void WindowLocale::OnInitializeUI() {
    IProgressSource* progress = Contract<IProgressSource>::Get();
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
    // A repeated call must not subscribe the labels a second time.
    if (initialized_) return;
    initialized_ = true;
    for (size_t i = 0; i < localeObjs.size(); ++i) {
        // Captures the index, not a reference that vector growth could invalidate; entries must
        // not be removed while subscribed.
        languageConnections_ += Tolmek::LocaleString::SubscribeForChangeLanguage(
            [this, i] { localeObjs[i].UpdateValue(); });
        localeObjs[i].UpdateValue();
    }
}

void WindowLocale::OnDestroy() {
    dataLoaded_.Disconnect();
    languageConnections_.Clear();
}
