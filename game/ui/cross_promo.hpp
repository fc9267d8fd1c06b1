#pragma once

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/reference_field.hpp"
#include "game/services/ad_manager.hpp"

// The menu's panel for another game of the maker. When created on a platform other than its
// own, its object hides. Otherwise it hides every panel, draws one of the advertising manager's
// `crossPromoInfo` entries by weight (entries of weight 0 or less never) and shows the first
// panel of that game; with nothing to draw, or no panel for the drawn game, none shows.
class CrossPromoController : public eng::Component {
  public:
    struct CrossPromoPanel {
        eng::Ref<eng::GameObject> panel;
        AdManager::CrossPromoItem::GameId gameId = AdManager::CrossPromoItem::GameId::Quillmere;
    };
    static constexpr const char* kDumpSection = "crossPromo";

    std::string platform = "Android";
    std::vector<CrossPromoPanel> crossPromoPanels;

    void Start() override;
    void OnDestroy() override;
    // Draws again from `entries` and shows the drawn game's panel; the index of the shown panel
    // in `crossPromoPanels`, or -1.
    int Choose(const std::vector<AdManager::CrossPromoItem>& entries);
    int ShownPanel() const { return shown_; }

  private:
    eng::Random random_{0xc9055eedull};
    int shown_ = -1;
};

// A button that opens its authored address in the device's browser or store (http and https
// addresses only).
class OpenURLButton : public eng::Component {
  public:
    std::string url;
    void Start() override;
    void OpenUrlButton(const std::string& address);
};

template <>
struct eng::FieldTraits<CrossPromoController::CrossPromoPanel> {
    static constexpr bool kHoldsReferences = true;
    static const char* TypeName() { return "cross-promotion panel"; }
    static bool Read(const Json& j, CrossPromoController::CrossPromoPanel& out, std::string& err);
    static Json Write(const CrossPromoController::CrossPromoPanel& v);
};
