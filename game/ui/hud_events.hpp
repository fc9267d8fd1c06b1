#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/routine/routines.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/field_traits.hpp"
#include "engine/scene/object.hpp"
#include "game/foundation/locale_string.hpp"
#include "game/ui/reactive_ui.hpp"
#include "game/ui/window.hpp"

namespace eng {
class GameObject;
namespace ui {
class Text;
}
}  // namespace eng
class ConstructionSite;

// The event cards: death, sleep, a spouse taken, a building built or upgraded and a child born
// each queue a card through the pop-up dispatcher. A shown card opens the important-events window
// (stopping the clock when its row says so), writes its text, waits its duration in real time and
// returns to the game window. Sleep and death ask for a cloud save at once and show their picture
// until their card ends, then emit SleepEndEvent or DieEndEvent. A card type without an authored
// row is logged and returns to the game window at once, so the clock never stays stopped.
class ImportantEventsPanel : public eng::Component, public IInitializableUI {
  public:
    enum class ImportantEventType : int32_t {
        Death = 0,
        Sleep = 1,
        Build = 2,
        Upgrade = 3,
        MakeChild = 4,
        MakeSpouse = 5
    };
    struct ImportantEvent {
        ImportantEventType type = ImportantEventType::Death;
        Tolmek::LocaleString info;
        bool usePause = true;
        float duration = 3;
    };
    static constexpr const char* kNoRow = "ImportantEventsPanel: no authored card for ";

    std::vector<ImportantEvent> importantEvents;
    eng::Ref<eng::ui::Text> infoText;
    eng::Ref<eng::GameObject> sleepInfoObj;
    eng::Ref<eng::GameObject> dieInfoObj;

    eng::Signal<> SleepEndEvent;
    eng::Signal<> DieEndEvent;

    void OnInitializeUI() override;
    void OnDestroy() override;

    // Queues the card of `type` (the save request and picture of sleep and death included).
    void Trigger(ImportantEventType type);
    // The card type and request kind of a finished construction: build at level 0, else upgrade.
    static ImportantEventType BuildCardType(ConstructionSite* site);
    static ReactiveUiKind KindOf(ImportantEventType type);
    bool IsCardRunning() const { return cardRoutine_.IsRunning(); }

  private:
    void Bind(eng::GameObject* player);
    void ShowCard(ImportantEventType type);
    void EndCard(ImportantEventType type);
    eng::Task<void> CardRoutine(ImportantEvent row);
    eng::Connection spawned_, slept_;
    eng::ConnectionList player_;
    eng::RoutineHandle cardRoutine_;
};

template <>
struct eng::FieldTraits<ImportantEventsPanel::ImportantEvent> {
    static const char* TypeName() { return "ImportantEvent"; }
    static bool Read(const Json& j, ImportantEventsPanel::ImportantEvent& out, std::string& err);
    static Json Write(const ImportantEventsPanel::ImportantEvent& v);
};
