#include "game/ui/hud_register.hpp"

#include "engine/scene/component_registry.hpp"
#include "engine/ui/widgets.hpp"
#include "game/ui/hud_banners.hpp"
#include "game/ui/hud_events.hpp"
#include "game/ui/hud_notices.hpp"

namespace {
template <class B>
eng::ComponentRegistry::Builder<B>& BannerFields(eng::ComponentRegistry::Builder<B>&& b) {
    return b.Field("panelObj", static_cast<eng::Ref<eng::GameObject> B::*>(&B::panelObj))
        .Field("panelDuration", static_cast<float B::*>(&B::panelDuration));
}
}  // namespace

void RegisterHudStatusComponents(eng::ComponentRegistry& r) {
    r.Register<ImportantMessagesPanel>("ImportantMessagesPanel");
    BannerFields(r.Register<AggressionPanel>("AggressionPanel"));
    BannerFields(r.Register<NewLevelPanel>("NewLevelPanel"))
        .Field("levelText", &NewLevelPanel::levelText);
    BannerFields(r.Register<NewQuestPanel>("NewQuestPanel"))
        .Field("questNameText", &NewQuestPanel::questNameText);
    using E = ImportantEventsPanel;
    r.Register<E>("ImportantEventsPanel")
        .Field("importantEvents", &E::importantEvents)
        .Field("infoText", &E::infoText)
        .Field("sleepInfoObj", &E::sleepInfoObj)
        .Field("dieInfoObj", &E::dieInfoObj);
    using N = NoticeSpawner;
    r.Register<N>("NoticeSpawner")
        .Field("lifetime", &N::lifetime)
        .Field("noticesMaximum", &N::noticesMaximum)
        .Field("punchScale", &N::punchScale)
        .Field("punchDuration", &N::punchDuration)
        .Field("fadeDelay", &N::fadeDelay)
        .Field("fadeTime", &N::fadeTime)
        .Field("doScaleOnAdd", &N::doScaleOnAdd)
        .Field("punchScaleOnAdd", &N::punchScaleOnAdd)
        .Field("scaleOnAdd", &N::scaleOnAdd)
        .Field("smoothAdd", &N::smoothAdd)
        .Field("addCountRange", &N::addCountRange)
        .Field("addTimeRange", &N::addTimeRange)
        .Field("showChildXpOnlyWhenNeedSatisfied", &N::showChildXpOnlyWhenNeedSatisfied)
        .Field("resourceNotice", &N::resourceNotice)
        .Field("foodPointsNotice", &N::foodPointsNotice)
        .Field("expNotice", &N::expNotice)
        .Field("goldCheeseNotice", &N::goldCheeseNotice)
        .Field("childExpNotice", &N::childExpNotice);
}
