/*
 * Turns game events into requests for hint pages. OnInitializeUI checks the configured hints and
 * subscribes to player, family, item and skin events; BindPlayer adds the connections that belong
 * to one player and are rebuilt for the next. The handlers decide whether an event deserves a hint
 * and call EnqueueAuxiliaryHint, which gives the dispatcher a show action and a test of relevance.
 * Both can run later than the event, so callbacks that need the panel hold an eng::Ref and look it
 * up again. ShowHint then finds the configured pages by type and opens them in the pager.
 */
#include "game/ui/auxiliary_iuc_panel.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/scene.hpp"
#include "game/family/family_manager.hpp"
#include "game/foundation/player_component_cache.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_move.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/progression/skin_buyer.hpp"
#include "game/progression/skin_manager.hpp"
#include "game/save/manager/service_manager.hpp"
#include "game/ui/reactive_ui_dispatcher.hpp"
#include "game/ui/windows.hpp"
#include "game/world/items_manager.hpp"

namespace {
using Kind = ReactiveUiKind;
using Type = AuxiliaryIUCPanel::AuxiliaryEventType;

PlayerManager* Player() {
    return PlayerManager::IsRegistered() ? Managers::player() : nullptr;
}
FamilyManager* Family() {
    return FamilyManager::IsRegistered() ? Managers::family() : nullptr;
}
// Zero also stands for a missing player manager, and fails every threshold above it.
int Level() {
    PlayerManager* p = Player();
    return p ? p->levelingData.curLevel : 0;
}
// Locations are compared as bit flags, so a value that combines House with other bits still counts
// as House.
bool HasBit(LocationType loc, LocationType bit) {
    return (static_cast<int>(loc) & static_cast<int>(bit)) != 0;
}
std::string ActiveSceneName() {
    eng::Scene* s = eng::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}
// from_json casts a plain number to the enum, so values outside the enumerators can occur; they
// end up at the final return. A new enumerator has to be added here, or Validate reports its
// entries as unknown.
bool IsKnownType(Type t) {
    switch (t) {
        case Type::PotentialWife:
        case Type::Child1Stage:
        case Type::Child2Stage:
        case Type::ChildLeave:
        case Type::Into:
        case Type::FirstHoleEnter:
        case Type::FirstBuildEnter:
        case Type::MakeChild:
        case Type::CottageFind:
        case Type::FirstGoldCheese:
        case Type::MouseGoldSkin:
        case Type::MouseKingSkin:
            return true;
    }
    return false;
}
}  // namespace

IUCPanel* AuxiliaryIUCPanel::Pager() {
    if (auto* p = GetComponent<IUCPanel>()) return p;
    return IUCPanel::OfHintWindow();
}

// Only reports; faulty entries stay in the list. An entry gets at most one error, because the
// empty list is checked only when the type is known.
void AuxiliaryIUCPanel::Validate() const {
    for (const AuxiliaryEvent& e : auxiliaryEvents) {
        const std::string type = std::to_string(static_cast<int>(e.type));
        if (!IsKnownType(e.type))
            eng::Log::Error(kUnknownHint + type);
        else if (e.IUCList.empty())
            eng::Log::Error(kEmptyHint + type);
    }
}

void AuxiliaryIUCPanel::OnInitializeUI() {
    Validate();
    eng::Ref<AuxiliaryIUCPanel> self(this);
    // Adapts a handler to a signal with whatever arguments: these are dropped, and the panel is
    // looked up at the time of the call, so a signal that comes after its destruction does
    // nothing.
    auto with = [self](auto f) {
        return [self, f](auto&&...) {
            if (AuxiliaryIUCPanel* a = self.Get()) f(*a);
        };
    };
    // A manager has to be registered by now to be heard, as the subscription is not tried again
    // later.
    if (PlayerManager* p = Player()) {
        managers_ += p->PlayerSpawned.Connect(with([](AuxiliaryIUCPanel& a) {
            a.BindPlayer(PlayerComponentCache::Get<PlayerMove>(),
                         PlayerComponentCache::Get<PlayerTeleporter>());
        }));
        managers_ +=
            p->PlayerDestroyEvent.Connect(with([](AuxiliaryIUCPanel& a) { a.DropPlayer(); }));
        // Connected without the wrapper above because this handler needs the new level from the
        // arguments.
        managers_ += p->LeveledUp.Connect([self](PlayerManager&, const LevelChangedArgs& args) {
            if (AuxiliaryIUCPanel* a = self.Get()) a->OnLevelUp(args.CurLevel);
        });
    }
    if (FamilyManager* f = Family()) {
        managers_ +=
            f->ChildCreated.Connect(with([](AuxiliaryIUCPanel& a) { a.OnChildCreated(); }));
        managers_ += f->ChildStageChanged.Connect(
            with([](AuxiliaryIUCPanel& a) { a.OnChildStageChanged(); }));
        managers_ +=
            f->ChildReleased.Connect(with([](AuxiliaryIUCPanel& a) { a.OnChildReleased(); }));
    }
    if (ItemsManager::IsRegistered())
        managers_ += Managers::items()->GoldCheeseChanged.Connect(
            with([](AuxiliaryIUCPanel& a) { a.OnGoldCheeseChanged(); }));
    managers_ += SkinBuyer::SkinAcquired().Connect([self](const SkinBuyer::SkinAcquiredArgs& args) {
        if (AuxiliaryIUCPanel* a = self.Get())
            a->OnSkinAcquired(static_cast<int>(args.skinType),
                              args.source == SkinAcquisitionSource::AutoUnlockInGame);
    });
    // A player who spawned before the connection above has already been announced, so it is bound
    // directly.
    if (PlayerComponentCache::HasPlayer())
        BindPlayer(PlayerComponentCache::Get<PlayerMove>(),
                   PlayerComponentCache::Get<PlayerTeleporter>());
}

void AuxiliaryIUCPanel::OnDestroy() {
    DropPlayer();
    managers_.Clear();
}

void AuxiliaryIUCPanel::DropPlayer() {
    move_.Disconnect();
    houseEnter_.Disconnect();
    holeEnter_.Disconnect();
}

void AuxiliaryIUCPanel::BindPlayer(PlayerMove* move, PlayerTeleporter* teleporter) {
    // Clearing first keeps a repeated bind from doubling the handlers, and leaves nothing
    // connected when an argument is null.
    DropPlayer();
    if (!move || !teleporter) {
        eng::Log::Error(kNullRef);
        return;
    }
    eng::Ref<AuxiliaryIUCPanel> self(this);
    // Once the first move has been handled, a later player gets no move handler, so the choice in
    // OnFirstMove is made once per panel.
    if (!IsFirstMove)
        move_ = move->MoveEvent.Connect([self] {
            if (AuxiliaryIUCPanel* a = self.Get()) a->OnFirstMove();
        });
    ServiceManager* service = ServiceManager::IsRegistered() ? Managers::service() : nullptr;
    // Not connected once the allowance is used up: with a maximum of 3, a count of 2 still
    // connects and 3 does not.
    if (service && service->curhouseEnterIUCCount < service->maxHouseEnterIUCCount)
        houseEnter_ =
            teleporter->ChangeLocationEvent.Connect([self](LocationType, LocationType cur) {
                if (AuxiliaryIUCPanel* a = self.Get()) a->OnLocationChanged(cur);
            });
    PlayerManager* p = Player();
    if (p && !p->IsForestHoleVisited())
        holeEnter_ = teleporter->ChangeLocationEvent.Connect([self](LocationType, LocationType) {
            AuxiliaryIUCPanel* a = self.Get();
            PlayerManager* pm = Player();
            // The event comes with each change of location, so those before the forest hole visit
            // are passed over here.
            if (!a || !pm || !pm->IsForestHoleVisited()) return;
            // The connection is cut in the step after showing and not here, so a request that was
            // dropped gets another chance at the next change of location.
            a->EnqueueAuxiliaryHint(
                Kind::AuxiliaryFirstHoleEnter, Type::FirstHoleEnter,
                [] { return Player() && Player()->IsForestHoleVisited(); },
                [self] {
                    if (AuxiliaryIUCPanel* b = self.Get()) b->holeEnter_.Disconnect();
                });
        });
}

bool AuxiliaryIUCPanel::AnyHoleVisited() const {
    PlayerManager* p = Player();
    return p && (p->IsForestHoleVisited() || p->IsHouseHoleVisited());
}
bool AuxiliaryIUCPanel::CanShowWife() const {
    FamilyManager* f = Family();
    return f && f->CanHaveWife();
}
bool AuxiliaryIUCPanel::CanShowCottage() const {
    PlayerManager* p = Player();
    return p && !p->IsHouseHoleVisited() && Level() >= lvlCottageFind;
}
// The first condition of type Level decides. Without a family manager or such a condition the
// result is 0, which lets any level from 0 up pass in CanShowMakeChild.
int AuxiliaryIUCPanel::MakeChildLevel() const {
    FamilyManager* f = Family();
    if (!f) return 0;
    for (const GameCondition& c : f->MakeChildConditions().conditions)
        if (c.type == BuildConditionType::Level) return c.value;
    return 0;
}
bool AuxiliaryIUCPanel::CanShowMakeChild() const {
    FamilyManager* f = Family();
    return f && f->CanHaveChildIgnoringFood() && Level() >= MakeChildLevel();
}
// Serves as the relevance test of a queued hint: the player must still be in a House location and
// the count still below the maximum.
bool AuxiliaryIUCPanel::CanShowHouseEnter() const {
    PlayerManager* p = Player();
    ServiceManager* s = ServiceManager::IsRegistered() ? Managers::service() : nullptr;
    return p && s && HasBit(p->CurLocation(), LocationType::House) &&
           s->curhouseEnterIUCCount < s->maxHouseEnterIUCCount;
}

// Offers at most one hint, by priority: the intro while no hole was visited, then wife, cottage
// and child. A player who qualifies for both wife and cottage is told only about the wife here.
void AuxiliaryIUCPanel::OnFirstMove() {
    if (IsFirstMove) return;
    IsFirstMove = true;
    move_.Disconnect();
    eng::Ref<AuxiliaryIUCPanel> self(this);
    // Binds one of the CanShow tests to the panel reference, so the condition that chose the hint
    // is asked again later; a destroyed panel answers false.
    auto check = [self](bool (AuxiliaryIUCPanel::*f)() const) {
        return [self, f] {
            AuxiliaryIUCPanel* a = self.Get();
            return a && (a->*f)();
        };
    };
    if (!AnyHoleVisited())
        EnqueueAuxiliaryHint(Kind::AuxiliaryIntro, Type::Into,
                             [self] {
                                 AuxiliaryIUCPanel* a = self.Get();
                                 return a && !a->AnyHoleVisited();
                             },
                             {});
    else if (CanShowWife())
        EnqueueAuxiliaryHint(Kind::AuxiliaryPotentialWife, Type::PotentialWife,
                             check(&AuxiliaryIUCPanel::CanShowWife), {});
    else if (CanShowCottage())
        EnqueueAuxiliaryHint(Kind::AuxiliaryCottageFind, Type::CottageFind,
                             check(&AuxiliaryIUCPanel::CanShowCottage), {});
    else if (CanShowMakeChild())
        EnqueueAuxiliaryHint(Kind::AuxiliaryMakeChildHint, Type::MakeChild,
                             check(&AuxiliaryIUCPanel::CanShowMakeChild), {});
}

// Levels are compared for equality, so a hint is tied to the event that reports exactly its level.
// With lvlCottageFind at 5, level 5 can raise the cottage hint and level 6 cannot; OnFirstMove
// uses "at least" for the cottage and child hints. The order of the branches again allows one hint
// per event.
void AuxiliaryIUCPanel::OnLevelUp(int level) {
    eng::Ref<AuxiliaryIUCPanel> self(this);
    auto check = [self](bool (AuxiliaryIUCPanel::*f)() const) {
        return [self, f] {
            AuxiliaryIUCPanel* a = self.Get();
            return a && (a->*f)();
        };
    };
    FamilyManager* f = Family();
    if (f && level == f->levelForWife && CanShowWife())
        EnqueueAuxiliaryHint(Kind::AuxiliaryPotentialWife, Type::PotentialWife,
                             check(&AuxiliaryIUCPanel::CanShowWife), {});
    else if (level == lvlCottageFind && CanShowCottage())
        EnqueueAuxiliaryHint(Kind::AuxiliaryCottageFind, Type::CottageFind,
                             check(&AuxiliaryIUCPanel::CanShowCottage), {});
    else if (level == MakeChildLevel() && CanShowMakeChild())
        EnqueueAuxiliaryHint(Kind::AuxiliaryMakeChildHint, Type::MakeChild,
                             check(&AuxiliaryIUCPanel::CanShowMakeChild), {});
}

void AuxiliaryIUCPanel::OnLocationChanged(LocationType current) {
    ServiceManager* service = ServiceManager::IsRegistered() ? Managers::service() : nullptr;
    // The count is checked again because it may have reached the maximum since BindPlayer
    // connected this handler.
    if (!HasBit(current, LocationType::House) || !service ||
        service->curhouseEnterIUCCount >= service->maxHouseEnterIUCCount)
        return;
    eng::Ref<AuxiliaryIUCPanel> self(this);
    EnqueueAuxiliaryHint(
        Kind::AuxiliaryFirstBuildEnter, Type::FirstBuildEnter,
        [self] {
            AuxiliaryIUCPanel* a = self.Get();
            return a && a->CanShowHouseEnter();
        },
        [self] {
            if (!ServiceManager::IsRegistered()) return;
            ServiceManager* s = Managers::service();
            // Counted when the show action runs and not when the request is queued, so a dropped
            // request uses up nothing. With a maximum of 3, the third run makes the count 3 and
            // cuts the connection.
            ++s->curhouseEnterIUCCount;
            if (s->curhouseEnterIUCCount >= s->maxHouseEnterIUCCount)
                if (AuxiliaryIUCPanel* a = self.Get()) a->houseEnter_.Disconnect();
        });
}

void AuxiliaryIUCPanel::OnChildCreated() {
    if (!isChildReplacing) {
        EnqueueAuxiliaryHint(Kind::AuxiliaryChildStage1, Type::Child1Stage, {}, {});
        return;
    }
    // The mark set by OnChildReleased is used up by one birth, so the child after that counts as
    // an ordinary one. RaiseChildBornOnReplace is put off until the hint's show action has run.
    isChildReplacing = false;
    EnqueueAuxiliaryHint(Kind::AuxiliaryChildStage1, Type::Child1Stage, {}, [] {
        if (FamilyManager* f = Family()) f->RaiseChildBornOnReplace();
    });
}

void AuxiliaryIUCPanel::OnChildStageChanged() {
    FamilyManager* f = Family();
    // Other stages give no hint here; the one for stage 1 comes from OnChildCreated.
    if (f && f->childStageLvl() == 2)
        EnqueueAuxiliaryHint(Kind::AuxiliaryChildStage2, Type::Child2Stage, {}, {});
}

void AuxiliaryIUCPanel::OnChildReleased() {
    isChildReplacing = true;
    EnqueueAuxiliaryHint(Kind::AuxiliaryChildLeave, Type::ChildLeave, {}, {});
}

void AuxiliaryIUCPanel::OnGoldCheeseChanged() {
    if (ItemsManager::IsRegistered() && Managers::items()->CurGoldCheese() == 1)
        EnqueueAuxiliaryHint(Kind::AuxiliaryFirstGoldCheese, Type::FirstGoldCheese, {}, {});
}

void AuxiliaryIUCPanel::OnSkinAcquired(int skinType, bool inGame) {
    const auto skin = static_cast<SkinType>(skinType);
    // Two skins have a hint, and only when the source was AutoUnlockInGame; a skin gained in
    // another way is passed over.
    if (!inGame || (skin != SkinType::Gold && skin != SkinType::King)) return;
    // The name is copied at the moment of the unlock, so the hint lapses if another scene is
    // active when its relevance is tested.
    const std::string scene = ActiveSceneName();
    auto relevant = [scene, skin] {
        return ActiveSceneName() == scene && SkinManager::IsRegistered() &&
               Managers::skin()->IsSkinOwned(skin);
    };
    if (skin == SkinType::Gold)
        EnqueueAuxiliaryHint(Kind::AuxiliaryMouseGoldSkin, Type::MouseGoldSkin, relevant, {});
    else
        EnqueueAuxiliaryHint(Kind::AuxiliaryMouseKingSkin, Type::MouseKingSkin, relevant, {});
}

// The first entry of the type wins. True means that an entry was found, even if there was no pager
// to open it.
bool AuxiliaryIUCPanel::ShowHint(AuxiliaryEventType type) {
    for (const AuxiliaryEvent& e : auxiliaryEvents)
        if (e.type == type) {
            // The pager receives the address of the entry's own list, so the entry has to stay in
            // place for as long as the pager uses it.
            if (IUCPanel* pager = Pager()) pager->OpenPanel(&e.IUCList);
            return true;
        }
    return false;
}

// Without a dispatcher or hint window the request is dropped and neither callback runs. An empty
// isStillRelevant marks a hint with no condition of its own. afterShown runs after ShowHint
// whatever that returned, and even when the panel is gone, so it must check for itself what it
// needs.
void AuxiliaryIUCPanel::EnqueueAuxiliaryHint(ReactiveUiKind kind, AuxiliaryEventType type,
                                             std::function<bool()> isStillRelevant,
                                             std::function<void()> afterShown) {
    ReactiveUiDispatcher* d = ReactiveUiDispatcher::Instance();
    IucWindow* target = IucWindow::Instance();
    if (!d || !target) return;
    eng::Ref<AuxiliaryIUCPanel> self(this);
    d->Enqueue(ReactiveUiRequest(
        kind, target,
        [self, type, after = std::move(afterShown)] {
            if (AuxiliaryIUCPanel* a = self.Get()) a->ShowHint(type);
            if (after) after();
        },
        std::move(isStillRelevant)));
}

// A missing list becomes an empty one, which Validate reports for a known type.
void from_json(const eng::Json& j, AuxiliaryIUCPanel::AuxiliaryEvent& r) {
    r.type = static_cast<AuxiliaryIUCPanel::AuxiliaryEventType>(j.value("type", 6));
    r.IUCList = j.value("IUCList", std::vector<InfoUnitChain>{});
}
// The type is written as a number, the form from_json reads back.
void to_json(eng::Json& j, const AuxiliaryIUCPanel::AuxiliaryEvent& r) {
    j = eng::Json{{"type", static_cast<int>(r.type)}, {"IUCList", r.IUCList}};
}
