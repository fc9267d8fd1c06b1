#pragma once

#include <functional>

// One action of the player, tried by the brain. A successful TryExecute with an interval above 0
// starts a timed run during which the brain refuses other commands; an undoable command may be
// cancelled by TryUndo. executeEvent and undoEvent are raised at the end of a successful start
// and undo.
class PlayerCommand {
  public:
    enum class Kind { Attack, Move, Jump, PickDrop, Eat, Sleep, GetWife, Drink, Ruin, Teleport };

    explicit PlayerCommand(Kind kind, float interval = 0.0f, bool undoable = false)
        : executeInterval(interval), kind_(kind), undoable_(undoable) {}
    virtual ~PlayerCommand() = default;

    float executeCooldown = 0.0f;
    float executeInterval = 0.0f;
    std::function<void()> executeEvent;
    std::function<void()> undoEvent;

    Kind GetKind() const { return kind_; }
    // "Attack", "Move", ... (the kind's name).
    const char* Name() const;
    bool IsUndoable() const { return undoable_; }
    bool IsExecuting() const { return isExecute_; }
    // Also restarts the run's clock.
    void SetExecuting(bool value) {
        isExecute_ = value;
        executeCooldown = 0.0f;
    }

    virtual float Progress01() const;
    virtual bool TryExecute() { return false; }
    virtual bool TryUndo() { return false; }

    // The brain's timing step for the running command: true when the run has just ended.
    bool Update(float deltaTime);

  protected:
    // The common end of a successful start and of a successful undo.
    bool Started();
    bool Undone();

  private:
    Kind kind_;
    bool undoable_;
    bool isExecute_ = false;
};
