/*
 * Turns gains of resources, food, experience and gold cheese into short-lived number notices.
 * Manager events go through QueueNumber, which joins equal entries of one frame; Flush, called
 * from LateUpdate, hands entries from earlier frames to SpawnPending. That either adds to the
 * newest notice or pulls one from the pool of its template. A shown notice animates itself in
 * Update from the spawner's settings and goes back through Unspawn and Return when its lifetime
 * ends. `shown_` runs from oldest to newest, and both merging and the limit on notices rely on
 * that order.
 */
#include "game/ui/hud_notices.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/scene/content.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/widgets.hpp"
#include "game/family/family_manager.hpp"
#include "game/foundation/state_dump.hpp"
#include "game/player/player_manager.hpp"
#include "game/save/json/modules/saved_kinds.hpp"
#include "game/ui/hud_common.hpp"
#include "game/ui/ui_manager.hpp"
#include "game/world/holes_events.hpp"
#include "game/world/holes_manager.hpp"
#include "game/world/items_manager.hpp"

using Format = NumberNotice::DisplayFormat;

namespace {
constexpr const char* kDumpSection = "notices";
constexpr const char* kFoodPointsKey = "FoodPoints";
constexpr const char* kXpKey = "Xp";
constexpr const char* kChildXpKey = "ChildXp";
constexpr float kPi = 3.14159265f;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
// Where `v` stands between the range's ends, 0..1; 0 for an empty range.
float Along(eng::Vec2 range, float v) {
    return range.x == range.y ? 0.0f : Clamp01((v - range.x) / (range.y - range.x));
}
}  // namespace

// Progress gives "3/10"; the signed forms give "+5" or "+2.5%". Negative numbers bring their own
// minus, and zero gets no sign.
std::string NumberNotice::FormatCount(DisplayFormat format, float count, float maxCount) {
    const std::string sign = count > 0 ? "+" : "";
    switch (format) {
        case Format::ProgressInteger:
            return std::to_string(hud::RoundHalfEven(count)) + "/" +
                   std::to_string(hud::RoundHalfEven(maxCount));
        case Format::SignedPercentOneDecimal: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(count));
            return sign + buf + "%";
        }
        case Format::SignedInteger:
            break;
    }
    return sign + std::to_string(hud::RoundHalfEven(count));
}

// `countText` doubles as the mark that the lookup is done, so a reused notice doesn't search
// again. A canvas group is added when the layout has none, because Spawn writes its alpha without
// a check.
void NumberNotice::Find() {
    if (countText) return;
    countText = GetComponentInChildren<eng::ui::Text>(true);
    if (eng::Transform* s = transform()->Find("Symbol"))
        symbol = s->gameObject()->GetComponent<eng::ui::Image>();
    group_ = GetComponent<eng::ui::CanvasGroup>();
    if (!group_) group_ = gameObject()->AddComponent<eng::ui::CanvasGroup>();
}

std::string NumberNotice::Text() const {
    return countText ? countText->text : std::string();
}

void NumberNotice::WriteText() {
    if (countText) hud::SetText(countText, FormatCount(args_.format, curCount, maxCount));
}

// Notices are reused, so the alpha, timers and counts left from the last showing are all reset
// here. An `addTime_` of -1 means that no merge animation is running.
void NumberNotice::Spawn(NoticeSpawner* owner, int templateIndex, const SpawnArgs& args) {
    Find();
    owner_ = owner;
    template_ = templateIndex;
    args_ = args;
    group_->alpha = 1;
    punchTime_ = 0;
    age_ = 0;
    addTime_ = -1;
    if (symbol) {
        // The template's own sprite is remembered before the first overwrite. Without it, a reused
        // notice with no symbol of its own would keep the icon of the resource it showed before.
        if (!defaultSymbol_) defaultSymbol_ = symbol->sprite;
        symbol->sprite = args.symbol.empty() ? *defaultSymbol_ : args.symbol;
    }
    curCount = targetCount = args.count;
    maxCount = args.maxCount;
    WriteText();
}

// Scales go back to 1 so the next user of this notice doesn't start swollen. Call it once per
// showing: Return puts the notice in the pool each time, so a second call would list it there
// twice.
void NumberNotice::Unspawn() {
    transform()->SetLocalScale({1, 1, 1});
    if (countText) countText->transform()->SetLocalScale({1, 1, 1});
    addTime_ = -1;
    if (owner_) owner_->Return(this);
}

void NumberNotice::ExtendLifetime() {
    age_ = 0;
    if (group_) group_->alpha = 1;
}

// Needs an owner, so it is valid only after Spawn. The age restarts and the alpha returns to 1,
// which brings back a notice that was already fading.
void NumberNotice::Add(float amount) {
    const NoticeSpawner& s = *owner_;
    ExtendLifetime();
    targetCount += amount;
    // The gap includes what an unfinished merge still had to count. With an addCountRange of 0 to
    // 100 and an addTimeRange of 0.2 to 1, a gap of 50 takes 0.6 seconds.
    const float t = Along(s.addCountRange, targetCount - curCount);
    addDuration_ = s.addTimeRange.x + t * (s.addTimeRange.y - s.addTimeRange.x);
    // A punch uses the full `scaleOnAdd`. Otherwise the scale grows with the total: at the middle
    // of the range a `scaleOnAdd` of 1.5 gives 1.25.
    addScale_ =
        s.doScaleOnAdd
            ? (s.punchScaleOnAdd ? s.scaleOnAdd
                                 : 1 + (s.scaleOnAdd - 1) * Along(s.addCountRange, targetCount))
            : 1;
    // Counting starts from the number now on screen, so a merge during another merge goes on
    // without a jump.
    addFrom_ = curCount;
    addTime_ = 0;
    // Without smooth counting the total is written at once, but `addTime_` still runs for the
    // text's scale.
    if (!s.smoothAdd) {
        curCount = targetCount;
        WriteText();
    }
}

void NumberNotice::Update() {
    if (!owner_) return;
    const NoticeSpawner& s = *owner_;
    const float dt = eng::Time::deltaTime();
    if (punchTime_ < s.punchDuration) {
        punchTime_ = std::min(punchTime_ + dt, s.punchDuration);
        // Half a sine wave: the scale starts at 1, reaches `punchScale` halfway and is back at
        // about 1 at the end. A duration of 0 skips the block, so there is no division by zero.
        const float k = 1 + (s.punchScale - 1) * std::sin(kPi * punchTime_ / s.punchDuration);
        transform()->SetLocalScale({k, k, 1});
    }
    if (addTime_ >= 0) {
        addTime_ += dt;
        // Progress of the merge from 0 to 1; a duration of 0 finishes it in this frame.
        const float u = addDuration_ > 0 ? Clamp01(addTime_ / addDuration_) : 1.0f;
        if (s.smoothAdd) curCount = addFrom_ + (targetCount - addFrom_) * u;
        // A punch swells and settles; a growing scale stays at its size until the next merge.
        const float k = s.punchScaleOnAdd ? 1 + (addScale_ - 1) * std::sin(kPi * u)
                                          : 1 + (addScale_ - 1) * std::min(u * 2, 1.0f);
        if (countText) countText->transform()->SetLocalScale({k, k, 1});
        WriteText();
        if (u >= 1) addTime_ = -1;
    }
    age_ += dt;
    // With a delay of 2 and a fade time of 0.5, an age of 2.25 gives alpha 0.5. The lifetime is
    // checked on its own, so a short one cuts the fade off.
    if (group_ && age_ >= s.fadeDelay)
        group_->alpha = s.fadeTime > 0 ? 1 - Clamp01((age_ - s.fadeDelay) / s.fadeTime) : 0;
    if (age_ >= s.lifetime) Unspawn();
}

void NoticeSpawner::OnSingletonInitialize() {
    // The position in this list is the template index used for `layouts_` and `pools_`, so the
    // order must stay in step with the constants passed to QueueNumber.
    const std::string files[kTemplates] = {resourceNotice, foodPointsNotice, expNotice,
                                           goldCheeseNotice, childExpNotice};
    for (int i = 0; i < kTemplates; ++i) {
        std::string err;
        if (files[i].empty() || !eng::Content::ReadJson("ui/" + files[i], layouts_[i], err)) {
            eng::Log::Error("NoticeSpawner: notice template '" + files[i] + "' " +
                            (err.empty() ? "is not set" : err));
            // A null layout makes Make return null, so notices of this kind are dropped while the
            // other kinds go on working.
            layouts_[i] = eng::Json();
        }
        for (int k = 0; k < kPrepared; ++k)
            if (NumberNotice* n = Make(i)) pools_[i].push_back(n);
    }
    // Hides everything under the spawner; a notice becomes visible only when Pull activates it.
    for (int i = 0; i < transform()->childCount(); ++i)
        transform()->GetChild(i)->gameObject()->SetActive(false);
    Subscribe();
    StateDump::Register(
        kDumpSection,
        [this] {
            eng::Json shown = eng::Json::array();
            for (NumberNotice* n : shown_)
                shown.push_back(n->Text());
            return eng::Json{{"shown", shown}, {"pending", pending_.size()}};
        },
        this);
}

// A manager missing at this moment gets no connection, so the managers should be there before the
// spawner initializes.
void NoticeSpawner::Subscribe() {
    if (HolesManager::IsRegistered())
        connections_ += HolesManager::Instance()->ResourceAdded.Connect(
            [this](const ResourceAddedArgs& a) { OnResourceAdded(a); });
    if (ItemsManager::IsRegistered())
        connections_ +=
            ItemsManager::Instance()->GoldCheeseChanged.Connect([this](ItemsManager& m) {
                // Gold cheese sends totals, not gains, so a later event in the frame replaces the
                // earlier one: 3/10 and then 4/10 give a single "4/10".
                QueueNumber(GoldCheese, static_cast<float>(m.CurGoldCheese()),
                            static_cast<float>(m.MaxGoldCheese()), "", std::nullopt,
                            Format::ProgressInteger, true);
            });
    if (PlayerManager::IsRegistered())
        connections_ += PlayerManager::Instance()->XpGained.Connect(
            [this](PlayerManager&, const XpGainedEventArgs& a) {
                if (a.XpAmount > 0)
                    QueueNumber(Experience, a.XpAmount, 0, "", kXpKey, Format::SignedInteger,
                                false);
            });
    if (FamilyManager* f = FamilyManager::Loaded())
        connections_ +=
            f->ChildExpGained.Connect([this](const FamilyManager::ChildExpGainedEventArgs& a) {
                if (a.XpAmount <= 0) return;
                if (showChildXpOnlyWhenNeedSatisfied && !a.IsNeedSatisfied) return;
                QueueNumber(ChildXp, a.XpAmount, 0, "", kChildXpKey,
                            Format::SignedPercentOneDecimal, false);
            });
}

void NoticeSpawner::OnResourceAdded(const ResourceAddedArgs& a) {
    // Extra food wins: the event then gives only a food notice, whatever its reason or resource.
    // Other events count only as storage deposits of a real type with a positive amount.
    if (a.extraFoodAmount > 0)
        return QueueNumber(FoodPoints, static_cast<float>(a.extraFoodAmount), 0, "", kFoodPointsKey,
                           Format::SignedInteger, false);
    if (a.reason != ResourceAddedReason::StorageDeposit || a.resourceType == ItemType::None ||
        a.resourceAmount <= 0)
        return;
    const float amount = static_cast<float>(a.resourceAmount);
    // Without a holes manager the mask is 0, so no type counts as food and the deposit is shown as
    // a plain resource.
    const int foodMask = HolesManager::IsRegistered() ? HolesManager::Instance()->foodMask : 0;
    if ((static_cast<int>(a.resourceType) & foodMask) != 0)
        return QueueNumber(FoodPoints, amount, 0, "", kFoodPointsKey, Format::SignedInteger, false);
    // If no sprite is found the icon stays empty and Spawn uses the template's own. The type's
    // text is the merge key, so deposits of different types stay separate.
    std::string icon;
    if (UIManager* ui = UIManager::IsRegistered() ? UIManager::Instance() : nullptr)
        if (const auto* info = ui->FindItemUiInfo(a.resourceType)) icon = info->sprite;
    QueueNumber(Resource, amount, 0, icon,
                Tolmek::SaveSystem::Json::detail::EnumText(a.resourceType), Format::SignedInteger,
                false);
}

void NoticeSpawner::OnSingletonDestroy() {
    connections_ = {};
    pending_.clear();
    StateDump::Unregister(kDumpSection, this);
    // Works on a copy because Unspawn leads to Return, which erases from `shown_` and would break
    // a loop over it.
    const std::vector<NumberNotice*> shown = shown_;
    for (NumberNotice* n : shown)
        n->Unspawn();
}

NumberNotice* NoticeSpawner::Make(int templateIndex) {
    const eng::Json& layout = layouts_[templateIndex];
    if (layout.is_null()) return nullptr;
    eng::GameObject* go = eng::ui::UiLayout::BuildNode(layout, gameObject(), "notice template");
    if (!go) return nullptr;
    go->SetActive(false);
    auto* n = go->AddComponent<NumberNotice>();
    return n;
}

// Takes the notice returned last and builds a new one only when the pool is empty, so the pool
// grows to the number needed at once.
NumberNotice* NoticeSpawner::Pull(int templateIndex) {
    auto& pool = pools_[templateIndex];
    NumberNotice* n = nullptr;
    if (!pool.empty()) {
        n = pool.back();
        pool.pop_back();
    } else {
        n = Make(templateIndex);
    }
    if (n) n->gameObject()->SetActive(true);
    return n;
}

// The notice goes back to the pool of its own template, because its widgets were built from that
// layout.
void NoticeSpawner::Return(NumberNotice* notice) {
    shown_.erase(std::remove(shown_.begin(), shown_.end(), notice), shown_.end());
    notice->gameObject()->SetActive(false);
    pools_[notice->TemplateIndex()].push_back(notice);
}

void NoticeSpawner::QueueNumber(int templateIndex, float count, float maxCount,
                                const std::string& symbol,
                                const std::optional<std::string>& mergeKey, Format format,
                                bool replaceCount) {
    // Entries join only within the same frame, template and key: gains of 2 and 3 become one entry
    // of 5. The symbol and format of the first entry are kept.
    const int64_t frame = eng::Time::frameCount();
    for (PendingNotice& p : pending_) {
        if (p.frame != frame || p.templateIndex != templateIndex || p.mergeKey != mergeKey)
            continue;
        if (replaceCount) {
            p.count = count;
            p.maxCount = maxCount;
        } else {
            p.count += count;
        }
        return;
    }
    pending_.push_back(
        {templateIndex, count, maxCount, symbol, mergeKey, format, replaceCount, frame});
}

void NoticeSpawner::LateUpdate() {
    Flush();
}

void NoticeSpawner::Flush() {
    const int64_t frame = eng::Time::frameCount();
    size_t ready = 0;
    // Entries are appended in frame order, so the due ones are at the front. Waiting for a later
    // frame lets all gains of one frame join first: those queued in frame 100 are shown in 101.
    while (ready < pending_.size() && pending_[ready].frame < frame)
        ++ready;
    if (ready == 0) return;
    // Due entries are copied out and erased before spawning, so the queue is already consistent if
    // spawning adds to it.
    const std::vector<PendingNotice> due(pending_.begin(), pending_.begin() + ready);
    pending_.erase(pending_.begin(), pending_.begin() + ready);
    for (const PendingNotice& p : due)
        SpawnPending(p);
}

void NoticeSpawner::SpawnPending(const PendingNotice& p) {
    NumberNotice* newest = shown_.empty() ? nullptr : shown_.back();
    // Only the newest notice can take a merge. Experience of 5 and then 3 shows "+8", but with a
    // food notice between them the 3 gets a notice of its own. Totals never merge here, since
    // adding them would be meaningless.
    if (!p.replaceCount && p.mergeKey && newest && newest->MergeKey() == p.mergeKey &&
        newest->Format() == p.format)
        return newest->Add(p.count);
    NumberNotice* n = Pull(p.templateIndex);
    if (!n) return;
    shown_.push_back(n);
    n->Spawn(this, p.templateIndex, {p.count, p.maxCount, p.symbol, p.mergeKey, p.format});
    n->transform()->SetAsLastSibling();
    // The oldest notices leave first, and the loop ends because Unspawn removes them from `shown_`
    // through Return. Raising a negative maximum to 0 keeps front() from being called on an empty
    // list; at 0 even the new notice goes at once.
    while (static_cast<int>(shown_.size()) > std::max(noticesMaximum, 0))
        shown_.front()->Unspawn();
}
