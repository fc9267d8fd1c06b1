#include "game/ui/iuc_panel.hpp"

#include "engine/core/log.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/ui/card_widgets.hpp"
#include "game/ui/windows.hpp"

void IUCPanel::OnInitializeUI() {
    CardWidgets::OnClick(*this, kBack, &IUCPanel::PrevIU);
    CardWidgets::OnClick(*this, kNext, &IUCPanel::NextIU);
    CardWidgets::OnClick(*this, kClose, &IUCPanel::Close);
    eng::Ref<IUCPanel> self(this);
    language_ = Tolmek::LocaleString::SubscribeForChangeLanguage([self] {
        if (IUCPanel* p = self.Get(); p && p->hasCard_) p->SetupPanel();
    });
    StateDump::Register(
        kDumpSection, [this] { return StateDumpSection(); }, this);
}

void IUCPanel::OnDestroy() {
    language_.Disconnect();
    StateDump::Unregister(kDumpSection, this);
}

IUCPanel* IUCPanel::OfHintWindow() {
    IucWindow* w = IucWindow::Instance();
    return w ? w->GetComponentInChildren<IUCPanel>(true) : nullptr;
}

void IUCPanel::InitPanel(const std::vector<InfoUnitChain>* list) {
    if (!list || list->empty()) {
        eng::Log::Error(kNullRef);
        return;
    }
    list_ = *list;
    index_ = 0;
    hasCard_ = true;
}

void IUCPanel::InitPanel(const InfoUnitChain& card) {
    list_.clear();
    single_ = card;
    index_ = 0;
    hasCard_ = true;
}

void IUCPanel::OpenPanel(const std::vector<InfoUnitChain>* list) {
    InitPanel(list);
    OpenPanel();
}

void IUCPanel::OpenPanel(const InfoUnitChain& card) {
    InitPanel(card);
    OpenPanel();
}

void IUCPanel::OpenPanel() {
    CardWidgets::SetActive(*this, kCloseLoading, false);
    if (!hasCard_) return;
    if (IucWindow* w = IucWindow::Instance()) {
        GameWindow* game = GameWindow::Instance();
        MenuWindow* menu = MenuWindow::Instance();
        if (game && game->IsOpened())
            w->OpenFromGame();
        else if (menu && menu->IsOpened())
            w->OpenFromMenu();
        else
            w->OpenStandalone();
    }
    SetupPanel();
}

void IUCPanel::OpenPanelFromGame(const InfoUnitChain& card) {
    InitPanel(card);
    CardWidgets::SetActive(*this, kCloseLoading, false);
    if (IucWindow* w = IucWindow::Instance()) w->OpenFromGame();
    SetupPanel();
}

void IUCPanel::SetupPanel() {
    if (!hasCard_) return;
    const InfoUnitChain& card = Current();
    const bool two = !card.sprite2.empty();
    CardWidgets::SetActive(*this, kSingle, !two);
    CardWidgets::SetActive(*this, kDouble, two);
    if (two) {
        CardWidgets::SetSprite(*this, kDoubleImage1, card.sprite1);
        CardWidgets::SetSprite(*this, kDoubleImage2, card.sprite2);
    } else {
        CardWidgets::SetSprite(*this, kSingleImage, card.sprite1);
    }
    CardWidgets::SetText(*this, kText, card.info.Value());
    const int count = static_cast<int>(list_.size());
    const bool paged = count > 1;
    CardWidgets::SetActive(*this, kBack, paged && index_ > 0);
    CardWidgets::SetActive(*this, kNext, paged && index_ < count - 1);
    CardWidgets::SetActive(*this, kClose, !paged || index_ == count - 1);
}

void IUCPanel::PrevIU() {
    if (index_ > 0) --index_;
    SetupPanel();
}

void IUCPanel::NextIU() {
    if (index_ + 1 < static_cast<int>(list_.size())) ++index_;
    SetupPanel();
}

void IUCPanel::Close() {
    if (IucWindow* w = IucWindow::Instance()) w->CloseWindowUIC();
}

eng::Json IUCPanel::StateDumpSection() const {
    IucWindow* w = IucWindow::Instance();
    return eng::Json{{"open", w && w->IsOpened()},
                     {"text", CardWidgets::ReadText(*this, kText)},
                     {"card", index_ + 1},
                     {"cards", CardCount()},
                     {"back", CardWidgets::IsActive(*this, kBack)},
                     {"next", CardWidgets::IsActive(*this, kNext)},
                     {"close", CardWidgets::IsActive(*this, kClose)}};
}
