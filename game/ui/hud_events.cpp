/*
 * Turns major events of the player's life into cards shown in a window of their own. Trigger
 * receives each event and queues a request, leaving the moment of showing to the dispatcher. When
 * the request runs, ShowCard finds the authored row, opens the window and starts CardRoutine,
 * which waits and goes back to the game window. Both this path and those where no card can be
 * shown finish in EndCard, which closes sleep and death. Connections to the player's components
 * are rebuilt for each spawned player.
 */
#include "game/ui/hud_events.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/ui/widgets.hpp"
#include "game/family/player_family_keepers.hpp"
#include "game/player/player_damage_taker.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_sleeper.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/ui/hud_common.hpp"
#include "game/ui/reactive_ui_dispatcher.hpp"
#include "game/ui/windows.hpp"
#include "game/world/building_interfaces.hpp"
#include "game/world/construction_site.hpp"
#include "game/world/player_hole_builder.hpp"
#include "game/world/player_nest_builder.hpp"

using Type = ImportantEventsPanel::ImportantEventType;

namespace {
const char* CardName(Type t) {
    switch (t) {
        case Type::Death:
            return "Death";
        case Type::Sleep:
            return "Sleep";
        case Type::Build:
            return "Build";
        case Type::Upgrade:
            return "Upgrade";
        case Type::MakeChild:
            return "MakeChild";
        case Type::MakeSpouse:
            return "MakeSpouse";
    }
    return "?";
}

void RequestCloudSave() {
    if (SaveManager::IsRegistered()) SaveManager::Instance()->RequestSaveMain(true);
}
}  // namespace

// The reads are chained, so the first field that fails ends the reading with false and the later
// fields of `out` keep their former values.
bool eng::FieldTraits<ImportantEventsPanel::ImportantEvent>::Read(
    const Json& j, ImportantEventsPanel::ImportantEvent& out, std::string& err) {
    RecordReader r(j, err);
    return r.Read("type", out.type) && r.Read("info", out.info) &&
           r.Read("usePause", out.usePause) && r.Read("duration", out.duration) && r.Done();
}

// The keys must match those in Read. The type is stored as its number, so renumbering the enum
// would change the meaning of authored rows.
eng::Json eng::FieldTraits<ImportantEventsPanel::ImportantEvent>::Write(
    const ImportantEventsPanel::ImportantEvent& v) {
    return Json{{"type", static_cast<int32_t>(v.type)},
                {"info", FieldTraits<Tolmek::LocaleString>::Write(v.info)},
                {"usePause", v.usePause},
                {"duration", v.duration}};
}

// A new card type needs its own case here, or it would be queued as a death card.
ReactiveUiKind ImportantEventsPanel::KindOf(ImportantEventType type) {
    switch (type) {
        case Type::Death:
            return ReactiveUiKind::ImportantDeath;
        case Type::Sleep:
            return ReactiveUiKind::ImportantSleep;
        case Type::Build:
            return ReactiveUiKind::ImportantBuild;
        case Type::Upgrade:
            return ReactiveUiKind::ImportantUpgrade;
        case Type::MakeChild:
            return ReactiveUiKind::ImportantMakeChild;
        case Type::MakeSpouse:
            return ReactiveUiKind::ImportantMakeSpouse;
    }
    return ReactiveUiKind::ImportantDeath;
}

// CurUpgrade() 0 gives Build and 1 gives Upgrade; a null site, or one without an upgradable
// building, gives Upgrade too.
Type ImportantEventsPanel::BuildCardType(ConstructionSite* site) {
    IUpgradableBuilding* b = site ? site->UpgradableBuilding() : nullptr;
    return b && b->CurUpgrade() == 0 ? Type::Build : Type::Upgrade;
}

void ImportantEventsPanel::OnInitializeUI() {
    hud::SetActive(sleepInfoObj, false);
    hud::SetActive(dieInfoObj, false);
    // Slept belongs to the class and not to one player, so it is connected once here and not again
    // in Bind.
    slept_ = PlayerSleeper::Slept().Connect(
        [this](PlayerSleeper&, const PlayerSleeper::SleepArgs&) { Trigger(Type::Sleep); });
    if (!PlayerManager::IsRegistered()) return;
    PlayerManager* pm = PlayerManager::Instance();
    spawned_ = pm->PlayerSpawned.Connect([this](eng::GameObject* p) { Bind(p); });
    // Binds a player who is already there, whose spawn signal has passed.
    if (pm->playerGO) Bind(pm->playerGO.Get());
}

// The callbacks hold a bare `this`, and the static Slept signal can outlive the panel, so the
// connections are cut here.
void ImportantEventsPanel::OnDestroy() {
    slept_.Disconnect();
    spawned_.Disconnect();
    player_ = {};
}

void ImportantEventsPanel::Bind(eng::GameObject* player) {
    // Dropped first, so that the former player can no longer trigger cards.
    player_ = {};
    auto* damage = player ? player->GetComponent<PlayerDamageTaker>() : nullptr;
    auto* wife = player ? player->GetComponent<PlayerWifeKeeper>() : nullptr;
    auto* hole = player ? player->GetComponent<PlayerHoleBuilder>() : nullptr;
    auto* nest = player ? player->GetComponent<PlayerNestBuilder>() : nullptr;
    auto* child = player ? player->GetComponent<PlayerChildKeeper>() : nullptr;
    // All five components are required: if one is missing, none of the player's events is
    // connected.
    if (!damage || !wife || !hole || !nest || !child) {
        hud::LogNullRef("ImportantEventsPanel");
        return;
    }
    player_ += damage->Died.Connect([this](DamageTaker&) { Trigger(Type::Death); });
    player_ += wife->GetWifeEvent.Connect([this] { Trigger(Type::MakeSpouse); });
    player_ += child->MakeChildEvent.Connect([this] { Trigger(Type::MakeChild); });
    const auto built = [this](ConstructionSite* s) { Trigger(BuildCardType(s)); };
    player_ += hole->UpgradeEvent.Connect(built);
    player_ += nest->UpgradeNestEvent.Connect(built);
}

void ImportantEventsPanel::Trigger(ImportantEventType type) {
    // Done before queueing, so the save request and the picture do not wait for the card's turn.
    if (type == Type::Sleep || type == Type::Death) {
        hud::SetActive(type == Type::Sleep ? sleepInfoObj : dieInfoObj, true);
        RequestCloudSave();
    }
    ReactiveUiDispatcher* dispatcher = ReactiveUiDispatcher::Instance();
    ImportantEventsWindow* window = ImportantEventsWindow::Instance();
    // No card will come, so it ends at once: the picture just shown goes away and the end signal
    // is still emitted.
    if (!dispatcher || !window) return EndCard(type);
    // The request may run after the panel is gone, so it holds a Ref and checks it then.
    eng::Ref<ImportantEventsPanel> self(this);
    dispatcher->Enqueue(ReactiveUiRequest(KindOf(type), window, [self, type] {
        if (ImportantEventsPanel* p = self.Get()) p->ShowCard(type);
    }));
}

void ImportantEventsPanel::ShowCard(ImportantEventType type) {
    // The first row of the type is used; later duplicates are ignored.
    const ImportantEvent* row = nullptr;
    for (const ImportantEvent& e : importantEvents)
        if (!row && e.type == type) row = &e;
    ImportantEventsWindow* window = ImportantEventsWindow::Instance();
    if (!row || !window) {
        eng::Log::Error(std::string(kNoRow) + CardName(type));
        if (GameWindow* g = GameWindow::Instance(); g && !g->IsOpened()) g->OpenGameWindow();
        return EndCard(type);
    }
    // Set before the window opens, so that it opens with this row's setting and not the previous
    // card's.
    window->PauseTimeWhileOpen = row->usePause;
    window->OpenFromGame();
    cardRoutine_ = eng::Routines::Start(CardRoutine(*row), Token());
}

// Takes the row by value: a reference into importantEvents could dangle during the wait if the
// list changed.
eng::Task<void> ImportantEventsPanel::CardRoutine(ImportantEvent row) {
    hud::SetText(infoText, row.info.Value());
    // Real time, because the card may have stopped the game clock and a wait in game time would
    // then not end.
    co_await eng::WaitForSecondsRealtime(row.duration);
    // Opening the game window may run code that destroys the panel, so the Ref taken before it
    // decides whether EndCard may still be called.
    eng::Ref<ImportantEventsPanel> self(this);
    if (ImportantEventsWindow* w = ImportantEventsWindow::Instance()) w->OpenGameWindow();
    if (self) EndCard(row.type);
}

// The signal goes out while the picture is still active; hiding it comes second. Other card types
// have nothing to undo.
void ImportantEventsPanel::EndCard(ImportantEventType type) {
    if (type == Type::Sleep) {
        SleepEndEvent.Emit();
        hud::SetActive(sleepInfoObj, false);
    } else if (type == Type::Death) {
        DieEndEvent.Emit();
        hud::SetActive(dieInfoObj, false);
    }
}
