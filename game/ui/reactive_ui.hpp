#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/field_traits.hpp"
#include "engine/scene/object.hpp"

class Window;

// The kind of a pop-up card; it selects the card's policy.
enum class ReactiveUiKind : int32_t {
    Exception = 0,
    LoadingAdvice = 1,
    ImportantDeath = 2,
    ImportantSleep = 3,
    ImportantBuild = 4,
    ImportantUpgrade = 5,
    ImportantMakeSpouse = 6,
    ImportantMakeChild = 7,
    AuxiliaryIntro = 8,
    AuxiliaryPotentialWife = 9,
    AuxiliaryFirstHoleEnter = 10,
    AuxiliaryFirstBuildEnter = 11,
    AuxiliaryChildStage1 = 13,
    AuxiliaryChildStage2 = 14,
    AuxiliaryChildLeave = 16,
    AuxiliaryCottageFind = 17,
    AuxiliaryMakeChildHint = 18,
    SkinUnlock = 21,
    AuxiliaryFirstGoldCheese = 22,
    AuxiliaryMouseGoldSkin = 23,
    AuxiliaryMouseKingSkin = 24,
};

// The window a card belongs to.
enum class ReactiveUiOrigin : int32_t {
    None = 0,
    Game = 1,
    MainMenu = 2,
    GameMenu = 3,
    Settings = 4,
    Shop = 5,
};

enum class ReactiveUiSafeMoment : int32_t {
    Immediate = 0,
    WhenSlotFree = 1,
    WhenGameWindowActive = 2,
    WhenOriginWindowActive = 3,
};

enum class ReactiveUiSameKindPolicy : int32_t { KeepAll = 0, IgnoreNew = 1, ReplacePending = 2 };

// Every kind, in value order.
inline constexpr ReactiveUiKind kAllReactiveUiKinds[] = {
    ReactiveUiKind::Exception,
    ReactiveUiKind::LoadingAdvice,
    ReactiveUiKind::ImportantDeath,
    ReactiveUiKind::ImportantSleep,
    ReactiveUiKind::ImportantBuild,
    ReactiveUiKind::ImportantUpgrade,
    ReactiveUiKind::ImportantMakeSpouse,
    ReactiveUiKind::ImportantMakeChild,
    ReactiveUiKind::AuxiliaryIntro,
    ReactiveUiKind::AuxiliaryPotentialWife,
    ReactiveUiKind::AuxiliaryFirstHoleEnter,
    ReactiveUiKind::AuxiliaryFirstBuildEnter,
    ReactiveUiKind::AuxiliaryChildStage1,
    ReactiveUiKind::AuxiliaryChildStage2,
    ReactiveUiKind::AuxiliaryChildLeave,
    ReactiveUiKind::AuxiliaryCottageFind,
    ReactiveUiKind::AuxiliaryMakeChildHint,
    ReactiveUiKind::SkinUnlock,
    ReactiveUiKind::AuxiliaryFirstGoldCheese,
    ReactiveUiKind::AuxiliaryMouseGoldSkin,
    ReactiveUiKind::AuxiliaryMouseKingSkin,
};

// Member names; an empty string for a value outside the enumeration.
const char* EnumName(ReactiveUiKind v);
const char* EnumName(ReactiveUiOrigin v);
const char* EnumName(ReactiveUiSafeMoment v);
const char* EnumName(ReactiveUiSameKindPolicy v);

// How cards of one kind are queued and when they may show (authored, one per kind).
struct ReactiveUiPolicy {
    ReactiveUiKind _kind = ReactiveUiKind::Exception;
    int _priority = 0;
    ReactiveUiSafeMoment _safeMoment = ReactiveUiSafeMoment::WhenSlotFree;
    ReactiveUiSameKindPolicy _sameKindPolicy = ReactiveUiSameKindPolicy::KeepAll;
    bool _canQueue = true;
    bool _canInterruptCurrent = false;

    ReactiveUiKind Kind() const { return _kind; }
    int Priority() const { return _priority; }
    ReactiveUiSafeMoment SafeMoment() const { return _safeMoment; }
    ReactiveUiSameKindPolicy SameKindPolicy() const { return _sameKindPolicy; }
    bool CanQueue() const { return _canQueue; }
    bool CanInterruptCurrent() const { return _canInterruptCurrent; }
};

void from_json(const eng::Json& j, ReactiveUiPolicy& p);
void to_json(eng::Json& j, const ReactiveUiPolicy& p);

// One card: the window it opens, the action that fills and opens it, and a relevance test asked
// before queueing and before showing (a missing one always answers true).
class ReactiveUiRequest {
  public:
    using Action = std::function<void()>;
    using Predicate = std::function<bool()>;

    // Throws std::invalid_argument naming "targetWindow" or "show" when either is missing.
    ReactiveUiRequest(ReactiveUiKind kind, Window* targetWindow, Action show,
                      Predicate isStillRelevant = {},
                      ReactiveUiOrigin origin = ReactiveUiOrigin::None);

    ReactiveUiKind Kind() const { return kind_; }
    ReactiveUiOrigin Origin() const { return origin_; }
    // Null once the window is destroyed.
    Window* TargetWindow() const;
    const Action& Show() const { return show_; }
    bool IsStillRelevant() const { return !isStillRelevant_ || isStillRelevant_(); }
    // The target window's class name, or "none".
    std::string TargetName() const;

  private:
    ReactiveUiKind kind_;
    ReactiveUiOrigin origin_;
    eng::Ref<Window> target_;
    Action show_;
    Predicate isStillRelevant_;
};
