/*
 * Answers whether each achievement's condition holds, reading the building, item, player and quest
 * state on every call and storing no results. The small helpers turn an unregistered manager into
 * a neutral value, so the rules themselves need no null checks. Three tables tie log names to
 * building rules, record flags and level thresholds; the callers walk them and do the writing
 * through the member pointers. Building levels count from 0 for the first built stage, and a
 * negative level means not built.
 */
#include "game/progression/achievement_rules.hpp"

#include <algorithm>

#include "game/player/player_manager.hpp"
#include "game/progression/achievements.hpp"
#include "game/progression/quest_reads.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/items_manager.hpp"

namespace {
using CT = ConstructionType;

HolesManager* Holes() {
    return HolesManager::IsRegistered() ? Managers::holes() : nullptr;
}

// Gives -1 when the manager or the building's record is absent, so tests such as "== 0" and ">= 0"
// fail as they do for something not built.
int LevelOf(CT type) {
    HolesManager* holes = Holes();
    const auto* state = holes ? holes->FindUpgradeState(type) : nullptr;
    return state ? state->curUpgrade : -1;
}

// Every building record of `mask` stands at its maximum; false when the mask holds none.
bool AllAtMaximum(int mask) {
    HolesManager* holes = Holes();
    if (!holes) return false;
    int matched = 0;
    for (const auto& state : holes->buildingsUpgradeState) {
        // A record belongs to the group when it shares a bit with the mask. A mask of -1 has all
        // bits set and so takes in each record with a nonzero type.
        if ((static_cast<int>(state.type) & mask) == 0) continue;
        if (state.curUpgrade < state.maxUpgrade) return false;
        ++matched;
    }
    // Without this count an empty group would pass as complete, because no record in it falls
    // short.
    return matched > 0;
}

bool AnyBuiltBesidesNests() {
    HolesManager* holes = Holes();
    if (!holes) return false;
    // Both nests are joined in one mask so that a single test leaves them out.
    const int nests =
        static_cast<int>(CT::Forest_Bedroom_Nest) | static_cast<int>(CT::House_Bedroom_Nest);
    return std::any_of(holes->buildingsUpgradeState.begin(), holes->buildingsUpgradeState.end(),
                       [nests](const auto& s) {
                           // Level 0 already counts as built.
                           return (static_cast<int>(s.type) & nests) == 0 && s.curUpgrade >= 0;
                       });
}

// A target of zero or less gives 0 instead of dividing; values past the target go above 100.
double Percent(double value, double target) {
    return target > 0 ? value / target * 100.0 : 0.0;
}
}  // namespace

int AchievementRules::FoodMask() {
    const HolesManager* holes = Holes();
    // The shared constant stands in while the holes manager is not registered, so food can still
    // be told from other items.
    return holes ? holes->foodMask : WorldMasks::foodMask;
}

int AchievementRules::Level() {
    return QuestReads::CurLvl();
}

bool AchievementRules::GoldCollectionComplete() {
    // The registration test must come first: it keeps Managers::items() from being asked for an
    // unregistered manager.
    return ItemsManager::IsRegistered() && Managers::items()->IsGoldCheeseCompleted();
}

double AchievementRules::GoldProgress() {
    if (!ItemsManager::IsRegistered()) return 0;
    const ItemsManager* items = Managers::items();
    const int required = items->RequiredGoldCheeseCount();
    // With no cheese required the progress is 0, not 100, so an empty collection does not look
    // finished.
    return required < 1 ? 0.0 : Percent(items->CurGoldCheese(), required);
}

bool AchievementRules::HoleRoomVisited(int holeMask) {
    const PlayerManager* pm = QuestReads::Player();
    // One visited location from the mask is enough: visited 5 with mask 4 shares bit 4 and holds.
    return pm && (static_cast<int>(pm->VisitedLocations()) & holeMask) != 0;
}

bool AchievementRules::TastedAllFood(const Data& d) {
    const int mask = FoodMask();
    // Here all bits of the mask are needed: with mask 7, tasted 3 fails and tasted 7 holds. Tasted
    // bits outside the mask are ignored.
    return (static_cast<int>(d.tastedFood) & mask) == mask;
}

double AchievementRules::LevelProgress(int target) {
    // Cut off at 100 so that callers can test for completion with an equality: level 30 of 20
    // gives 150, which becomes 100.
    return std::clamp(Percent(Level(), target), 0.0, 100.0);
}

const std::vector<AchievementRules::Building>& AchievementRules::Buildings() {
    // Built once on first use. The rules capture nothing and get the Achievements object as an
    // argument, so the table can be shared by all callers.
    static const std::vector<Building> rules = {
        {"achievement_deep_sleep", &Data::deepSleepState,
         [](const Achievements&, bool) {
             // Either nest will do, but its level must be exactly 2 at the moment of the check.
             return LevelOf(CT::Forest_Bedroom_Nest) == 2 || LevelOf(CT::House_Bedroom_Nest) == 2;
         }},
        {"achievement_the_first_brick", &Data::firstBrickState,
         [](const Achievements&, bool) { return AnyBuiltBesidesNests(); }},
        {"achievement_jacuzzi", &Data::jacuzziState,
         [](const Achievements&, bool) { return LevelOf(CT::Forest_WaterStorage_Statue) == 0; }},
        {"achievement_mole", &Data::moleState,
         [](const Achievements&, bool) {
             // All three entrances must stand at level 0 together; one raised further makes the
             // rule fail unless the flag was set before.
             return LevelOf(CT::Forest_HoleEntrance1) == 0 &&
                    LevelOf(CT::Forest_HoleEntrance2) == 0 &&
                    LevelOf(CT::Forest_HoleEntrance3) == 0;
         }},
        {"achievement_apartment_in_the_wall", &Data::apartmentState,
         [](const Achievements& a, bool) { return AllAtMaximum(a.apartmentMask); }},
        {"achievement_hard_worker", &Data::hardWorkerState,
         [](const Achievements&, bool) { return AllAtMaximum(-1); }},
        // A restored save may hold the statue past its first level; it was built all the same.
        {"achievement_mr_dollar", &Data::mrDollarState,
         [](const Achievements&, bool restoring) {
             // After a live upgrade just the step to level 0 counts; on a restore, level 2 for
             // example also holds.
             const int level = LevelOf(CT::House_Moneybag_Statue);
             return restoring ? level >= 0 : level == 0;
         }},
    };
    return rules;
}

const std::vector<AchievementRules::Flag>& AchievementRules::Flags() {
    // trueGamerState and soldierState are not listed: their achievements are marked from the level
    // and the kill count instead.
    static const std::vector<Flag> flags = {
        {"achievement_gold_rush", &Data::goldRushState},
        {"achievement_thank_you", &Data::thankyouState},
        {"achievement_marriage", &Data::marriageState},
        {"achievement_genes", &Data::genesState},
        {"achievement_responsible_parents", &Data::responsibleParentsState},
        {"achievement_deep_sleep", &Data::deepSleepState},
        {"achievement_the_first_brick", &Data::firstBrickState},
        {"achievement_jacuzzi", &Data::jacuzziState},
        {"achievement_mole", &Data::moleState},
        {"achievement_apartment_in_the_wall", &Data::apartmentState},
        {"achievement_hard_worker", &Data::hardWorkerState},
        {"achievement_mr_dollar", &Data::mrDollarState},
        {"achievement_little_monster", &Data::littleMonsterState},
        {"achievement_home_sweet_home", &Data::homeSweetHomeState},
        {"achievement_gatherer", &Data::gathererState},
        {"achievement_cleaner", &Data::cleanerState},
        {"achievement_gourmet", &Data::gourmetState},
        {"achievement_glutton", &Data::gluttonState},
        {"achievement_owner_of_the_forest", &Data::forestOwnerState},
    };
    return flags;
}

std::vector<AchievementRules::Target> AchievementRules::LevelTargets(const Achievements& a) {
    // Made anew on each call because the thresholds are fields of the given object.
    return {{"achievement_newbie", a.newbieLvl},
            {"achievement_experienced", a.experiencedLvl},
            {"achievement_oldtimer", a.oldTimerLvl},
            {"achievement_real_mouse", a.realMouseLvl},
            {"achievement_true_gamer", a.trueGamerLvl}};
}

bool AchievementRules::OwnerRuleHolds(const Achievements& a, const Data& d) {
    // These are the flags listed in Flags() except forestOwnerState, which this rule decides,
    // together with soldierState and trueGamerState.
    const bool flags = d.hardWorkerState && d.goldRushState && d.cleanerState && d.gathererState &&
                       d.genesState && d.gluttonState && d.deepSleepState && d.firstBrickState &&
                       d.jacuzziState && d.moleState && d.apartmentState && d.mrDollarState &&
                       d.gourmetState && d.homeSweetHomeState && d.littleMonsterState &&
                       d.marriageState && d.responsibleParentsState && d.soldierState &&
                       d.thankyouState && d.trueGamerState;
    if (!flags) return false;
    // The raised flags are not enough: the current level and kill count must also reach their
    // thresholds now.
    for (const Target& t : LevelTargets(a))
        if (Level() < t.value) return false;
    return d.kills >= a.killsForSquaddie && d.kills >= a.killsForSoldier;
}
