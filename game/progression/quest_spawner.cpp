/*
 * Runs the life of the current quest: gathers the quests, checks their authored data, starts the
 * chosen one and reacts to its end. Start leads to Initialize once saved data is ready, and the
 * first player spawn schedules the first choice. ChoiceQuest hands its pick to StartCurQuest,
 * whose callbacks lead to OnQuestComplete or OnQuestCancel, and both of these schedule the next
 * choice. The selection code shares m_curQuest, curImportantQuest, prevQuest and curQuestCount
 * with these methods, while pendingChoice_ holds the one choice being waited for.
 */
#include "game/progression/quest_spawner.hpp"

#include <cmath>
#include <set>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "game/foundation/input.hpp"
#include "game/foundation/messenger.hpp"
#include "game/foundation/utils/enum_utils.hpp"
#include "game/player/player_manager.hpp"
#include "game/player/player_progression_processor.hpp"
#include "game/player/player_teleporter.hpp"
#include "game/progression/quest_behaviour.hpp"
#include "game/progression/quest_chain.hpp"
#include "game/progression/quest_manager.hpp"
#include "game/save/manager/save_manager.hpp"
#include "game/world/holes_manager.hpp"

namespace {
constexpr const char* kBadChance =
    "QuestSpawner: шанс категории {0} должен быть неотрицательным числом; строка пропущена.";
constexpr const char* kEmptyRow = "QuestSpawner: таблица условий содержит пустую строку.";
constexpr const char* kLevelRow = "QuestSpawner: условие Level не должно сопоставляться с квестом.";
constexpr const char* kTwiceRow = "QuestSpawner: условие {0} указано в таблице больше одного раза.";
constexpr const char* kNoQuestRow = "QuestSpawner: для условия {0} не указан квест.";
constexpr const char* kUnmapped =
    "QuestSpawner: для ресурсного условия {0} отсутствует сопоставление с квестом.";

// Fills the first {0} only; text without that mark comes back unchanged.
std::string WithName(std::string text, const std::string& name) {
    const auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, name);
    return text;
}
}  // namespace

QuestSpawner* QuestSpawner::Current() {
    if (!QuestManager::IsRegistered()) return nullptr;
    return QuestManager::Instance()->questSpawner.Get();
}

void QuestSpawner::Start() {
    // Having no save manager counts as ready. Otherwise setup waits for DataLoaded and goes ahead
    // whatever its bool says.
    SaveManager* save = Managers::save();
    if (!save || save->IsReady()) {
        Initialize();
        return;
    }
    auto once = std::make_shared<eng::Connection>();
    *once = save->DataLoaded.Connect([this, once](bool) {
        once->Disconnect();
        Initialize();
    });
    connections += std::move(*once);
}

void QuestSpawner::Initialize() {
    // A second call must do nothing, or events would be connected twice and importantQuests would
    // hold duplicates.
    if (isInitialized_) return;
    isInitialized_ = true;
    connections += Tolmek::Input::QuestEvent().Connect(
        [this](QuestEventType type, const QuestEventArgs* args) { OnQuestEvent(type, args); });
    eng::GameObject* parent = questsParent ? questsParent.Get() : gameObject();
    std::vector<IQuest*> found;
    parent->GetComponentsInChildren(found, true);
    questList = found;
    ValidateContent();
    // Single quests are checked even when disabled, chains only when enabled. importantQuests
    // keeps the order in which the quests were found, and that order decides which important quest
    // comes next.
    for (IQuest* quest : questList) {
        if (auto* single = dynamic_cast<QuestBehaviour*>(quest)) single->ValidateConfiguration();
        if (auto* chain = dynamic_cast<QuestChainBehaviour*>(quest); chain && chain->IsEnabled())
            chain->ValidateConfiguration();
        if (quest->Category() == QuestCategory::Important) importantQuests.push_back(quest);
    }
    // The player may have spawned before this point, so an existing one is handled at once as well
    // as subscribing to later spawns.
    if (PlayerManager* pm = Managers::player()) {
        connections +=
            pm->PlayerSpawned.Connect([this](eng::GameObject* p) { OnPlayerSpawned(p); });
        if (pm->playerGO) OnPlayerSpawned(pm->playerGO.Get());
    }
}

void QuestSpawner::ValidateContent() {
    std::vector<QuestCategoryChance> chances;
    for (const QuestCategoryChance& row : categoriesChances) {
        // Zero is a legal weight. A negative or non-finite one would spoil the running sums that
        // ChooseCategory compares against.
        if (!std::isfinite(row.chance) || row.chance < 0) {
            eng::Log::Error(WithName(kBadChance, std::to_string(static_cast<int>(row.category))));
            continue;
        }
        chances.push_back(row);
    }
    categoriesChances = std::move(chances);
    std::vector<QuestConditionQuestMapping> rows;
    std::set<BuildConditionType> seen;
    // The first row of a condition wins. Its type enters seen before the quest is checked, so a
    // row without a quest is reported once, not again as unmapped below, and a later row of that
    // type counts as a repeat.
    for (QuestConditionQuestMapping& row : questConditionQuestMappings) {
        const std::string name = ConditionTypeName(row.ConditionType());
        if (row.empty) {
            eng::Log::Error(kEmptyRow);
        } else if (row.ConditionType() == BuildConditionType::Level) {
            eng::Log::Error(kLevelRow);
        } else if (!seen.insert(row.ConditionType()).second) {
            eng::Log::Error(WithName(kTwiceRow, name));
        } else if (!row.Quest()) {
            eng::Log::Error(WithName(kNoQuestRow, name));
        } else {
            rows.push_back(row);
        }
    }
    questConditionQuestMappings = std::move(rows);
    for (const BuildConditionType type : Tolmek::EnumUtils::Values<BuildConditionType>()) {
        if (type != BuildConditionType::Level && !seen.count(type))
            eng::Log::Error(WithName(kUnmapped, ConditionTypeName(type)));
    }
}

void QuestSpawner::OnPlayerSpawned(eng::GameObject* player) {
    if (!player) return;
    // Runs for the first player only; a respawn must not reset the important quest or restart the
    // wait.
    if (!isInited) {
        ValidateChainMappings();
        curImportantQuest = importantQuests.empty() ? nullptr : importantQuests.front();
        ScheduleChoice(pauseBetweenQuest);
        isInited = true;
    }
    // The teleporter belongs to the player object, so each spawn drops the old subscription and
    // binds the new one. Without a teleporter, no scene changes are heard.
    playerTP = player->GetComponent<PlayerTeleporter>();
    sceneChangeConnection_.Disconnect();
    if (playerTP)
        sceneChangeConnection_ = playerTP->ChangeSceneEvent.Connect(
            [this](LocationType prev, LocationType next) { OnSceneChange(prev, next); });
}

void QuestSpawner::ScheduleChoice(float seconds) {
    // Replacing the pending routine keeps at most one choice waiting, so the latest request sets
    // the delay.
    pendingChoice_.Stop();
    // The lambda captures nothing and takes its values as parameters, because a coroutine copies
    // parameters into its frame while captures would die with the temporary lambda.
    pendingChoice_ = StartRoutine([](QuestSpawner* self, float wait) -> eng::Task<void> {
        co_await eng::WaitForSeconds(wait);
        self->ChoiceQuest();
    }(this, seconds));
}

void QuestSpawner::Update() {
    if (eng::Input::GetKeyDown(cancelQuestKey)) Tolmek::Input::IsQuestCancelPressed = true;
    if (!Tolmek::Input::IsQuestCancelPressed) return;
    // Cleared before cancelling, so one press gives one cancellation.
    Tolmek::Input::IsQuestCancelPressed = false;
    CancelByPlayer();
}

// The flag is up only during this call, so OnQuestCancel must run inside CancelQuest to count as
// the player's doing and add a penalty.
void QuestSpawner::CancelByPlayer() {
    isPlayerCancelInProgress = true;
    CancelQuest();
    isPlayerCancelInProgress = false;
}

void QuestSpawner::OnDestroy() {
    // The waiting routine holds a raw pointer to this spawner.
    pendingChoice_.Stop();
}

void QuestSpawner::CancelQuest() {
    if (m_curQuest) m_curQuest->Cancel();
}

void QuestSpawner::OnQuestEvent(QuestEventType type, const QuestEventArgs* args) {
    if (m_curQuest) m_curQuest->OnEvent(type, args);
}

void QuestSpawner::OnQuestProgress() {
    if (m_curQuest && !QuestEvent.Empty()) QuestEvent.Emit(m_curQuest);
}

void QuestSpawner::SetCurQuest(IQuest* quest) {
    m_curQuest = quest;
    // The id is kept when the quest is cleared, so CurQuestId then still names the last quest.
    if (quest) m_curQuestId = quest->Id();
}

void QuestSpawner::StartCurQuest(IQuest* quest) {
    // Progress is connected before StartQuest so that changes made while starting are forwarded
    // too.
    progressConnection_.Disconnect();
    progressConnection_ = quest->ProgressChangeEvent().Connect([this] { OnQuestProgress(); });
    quest->StartQuest([this] { OnQuestComplete(); }, [this] { OnQuestCancel(); });
    // A callback may already have replaced or cleared the current quest during StartQuest, hence
    // the comparison before the id is read again.
    if (quest == m_curQuest) m_curQuestId = quest->Id();
    QuestStartEvent.Emit(quest);
}

void QuestSpawner::OnQuestComplete() {
    IQuest* quest = m_curQuest;
    if (!quest) return;
    progressConnection_.Disconnect();
    const float granted =
        PlayerProgressionProcessor::ApplyExpGain(quest->ExpForQuest(), {}, ExperienceSource::Quest);
    // Stored before QuestCompleteEvent so listeners can read it; the cast drops the fraction, so
    // 12.7 becomes 12.
    lastCompletedQuestExp_ = static_cast<int>(granted);
    if (HolesManager* holes = Managers::holes())
        holes->AddExtraFoodPoints(quest->FoodForQuest(), ResourceAddedReason::QuestReward);
    QuestManager* qm = Managers::quest();
    if (qm) qm->ReducePenalties();
    QuestCompleteEvent.Emit(quest);
    Messenger<>::Broadcast(Tolmek::GameEvent::QUEST_COMPLETE, MessengerMode::DONT_REQUIRE_LISTENER);
    // A chain stays current between its steps. For a single quest the check below finds no current
    // quest and just zeroes curQuestCount.
    if (!quest->IsChain()) SetCurQuest(nullptr);
    CheckQuestChainCancel();
    if (qm) qm->curSceneQuestCounter += 1;
    ScheduleChoice(kPauseAfterCompletion);
}

void QuestSpawner::OnQuestCancel() {
    IQuest* quest = m_curQuest;
    if (!quest) return;
    progressConnection_.Disconnect();
    QuestCancelEvent.Emit(quest);
    QuestManager* qm = Managers::quest();
    if (isPlayerCancelInProgress && qm) {
        // Older penalties are reduced first, so the one added next keeps its full value.
        qm->ReducePenalties();
        qm->AddCancelPenalty(quest);
        QuestCancelByPlayerEvent.Emit(quest);
        Messenger<>::Broadcast(Tolmek::GameEvent::QUEST_CANCEL_BY_PLAYER,
                               MessengerMode::DONT_REQUIRE_LISTENER);
    }
    if (qm && (quest->Id() == QuestId::VisitTheForest || quest->Id() == QuestId::HouseEnter))
        qm->curSceneQuestCounter = 0;
    SetCurQuest(nullptr);
    AdvanceImportantQuest(quest->Category() == QuestCategory::Important);
    curQuestCount = 0;
    ScheduleChoice(pauseBetweenQuest);
}

// After an important quest the turn passes to the next in the list; after any other it returns to
// the front. With three entries, index 2 leads to null, which ScanImportantSingles treats as index
// 0.
void QuestSpawner::AdvanceImportantQuest(bool wasImportant) {
    if (importantQuests.empty()) {
        curImportantQuest = nullptr;
    } else if (!wasImportant) {
        curImportantQuest = importantQuests.front();
    } else {
        const int at = ImportantIndex(curImportantQuest);
        const size_t next = static_cast<size_t>(at + 1);
        curImportantQuest =
            at >= 0 && next < importantQuests.size() ? importantQuests[next] : nullptr;
    }
}

// Gives up a chain that has been repeated often but advanced little. The count is tested before it
// grows: if an important chain is chosen again for each step, its first completion leaves 0 and
// the sixth leaves 5, so with the default limit the ratio is first tested at the seventh.
void QuestSpawner::CheckQuestChainCancel() {
    auto* chain = dynamic_cast<QuestChainBehaviour*>(m_curQuest);
    if (curQuestCount >= checkCancelCount && chain) {
        const float ratio = chain->CurProgress() / chain->NeedProgress();
        if (ratio <= chainProgressCancel) {
            curQuestCount = 0;
            chain->ResetChain();
            SetCurQuest(nullptr);
            AdvanceImportantQuest(chain->Category() == QuestCategory::Important);
        }
    }
    if (prevQuest && prevQuest == m_curQuest)
        curQuestCount += 1;
    else
        curQuestCount = 0;
}

void QuestSpawner::OnSceneChange(LocationType, LocationType next) {
    PlayerManager* pm = Managers::player();
    const bool toForest = pm && (static_cast<int>(next) & pm->forestMask) != 0;
    // This goes through CancelQuest, not CancelByPlayer, so leaving a location costs no penalty.
    // Without a player manager the destination is treated as not forest.
    if (m_curQuest && !(toForest ? m_curQuest->IsForestQuest() : m_curQuest->IsHouseQuest()) &&
        !m_curQuest->KeepOnLocationChange())
        CancelQuest();
    if (QuestManager* qm = Managers::quest()) qm->curSceneQuestCounter = 0;
}

// The result points into questConditionQuestMappings and is valid only while that vector is
// unchanged; null means no row matches.
const QuestConditionQuestMapping* QuestSpawner::TryGetQuestMapping(BuildConditionType type) const {
    for (const QuestConditionQuestMapping& row : questConditionQuestMappings)
        if (row.Quest() && row.ConditionType() == type) return &row;
    return nullptr;
}

// A quest may serve several conditions, and this gives only its first row; GetQuestConditionTypes
// lists them all.
const QuestConditionQuestMapping* QuestSpawner::TryGetQuestMapping(const QuestBehaviour* q) const {
    for (const QuestConditionQuestMapping& row : questConditionQuestMappings)
        if (row.Quest() && row.Quest() == q) return &row;
    return nullptr;
}

// Adds up the current values of the conditions mapped to the quest: values of 3 and 5 give 8.
int QuestSpawner::GetQuestConditionProgress(const QuestBehaviour* quest) const {
    HolesManager* holes = Managers::holes();
    if (!holes) return 0;
    int sum = 0;
    for (const QuestConditionQuestMapping& row : questConditionQuestMappings)
        if (row.Quest() == quest)
            sum += holes->gameConditionChecker.GetCurValue(row.ConditionType());
    return sum;
}

void QuestSpawner::GetQuestConditionTypes(const QuestBehaviour* quest,
                                          std::vector<BuildConditionType>& out) const {
    // Earlier contents are discarded, so a quest without rows leaves out empty.
    out.clear();
    for (const QuestConditionQuestMapping& row : questConditionQuestMappings)
        if (row.Quest() == quest) out.push_back(row.ConditionType());
}
