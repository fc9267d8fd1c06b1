#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/scene/field_traits.hpp"
#include "engine/scene/object.hpp"
#include "game/foundation/singleton.hpp"

namespace eng::ui {
class Text;
class Image;
class CanvasGroup;
}  // namespace eng::ui
class NoticeSpawner;
struct ResourceAddedArgs;

// One pooled pop-up of a gain: it punches in, stays, fades out after `fadeDelay` and is given
// back to its pool after `lifetime`, all on the game clock. A merged gain restarts the fade and
// the lifetime and counts the number up to the new total. Built from a layout whose first Text is
// the count and whose object "Symbol" is the picture.
class NumberNotice : public eng::Component {
  public:
    enum class DisplayFormat : int32_t {
        SignedInteger = 0,
        ProgressInteger = 1,
        SignedPercentOneDecimal = 2
    };
    struct SpawnArgs {
        float count = 0;
        float maxCount = 0;
        std::string symbol;
        std::optional<std::string> mergeKey;
        DisplayFormat format = DisplayFormat::SignedInteger;
    };

    // "+3", "12/30", "+2.5%".
    static std::string FormatCount(DisplayFormat format, float count, float maxCount);

    void Spawn(NoticeSpawner* owner, int templateIndex, const SpawnArgs& args);
    void Unspawn();
    void ExtendLifetime();
    void Add(float amount);
    void Update() override;

    const std::optional<std::string>& MergeKey() const { return args_.mergeKey; }
    DisplayFormat Format() const { return args_.format; }
    int TemplateIndex() const { return template_; }
    float CurCount() const { return curCount; }
    float TargetCount() const { return targetCount; }
    std::string Text() const;

  private:
    void Find();
    void WriteText();
    NoticeSpawner* owner_ = nullptr;
    int template_ = 0;
    SpawnArgs args_;
    eng::ui::Text* countText = nullptr;
    eng::ui::Image* symbol = nullptr;
    eng::ui::CanvasGroup* group_ = nullptr;
    std::optional<std::string> defaultSymbol_;
    float curCount = 0, targetCount = 0, maxCount = 0;
    float punchTime_ = 0, age_ = 0;
    float addFrom_ = 0, addTime_ = -1, addDuration_ = 0, addScale_ = 1;
};

// Collects the gains of one frame into one notice per template and key, shows them one frame
// later through pooled notices (3 made ahead per template), merges a gain into the newest notice
// when it has the same key, and keeps at most `noticesMaximum` on screen. Listens to the holes'
// deposits, the golden-cheese count, the player's experience and the growing child's experience.
// Contributes the snapshot section "notices" (the shown texts, oldest first).
class NoticeSpawner : public Singleton<NoticeSpawner> {
  public:
    enum Template { Resource = 0, FoodPoints = 1, Experience = 2, GoldCheese = 3, ChildXp = 4 };
    static constexpr int kTemplates = 5;
    static constexpr int kPrepared = 3;

    float lifetime = 3;
    int noticesMaximum = 5;
    float punchScale = 1.4f;
    float punchDuration = 0.2f;
    float fadeDelay = 2.5f;
    float fadeTime = 0.3f;
    bool doScaleOnAdd = true;
    bool punchScaleOnAdd = false;
    float scaleOnAdd = 1.4f;
    bool smoothAdd = true;
    eng::Vec2 addCountRange{1, 100};
    eng::Vec2 addTimeRange{0.3f, 1};
    bool showChildXpOnlyWhenNeedSatisfied = true;
    // The five templates: layout files under ui/.
    std::string resourceNotice, foodPointsNotice, expNotice, goldCheeseNotice, childExpNotice;

    void QueueNumber(int templateIndex, float count, float maxCount, const std::string& symbol,
                     const std::optional<std::string>& mergeKey, NumberNotice::DisplayFormat format,
                     bool replaceCount);
    void Flush();
    void Return(NumberNotice* notice);
    void LateUpdate() override;
    // A holes' addition: a deposit of a resource or food, or extra food points.
    void OnResourceAdded(const ResourceAddedArgs& a);
    const std::vector<NumberNotice*>& Shown() const { return shown_; }
    size_t PendingCount() const { return pending_.size(); }

  protected:
    void OnSingletonInitialize() override;
    void OnSingletonDestroy() override;

  private:
    struct PendingNotice {
        int templateIndex = 0;
        float count = 0, maxCount = 0;
        std::string symbol;
        std::optional<std::string> mergeKey;
        NumberNotice::DisplayFormat format{};
        bool replaceCount = false;
        int64_t frame = 0;
    };
    NumberNotice* Make(int templateIndex);
    NumberNotice* Pull(int templateIndex);
    void SpawnPending(const PendingNotice& p);
    void Subscribe();

    std::vector<NumberNotice*> shown_;
    std::array<std::vector<NumberNotice*>, kTemplates> pools_;
    std::array<eng::Json, kTemplates> layouts_;
    std::vector<PendingNotice> pending_;
    eng::ConnectionList connections_;
};
