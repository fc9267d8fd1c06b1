#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/scene/field_traits.hpp"
#include "game/foundation/info_unit_chain.hpp"
#include "game/foundation/locale_string.hpp"
#include "game/ui/window.hpp"

// The pager of the hint-card window: lays out one card of the current hint (one picture or two,
// the text) and shows back while a card lies before it, next while one lies after it, and close
// on the last card or a stand-alone one. Paging stops at the ends. Snapshot section "hintCard".
class IUCPanel : public eng::Component, public IInitializableUI {
  public:
    static constexpr const char* kSingle = "Panel/Single";
    static constexpr const char* kSingleImage = "Panel/Single/Image";
    static constexpr const char* kDouble = "Panel/Double";
    static constexpr const char* kDoubleImage1 = "Panel/Double/Image1";
    static constexpr const char* kDoubleImage2 = "Panel/Double/Image2";
    static constexpr const char* kText = "Panel/Text";
    static constexpr const char* kBack = "Panel/Buttons/Back";
    static constexpr const char* kNext = "Panel/Buttons/Next";
    static constexpr const char* kClose = "Panel/Buttons/Close";
    static constexpr const char* kCloseLoading = "Panel/Buttons/CloseLoading";
    static constexpr const char* kNullRef = "Null ref: IUCPanel";
    static constexpr const char* kDumpSection = "hintCard";

    void OnInitializeUI() override;
    void OnDestroy() override;

    // The pager of the hint-card window, or none while it is not loaded.
    static IUCPanel* OfHintWindow();

    void InitPanel(const std::vector<InfoUnitChain>* list);
    void InitPanel(const InfoUnitChain& card);
    void OpenPanel(const std::vector<InfoUnitChain>* list);
    void OpenPanel(const InfoUnitChain& card);
    void OpenPanel();
    void OpenPanelFromGame(const InfoUnitChain& card);
    void SetupPanel();
    void PrevIU();
    void NextIU();
    void Close();

    bool HasCard() const { return hasCard_; }
    int CardIndex() const { return index_; }
    int CardCount() const {
        return list_.empty() ? (hasCard_ ? 1 : 0) : static_cast<int>(list_.size());
    }
    eng::Json StateDumpSection() const;

  private:
    const InfoUnitChain& Current() const { return list_.empty() ? single_ : list_[index_]; }

    std::vector<InfoUnitChain> list_;
    InfoUnitChain single_;
    bool hasCard_ = false;
    int index_ = 0;
    eng::Connection language_;
};
