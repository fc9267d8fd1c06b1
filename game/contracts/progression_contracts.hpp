#pragma once

// What the player's progression asks of the quests, answered by the quest manager.
class IQuestRewards {
  public:
    virtual ~IQuestRewards();
    // The authored factor on every quest's experience reward, applied before the player's own.
    virtual float QuestExpMultiplier() const = 0;
};
