/*
 * Drives two bars that take turns on screen: experience gains and level-ups move one, and a
 * running eat or drink command swaps in the other. A level-up event only raises a counter; Update
 * plays the sweeps one after another, starting the next when the shown value has reached full.
 * Command events make the code read both commands from the brain again instead of relying on the
 * event's argument, and Update refreshes the action progress between events.
 */
#include "game/ui/hud/exp_action_bar.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.hpp"
#include "engine/ui/widgets.hpp"
#include "game/player/player_brain.hpp"
#include "game/player/player_manager.hpp"
#include "game/save/manager/save_manager.hpp"

namespace {
// The tolerance is relative to the larger magnitude, so near 1 a gap of about 0.000001 counts as
// arrived and a rounding error cannot hold up a sweep.
bool Reached(float shown, float target) {
    return std::abs(shown - target) <= 1e-6f * std::max(std::abs(shown), std::abs(target));
}
void SetShown(Tolmek::UI::Bar* bar, bool shown) {
    if (bar && bar->gameObject()->activeSelf() != shown) bar->gameObject()->SetActive(shown);
}
eng::Color FillColour(Tolmek::UI::Bar* source, const eng::Color& fallback) {
    if (!source) return fallback;
    if (eng::ui::Image* fill = source->MainFill()) return fill->color;
    if (eng::ui::Image* mask = source->MainMask()) return mask->color;
    return fallback;
}
}  // namespace

float ExpAndActionBar::Progress() {
    PlayerManager* pm = Managers::player();
    // The check on `maxExp` also keeps the division below from dividing by zero.
    if (!pm || pm->levelingData.maxExp <= 0) return 0;
    return std::clamp(pm->levelingData.curExp / pm->levelingData.maxExp, 0.0f, 1.0f);
}

void ExpAndActionBar::OnUiInit() {
    if (SaveManager* save = Managers::save())
        links += save->DataLoaded.Connect([this](bool) {
            if (xpBar) xpBar->SetValueInstantly(Progress(), 1);
        });
    if (PlayerManager* pm = Managers::player()) {
        links += pm->XpGained.Connect([this](PlayerManager&, const XpGainedEventArgs& a) {
            OnXpGained(a.Source == ExperienceSource::Cheat);
        });
        links += pm->LeveledUp.Connect([this](PlayerManager&, const LevelChangedArgs& a) {
            // Going from level 3 to level 5 adds 2 sweeps; a drop in level adds none.
            if (a.PrevLevel < a.CurLevel) pendingLevelUps += a.CurLevel - a.PrevLevel;
        });
    }
    if (xpBar) xpBar->SetValueInstantly(Progress(), 1);
}

void ExpAndActionBar::OnXpGained(bool cheat) {
    if (!xpBar) return;
    if (cheat) {
        // Sweeps still owed are dropped, or Update would pull the bar back towards full after the
        // jump.
        pendingLevelUps = 0;
        xpBar->SetValueInstantly(Progress(), 1);
    } else if (pendingLevelUps > 0) {
        // While sweeps are owed the target stays at full, since aiming at the new progress now
        // would cut the current sweep short.
        if (xpBar->TargetValue != 1) xpBar->SetValue(1, 1, false);
    } else {
        xpBar->SetValue(Progress(), 1, false);
    }
}

void ExpAndActionBar::Bind(eng::GameObject* player) {
    brain = player ? player->GetComponent<PlayerBrain>() : nullptr;
    if (!brain) return;
    auto changed = [this](PlayerCommand* c) {
        // Moves are ignored unless an action is still recorded; in that case the move is a chance
        // to notice that the action has ended and restore the experience bar.
        if (c && c->GetKind() == PlayerCommand::Kind::Move && !activeCommand) return;
        UpdateActionState();
    };
    playerLinks += brain->commandExecuteEvent.Connect(changed);
    playerLinks += brain->commandInterruptEvent.Connect(changed);
}

void ExpAndActionBar::UpdateActionState() {
    PlayerCommand* eat = brain ? brain->EatCommand() : nullptr;
    PlayerCommand* drink = brain ? brain->DrinkCommand() : nullptr;
    // If both commands were executing, eating would win.
    activeCommand = eat && eat->IsExecuting()       ? eat
                    : drink && drink->IsExecuting() ? drink
                                                    : nullptr;
    if (!actionBar) return;
    if (!activeCommand) {
        actionBar->SetValueInstantly(0, 1);
        SetShown(actionBar.Get(), false);
        SetShown(xpBar.Get(), true);
        return;
    }
    SetShown(actionBar.Get(), true);
    // Progress is set here as well as in Update, so the bar does not appear with an old value.
    actionBar->SetValueInstantly(activeCommand->Progress01(), 1);
    const eng::Color colour = FillColour(activeCommand == eat ? satietyBar.Get() : thirstBar.Get(),
                                         fallbackActionFillColor);
    if (eng::ui::Image* fill = ActionFill()) fill->color = colour;
    SetShown(xpBar.Get(), false);
}

eng::ui::Image* ExpAndActionBar::ActionFill() {
    if (!actionBar) return nullptr;
    eng::ui::Image* fill = actionBar->MainFill();
    return fill ? fill : actionBar->MainMask();
}

void ExpAndActionBar::Update() {
    if (pendingLevelUps > 0 && xpBar) {
        if (xpBar->TargetValue != 1) {
            xpBar->SetValue(1, 1, false);
        } else if (Reached(xpBar->CurValue, 1)) {
            // With 2 sweeps owed, the bar drops to 0, the count becomes 1 and the target is full
            // again; at the next arrival the count becomes 0 and the bar heads for the real
            // progress.
            xpBar->SetValueInstantly(0, 1);
            --pendingLevelUps;
            xpBar->SetValue(pendingLevelUps > 0 ? 1.0f : Progress(), 1, false);
        }
    }
    if (activeCommand && actionBar) actionBar->SetValueInstantly(activeCommand->Progress01(), 1);
}
