#include "game/ui/reactive_ui.hpp"

#include <stdexcept>
#include <typeinfo>

#include "engine/core/type_name.hpp"
#include "game/ui/window.hpp"

namespace {
struct KindName {
    ReactiveUiKind kind;
    const char* name;
};
constexpr KindName kKindNames[] = {
    {ReactiveUiKind::Exception, "Exception"},
    {ReactiveUiKind::LoadingAdvice, "LoadingAdvice"},
    {ReactiveUiKind::ImportantDeath, "ImportantDeath"},
    {ReactiveUiKind::ImportantSleep, "ImportantSleep"},
    {ReactiveUiKind::ImportantBuild, "ImportantBuild"},
    {ReactiveUiKind::ImportantUpgrade, "ImportantUpgrade"},
    {ReactiveUiKind::ImportantMakeSpouse, "ImportantMakeSpouse"},
    {ReactiveUiKind::ImportantMakeChild, "ImportantMakeChild"},
    {ReactiveUiKind::AuxiliaryIntro, "AuxiliaryIntro"},
    {ReactiveUiKind::AuxiliaryPotentialWife, "AuxiliaryPotentialWife"},
    {ReactiveUiKind::AuxiliaryFirstHoleEnter, "AuxiliaryFirstHoleEnter"},
    {ReactiveUiKind::AuxiliaryFirstBuildEnter, "AuxiliaryFirstBuildEnter"},
    {ReactiveUiKind::AuxiliaryChildStage1, "AuxiliaryChildStage1"},
    {ReactiveUiKind::AuxiliaryChildStage2, "AuxiliaryChildStage2"},
    {ReactiveUiKind::AuxiliaryChildLeave, "AuxiliaryChildLeave"},
    {ReactiveUiKind::AuxiliaryCottageFind, "AuxiliaryCottageFind"},
    {ReactiveUiKind::AuxiliaryMakeChildHint, "AuxiliaryMakeChildHint"},
    {ReactiveUiKind::SkinUnlock, "SkinUnlock"},
    {ReactiveUiKind::AuxiliaryFirstGoldCheese, "AuxiliaryFirstGoldCheese"},
    {ReactiveUiKind::AuxiliaryMouseGoldSkin, "AuxiliaryMouseGoldSkin"},
    {ReactiveUiKind::AuxiliaryMouseKingSkin, "AuxiliaryMouseKingSkin"},
};
constexpr const char* kOriginNames[] = {"None", "Game", "MainMenu", "GameMenu", "Settings", "Shop"};
constexpr const char* kSafeMomentNames[] = {"Immediate", "WhenSlotFree", "WhenGameWindowActive",
                                            "WhenOriginWindowActive"};
constexpr const char* kSameKindNames[] = {"KeepAll", "IgnoreNew", "ReplacePending"};

template <size_t N>
const char* Lookup(const char* const (&names)[N], int32_t v) {
    return v >= 0 && static_cast<size_t>(v) < N ? names[v] : "";
}

bool MatchPredicate() {
    return true;
}
}  // namespace

const char* EnumName(ReactiveUiKind v) {
    for (const KindName& k : kKindNames)
        if (k.kind == v) return k.name;
    return "";
}
const char* EnumName(ReactiveUiOrigin v) {
    return Lookup(kOriginNames, static_cast<int32_t>(v));
}
const char* EnumName(ReactiveUiSafeMoment v) {
    return Lookup(kSafeMomentNames, static_cast<int32_t>(v));
}
const char* EnumName(ReactiveUiSameKindPolicy v) {
    return Lookup(kSameKindNames, static_cast<int32_t>(v));
}

void from_json(const eng::Json& j, ReactiveUiPolicy& p) {
    p._kind = static_cast<ReactiveUiKind>(j.value("_kind", 0));
    p._priority = j.value("_priority", 0);
    p._safeMoment = static_cast<ReactiveUiSafeMoment>(j.value("_safeMoment", 1));
    p._sameKindPolicy = static_cast<ReactiveUiSameKindPolicy>(j.value("_sameKindPolicy", 0));
    p._canQueue = j.value("_canQueue", true);
    p._canInterruptCurrent = j.value("_canInterruptCurrent", false);
}

void to_json(eng::Json& j, const ReactiveUiPolicy& p) {
    j = eng::Json{{"_kind", static_cast<int32_t>(p._kind)},
                  {"_priority", p._priority},
                  {"_safeMoment", static_cast<int32_t>(p._safeMoment)},
                  {"_sameKindPolicy", static_cast<int32_t>(p._sameKindPolicy)},
                  {"_canQueue", p._canQueue},
                  {"_canInterruptCurrent", p._canInterruptCurrent}};
}

ReactiveUiRequest::ReactiveUiRequest(ReactiveUiKind kind, Window* targetWindow, Action show,
                                     Predicate isStillRelevant, ReactiveUiOrigin origin)
    : kind_(kind),
      origin_(origin),
      target_(targetWindow),
      show_(std::move(show)),
      isStillRelevant_(isStillRelevant ? std::move(isStillRelevant) : Predicate(&MatchPredicate)) {
    if (!targetWindow) throw std::invalid_argument("targetWindow");
    if (!show_) throw std::invalid_argument("show");
}

Window* ReactiveUiRequest::TargetWindow() const {
    return target_.Get();
}

std::string ReactiveUiRequest::TargetName() const {
    Window* w = target_.Get();
    return w ? eng::ShortTypeName(typeid(*w)) : std::string("none");
}
