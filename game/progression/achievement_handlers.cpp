/*
 * Turns achievement events into changes of the saved record and progress reports. Handle picks the
 * branch for an event; the branch updates a counter or flag, and an Evaluate method then compares
 * the record or game state with its target. Flags are only ever raised here, so an achievement
 * once earned stays earned when the state behind it changes. The record is updated before the
 * sign-in check, so progress made while signed out still counts, and FullReport sends the standing
 * values later.
 */
#include "game/progression/achievement_rules.hpp"
#include "game/progression/achievements.hpp"

namespace {
using Rules = AchievementRules;

// The result is not capped: 30 of 20 gives 150. A target of zero or less gives 0 and avoids the
// division.
double Percent(double value, double target) {
    return target > 0 ? value / target * 100.0 : 0.0;
}
}  // namespace

void Achievements::Handle(AchievementType type, const AchievementEventArgs* args) {
    Data* d = Record();
    if (!d) return;
    // Null when there are no arguments or they are of another kind; the item branches have to cope
    // with that.
    const auto* item = dynamic_cast<const ItemAchievementEventArgs*>(args);
    switch (type) {
        case AchievementType::GoldCorn:
            EvaluateGoldRush();
            break;
        case AchievementType::ThankYou:
            EvaluateThankYou();
            break;
        case AchievementType::Marriage:
            SetAndReport("achievement_marriage", d->marriageState);
            break;
        case AchievementType::Genes:
            SetAndReport("achievement_genes", d->genesState);
            break;
        case AchievementType::ResponsibleParents:
            SetAndReport("achievement_responsible_parents", d->responsibleParentsState);
            break;
        case AchievementType::LittleMonster:
            SetAndReport("achievement_little_monster", d->littleMonsterState);
            break;
        case AchievementType::UpgradeBuilding:
            EvaluateBuildings();
            break;
        case AchievementType::ChangeLocation:
            EvaluateHome();
            break;
        case AchievementType::Level:
            EvaluateLevels();
            break;
        case AchievementType::Kill:
            // The counter stops at the highest kill target, so it cannot grow without bound in the
            // save.
            if (d->kills < killsForSoldier) ++d->kills;
            EvaluateKills();
            break;
        case AchievementType::CollectItem:
            OnCollected(item);
            break;
        case AchievementType::Eating:
            OnEaten(item);
            break;
        default:
            break;
    }
}

void Achievements::SetAndReport(const char* logName, bool& flag) {
    flag = true;
    ReportFlag(logName, flag);
}

// Works without a record too: the report and the event depend on the item state alone. The event
// is raised on each evaluation while the collection is complete, so its listeners must accept
// repeats.
void Achievements::EvaluateGoldRush() {
    Data* d = Record();
    const bool complete = Rules::GoldCollectionComplete();
    if (d && complete) d->goldRushState = true;
    if (IsSignedIn()) Report("achievement_gold_rush", Rules::GoldProgress());
    if (complete) GoldRushAchieveEvent.Emit();
}

void Achievements::EvaluateThankYou() {
    Data* d = Record();
    if (!d) return;
    const double progress = Percent(d->thankYouElapsedSeconds, ThankYouTargetSeconds());
    if (d->thankYouElapsedSeconds >= ThankYouTargetSeconds()) d->thankyouState = true;
    if (IsSignedIn()) Report("achievement_thank_you", progress);
}

void Achievements::EvaluateBuildings() {
    Data* d = Record();
    if (!d) return;
    for (const auto& rule : Rules::Buildings()) {
        // Several rules ask for an exact level, so they stop holding after a further upgrade; the
        // flag keeps the result. False means this is a live upgrade, not a restored game.
        if (rule.holds(*this, false)) d->*rule.flag = true;
        ReportFlag(rule.logName, d->*rule.flag);
    }
}

void Achievements::EvaluateHome() {
    Data* d = Record();
    if (!d) return;
    if (Rules::HoleRoomVisited(holeMask)) d->homeSweetHomeState = true;
    ReportFlag("achievement_home_sweet_home", d->homeSweetHomeState);
}

void Achievements::EvaluateLevels() {
    Data* d = Record();
    for (const auto& target : Rules::LevelTargets(*this)) {
        const double progress = Rules::LevelProgress(target.value);
        if (IsSignedIn()) Report(target.logName, progress);
        // The exact comparison is sound because LevelProgress is cut off at 100: level 60 against
        // a target of 50 gives 120, which becomes 100.
        if (d && target.value == trueGamerLvl && progress == 100) d->trueGamerState = true;
    }
}

void Achievements::EvaluateKills() {
    Data* d = Record();
    if (!d) return;
    if (d->kills >= killsForSoldier) d->soldierState = true;
    if (!IsSignedIn()) return;
    Report("achievement_squaddie", Percent(d->kills, killsForSquaddie));
    Report("achievement_soldier", Percent(d->kills, killsForSoldier));
}

void Achievements::OnCollected(const ItemAchievementEventArgs* item) {
    Data* d = Record();
    if (!d) return;
    // One shared bit with the food mask makes the item food; everything else goes to the other
    // counter. Without an item neither counter moves, but the collections are still evaluated.
    if (item && (item->type & Rules::FoodMask()) != 0)
        d->collectedFood = Clamped(d->collectedFood, item->amount, gathererFood);
    else if (item)
        d->collectedNotFood = Clamped(d->collectedNotFood, item->amount, cleanerNotFood);
    EvaluateCollections();
}

void Achievements::EvaluateCollections() {
    Data* d = Record();
    if (!d) return;
    if (d->collectedFood >= gathererFood) d->gathererState = true;
    if (d->collectedNotFood >= cleanerNotFood) d->cleanerState = true;
    if (!IsSignedIn()) return;
    Report("achievement_gatherer", Percent(d->collectedFood, gathererFood));
    Report("achievement_cleaner", Percent(d->collectedNotFood, cleanerNotFood));
}

void Achievements::OnEaten(const ItemAchievementEventArgs* item) {
    Data* d = Record();
    if (!d || !item) return;
    const int tasted = static_cast<int>(d->tastedFood);
    // The tasted kinds are a bit set: with 1 tasted, eating kind 2 stores 3, and eating kind 2
    // again changes nothing.
    if ((item->type & Rules::FoodMask()) != 0 && (tasted & item->type) == 0) {
        d->tastedFood = static_cast<ItemType>(tasted | item->type);
        if (tasted != 0 && Rules::TastedAllFood(*d)) d->gourmetState = true;
    }
    ReportFlag("achievement_gourmet", d->gourmetState);
    // Repeated kinds count here as well, unlike in the tasted set above.
    if (d->eatCount < gluttonEatCount) ++d->eatCount;
    EvaluateGlutton();
}

void Achievements::EvaluateGlutton() {
    Data* d = Record();
    if (!d) return;
    if (d->eatCount >= gluttonEatCount) d->gluttonState = true;
    if (IsSignedIn()) Report("achievement_glutton", Percent(d->eatCount, gluttonEatCount));
}

void Achievements::EvaluateOwner() {
    Data* d = Record();
    if (!d) return;
    // Reads the flags of the other achievements, so it has to run after they have been evaluated.
    if (!d->forestOwnerState && Rules::OwnerRuleHolds(*this, *d)) d->forestOwnerState = true;
    ReportFlag("achievement_owner_of_the_forest", d->forestOwnerState);
}

void Achievements::FullReport() {
    Data* d = Record();
    if (!d || !IsSignedIn()) return;
    EvaluateThankYou();
    ReportFlag("achievement_marriage", d->marriageState);
    ReportFlag("achievement_genes", d->genesState);
    ReportFlag("achievement_responsible_parents", d->responsibleParentsState);
    EvaluateBuildings();
    ReportFlag("achievement_little_monster", d->littleMonsterState);
    EvaluateHome();
    EvaluateLevels();
    EvaluateKills();
    EvaluateCollections();
    ReportFlag("achievement_gourmet", d->gourmetState);
    EvaluateGlutton();
    Report("achievement_love", 100);
    Report("achievement_happy_family", 100);
    // Comes last because the evaluations above may have just raised flags this rule needs.
    EvaluateOwner();
}

int Achievements::Clamped(int value, int add, int cap) {
    // Adding in 64 bits keeps a large amount from overflowing. With a cap of 100, 95 plus 10 gives
    // 100 and 5 minus 10 gives 0; a negative cap counts as 0, since std::clamp needs ordered
    // bounds.
    const long long sum = static_cast<long long>(value) + add;
    return static_cast<int>(std::clamp<long long>(sum, 0, std::max(0, cap)));
}
