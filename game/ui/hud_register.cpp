/*
 * Ties component classes and a choice of their member variables to string names in the component
 * registry. RegisterHudStatusComponents is the one function here with external linkage: it enters
 * banners, events and notices itself, then hands the same registry to three helpers. Register
 * yields a builder on which Field calls chain, pairing a name with a pointer to member. No
 * component is created and no state is kept here. The compiler checks the pointers but not the
 * strings, so renaming a member leaves its registered name unchanged until the string is edited
 * too.
 */
#include "game/ui/hud_register.hpp"

#include "engine/scene/component_registry.hpp"
#include "engine/ui/widgets.hpp"
#include "game/ui/bar.hpp"
#include "game/ui/hud_banners.hpp"
#include "game/ui/hud_events.hpp"
#include "game/ui/hud_hole_panels.hpp"
#include "game/ui/hud_loading.hpp"
#include "game/ui/hud_notices.hpp"
#include "game/ui/hud_quest.hpp"
#include "game/ui/hud_quest_progress.hpp"
#include "game/ui/hud_scene_counters.hpp"
#include "game/ui/hud_state.hpp"
#include "game/ui/iuc_panel.hpp"
#include "game/world/storage_heap.hpp"

namespace {
// Adds the two fields the banners share and returns the builder so that the caller can chain more.
// The rvalue parameter takes the builder straight from Register, and a temporary lives only to the
// end of the caller's full expression, so chain on the result at once and do not store the
// reference.
template <class B>
eng::ComponentRegistry::Builder<B>& BannerFields(eng::ComponentRegistry::Builder<B>&& b) {
    // For an inherited member, &B::panelObj has the type of a pointer into the base that declares
    // it. The cast makes it a pointer into B, the class this builder is for.
    return b.Field("panelObj", static_cast<eng::Ref<eng::GameObject> B::*>(&B::panelObj))
        .Field("panelDuration", static_cast<float B::*>(&B::panelDuration));
}
// Does for the progress lines what BannerFields does for banners: it registers the inherited
// questIds first, then returns the builder for the line's own fields. The same lifetime rule
// holds.
template <class P>
eng::ComponentRegistry::Builder<P>& ProgressFields(eng::ComponentRegistry::Builder<P>&& b) {
    // questIds is declared in QuestProgressPanelBase, so without the cast the pointer would be
    // typed for that base and not for P.
    return b.Field("questIds", static_cast<std::vector<QuestId> P::*>(&P::questIds));
}

// Registers the quest card: its panel and buttons first, then the controller and the progress
// lines it chooses from. QuestProgressPanelBase has pure virtual methods and so gets no entry;
// each concrete line registers questIds for itself through ProgressFields.
void RegisterQuestCard(eng::ComponentRegistry& r) {
    r.Register<QuestPanel>("QuestPanel")
        .Field("questNameText", &QuestPanel::questNameText)
        .Field("questProgressBar", &QuestPanel::questProgressBar)
        .Field("qcProgressBar", &QuestPanel::qcProgressBar)
        .Field("qcNameText", &QuestPanel::qcNameText)
        .Field("qcImage", &QuestPanel::qcImage)
        .Field("qcGroup", &QuestPanel::qcGroup)
        .Field("openButton", &QuestPanel::openButton)
        .Field("moveCloseInterval", &QuestPanel::moveCloseInterval);
    r.Register<QuestPanelOpenButton>("QuestPanelOpenButton")
        .Field("questPanel", &QuestPanelOpenButton::questPanel)
        .Field("signalImage", &QuestPanelOpenButton::signalImage)
        .Field("fakeButton", &QuestPanelOpenButton::fakeButton);
    r.Register<QuestPanelCloseButton>("QuestPanelCloseButton")
        .Field("openButton", &QuestPanelCloseButton::openButton);
    r.Register<QuestArrow>("QuestArrow")
        .Field("openButton", &QuestArrow::openButton)
        .Field("arrow", &QuestArrow::arrow);
    using C = QuestCompleteUI;
    r.Register<C>("QuestCompleteUI")
        .Field("completeGroupDuration", &C::completeGroupDuration)
        .Field("questActiveGroup", &C::questActiveGroup)
        .Field("questCompleteGroup", &C::questCompleteGroup)
        .Field("expGainText", &C::expGainText)
        .Field("foodGainText", &C::foodGainText)
        .Field("openButton", &C::openButton);
    r.Register<QuestHelpButton>("QuestHelpButton")
        .Field("questPanel", &QuestHelpButton::questPanel)
        .Field("iucPanel", &QuestHelpButton::iucPanel);
    r.Register<QuestCancelButton>("QuestCancelButton");
    // Only the fallback line is registered; the list of lines, the active line and the current
    // quest are private run-time state.
    r.Register<QuestProgressPanelController>("QuestProgressPanelController")
        .Field("fallbackPanel", &QuestProgressPanelController::fallbackPanel);
    ProgressFields(r.Register<SimpleQuestProgressPanel>("SimpleQuestProgressPanel"))
        .Field("progressText", &SimpleQuestProgressPanel::progressText);
    // Its Setup and UpdateProgress are empty and it adds no member, so questIds is all there is to
    // set.
    ProgressFields(r.Register<StaticQuestProgressPanel>("StaticQuestProgressPanel"));
    using Q = CollectQuestProgressPanel;
    ProgressFields(r.Register<Q>("CollectQuestProgressPanel"))
        .Field("goldCheeseSprite", &Q::goldCheeseSprite)
        .Field("foodSprite", &Q::foodSprite)
        .Field("mouseTrapPartIcon", &Q::mouseTrapPartIcon)
        .Field("collectItemIcon", &Q::collectItemIcon)
        .Field("collectCountText", &Q::collectCountText);
    ProgressFields(r.Register<HuntQuestProgressPanel>("HuntQuestProgressPanel"))
        .Field("huntArchetypeIcon", &HuntQuestProgressPanel::huntArchetypeIcon);
    ProgressFields(r.Register<FeedFamilyQuestProgressPanel>("FeedFamilyQuestProgressPanel"))
        .Field("feedFamilyText", &FeedFamilyQuestProgressPanel::feedFamilyText);
    using T = TeachChildQuestProgressPanel;
    // displayedNeed is left out: it is private run-time state that starts as None.
    ProgressFields(r.Register<T>("TeachChildQuestProgressPanel"))
        .Field("demandPanel", &T::demandPanel)
        .Field("huntDemandIcon", &T::huntDemandIcon)
        .Field("eatDemandIcon", &T::eatDemandIcon)
        .Field("thirstIcon", &T::thirstIcon);
}
// Registers the nest and storage panels together with the in-scene counters and the layer that
// makes their labels.
void RegisterHolePanels(eng::ComponentRegistry& r) {
    r.Register<NestPanel>("NestPanel")
        .Field("nestTitleText", &NestPanel::nestTitleText)
        .Field("notExistText", &NestPanel::notExistText)
        .Field("notBuildedPanel", &NestPanel::notBuildedPanel)
        .Field("durabilityBar", &NestPanel::durabilityBar)
        .Field("buildButton", &NestPanel::buildButton)
        .Field("repairButton", &NestPanel::repairButton)
        .Field("upgradeButton", &NestPanel::upgradeButton)
        .Field("repairDurabilityThresholdPerc", &NestPanel::repairDurabilityThresholdPerc);
    r.Register<StorageFoodPanel>("StorageFoodPanel")
        .Field("counterText", &StorageFoodPanel::counterText)
        .Field("storageMask", &StorageFoodPanel::storageMask);
    // FoodCounter, FoodHeapCounter and HeapCounter get their labels through this component;
    // without an instance of it their ProjectedLabel::Make returns false. Both fields are file
    // names, which are read with ui/ put in front.
    r.Register<CounterLabels>("CounterLabels")
        .Field("textLayout", &CounterLabels::textLayout)
        .Field("barLayout", &CounterLabels::barLayout);
    // A location is tested against storageMask bit by bit: with the default 68 (64 + 4), locations
    // 4 and 64 let the counter be seen and 16 does not.
    r.Register<FoodCounter>("FoodCounter")
        .Field("counterText", &FoodCounter::counterText)
        .Field("storageMask", &FoodCounter::storageMask)
        .Field("heaps", &FoodCounter::heaps);
    r.Register<FoodHeapCounter>("FoodHeapCounter")
        .Field("bar", &FoodHeapCounter::bar)
        .Field("heap", &FoodHeapCounter::heap)
        .Field("storageMask", &FoodHeapCounter::storageMask);
    // outsideMask works the other way round from storageMask: a shared bit hides the label. With
    // the default 17 (16 + 1), location 16 hides it and 4 lets it be seen.
    r.Register<HeapCounter>("HeapCounter")
        .Field("counterText", &HeapCounter::counterText)
        .Field("heap", &HeapCounter::heap)
        .Field("outsideMask", &HeapCounter::outsideMask);
}
void RegisterLoadingAndMap(eng::ComponentRegistry& r) {
    r.Register<LoadingPanel>("LoadingPanel")
        .Field("IUCs", &LoadingPanel::IUCs)
        .Field("cardObj", &LoadingPanel::cardObj)
        .Field("adviceText", &LoadingPanel::adviceText)
        .Field("closeLoadingButton", &LoadingPanel::closeLoadingButton)
        .Field("loadingObj", &LoadingPanel::loadingObj);
    using M = MakeChildPanel;
    r.Register<M>("MakeChildPanel")
        .Field("makeChildButtonGo", &M::makeChildButtonGo)
        .Field("makeChildButton", &M::makeChildButton)
        .Field("makeChildPriceText", &M::makeChildPriceText)
        .Field("levelNeedPanel", &M::levelNeedPanel)
        .Field("levelNeedText", &M::levelNeedText)
        .Field("makeExtraChildButtonGo", &M::makeExtraChildButtonGo)
        .Field("makeExtraChildButton", &M::makeExtraChildButton)
        .Field("holeMask", &M::holeMask);
    r.Register<MapButton>("MapButton");
    r.Register<MapPanel>("MapPanel")
        .Field("mapImage", &MapPanel::mapImage)
        .Field("buttonGO", &MapPanel::buttonGO)
        .Field("playerPointerRect", &MapPanel::playerPointerRect)
        .Field("playerIconRect", &MapPanel::playerIconRect)
        .Field("wildWifeRects", &MapPanel::wildWifeRects)
        .Field("holeEntranceRects", &MapPanel::holeEntranceRects)
        .Field("waterLocationRect", &MapPanel::waterLocationRect)
        .Field("closeButton", &MapPanel::closeButton)
        .Field("terrainSize", &MapPanel::terrainSize);
}
}  // namespace

void RegisterHudStatusComponents(eng::ComponentRegistry& r) {
    r.Register<ImportantMessagesPanel>("ImportantMessagesPanel");
    // The two shared banner fields are all that this entry holds; the next two banners chain a
    // text of their own.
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
    RegisterQuestCard(r);
    RegisterHolePanels(r);
    RegisterLoadingAndMap(r);
    // Has no fields because it looks up the panels it reports by type, at the time of each dump.
    r.Register<HudStatusState>("HudStatusState");
}
