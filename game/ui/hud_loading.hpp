#pragma once

#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object.hpp"
#include "game/foundation/locale_string.hpp"
#include "game/kinds/domain_kinds.hpp"
#include "game/ui/window.hpp"

namespace eng {
class Transform;
namespace ui {
class Text;
class Button;
class RectTransform;
}  // namespace ui
}  // namespace eng
class PlayerTeleporter;
class PlayerMove;
class PotentialSpouse;
class Teleport;

// One advice card a scene change: the saved index (clamped into the list) picks the card and then
// moves on modulo the count, so launches go on through the cards in turn. The card shows over the
// screen while the scene loads and can be closed once loading is done.
class LoadingPanel : public eng::Component, public IInitializableUI {
  public:
    std::vector<Tolmek::LocaleString> IUCs;
    eng::Ref<eng::GameObject> cardObj;
    eng::Ref<eng::ui::Text> adviceText;
    eng::Ref<eng::ui::Button> closeLoadingButton;
    eng::Ref<eng::GameObject> loadingObj;

    void OnInitializeUI() override;
    void OnSceneChangeStarted();
    void OnSceneChangeCompleted();
    void CloseCard();
    // The card shown for a saved index (clamped into 0..count-1) and the index stored after it.
    static int ShownAdvice(int saved, int count);
    static int NextAdvice(int shown, int count) { return count > 0 ? (shown + 1) % count : 0; }
    int CurLoadingAdvice() const;
    void SetCurLoadingAdvice(int value);
    int ShownIndex() const { return shown_; }

  private:
    eng::ConnectionList connections_;
    int shown_ = -1;
};

// Offers the spouse's next child, or the replacement of the eldest grown child, with its price in
// food and the level it needs; shown only with a spouse, no growing child and outside the holes.
class MakeChildPanel : public eng::Component, public IWindowChild {
  public:
    eng::Ref<eng::GameObject> makeChildButtonGo;
    eng::Ref<eng::ui::Button> makeChildButton;
    eng::Ref<eng::ui::Text> makeChildPriceText;
    eng::Ref<eng::GameObject> levelNeedPanel;
    eng::Ref<eng::ui::Text> levelNeedText;
    eng::Ref<eng::GameObject> makeExtraChildButtonGo;
    eng::Ref<eng::ui::Button> makeExtraChildButton;
    int holeMask = 238;

    void Awake() override;
    void WindowChangeState(bool enabled) override;
    void Refresh();
    void MakeChild();
    void MakeExtraChild();

  private:
    void Subscribe();
    void BindTeleporter(eng::GameObject* player);
    eng::ConnectionList subscriptions_, clicks_;
    eng::Connection teleporter_;
    bool isSubscribed = false;
};

// The game screen's map button: opens the map window.
class MapButton : public eng::Component {
  public:
    void Awake() override;

  private:
    eng::Connection click_;
};

// The forest map: the map button only in the forest itself, and, each time the map opens, the
// player's pointer turned by its heading, the potential spouses that can still be taken, the
// hole entrances and the forest's water place marked for the map, each placed at x / terrainSize
// and z / terrainSize of the map's size.
class MapPanel : public eng::Component, public IInitializableUI {
  public:
    eng::Ref<eng::ui::RectTransform> mapImage;
    eng::Ref<eng::GameObject> buttonGO;
    eng::Ref<eng::ui::RectTransform> playerPointerRect;
    eng::Ref<eng::ui::RectTransform> playerIconRect;
    std::vector<eng::Ref<eng::ui::RectTransform>> wildWifeRects;
    std::vector<eng::Ref<eng::ui::RectTransform>> holeEntranceRects;
    eng::Ref<eng::ui::RectTransform> waterLocationRect;
    eng::Ref<eng::ui::Button> closeButton;
    float terrainSize = 650;

    void OnInitializeUI() override;
    void SetupPanel();
    // The icon's position on a map of `size` for a world position.
    static eng::Vec2 MapPosition(eng::Vec3 world, eng::Vec2 size, float terrainSize);

  private:
    void Bind(eng::GameObject* player);
    void RefreshButton();
    void FindHoleEntrances();
    void Place(eng::ui::RectTransform* icon, eng::Vec3 world) const;
    // The first active water place of the forest marked for the map, or the icon hidden.
    void PlaceWater();
    eng::Vec2 playerIconOffset;
    eng::Ref<eng::Transform> playerTransform;
    eng::Ref<PlayerMove> playerMove;
    std::vector<eng::Ref<PotentialSpouse>> spouses;
    std::vector<eng::Ref<Teleport>> holeEntrances;
    eng::ConnectionList lasting_, player_;
};
