/*
 * Checks two parts of the building window: the validation of its upgrade rows and the filling of
 * one condition row. Rows are assigned first and judged when OnInitializeUI runs, with the result
 * read from a captured log. The condition row is built from a small JSON layout, filled by
 * ConditionPanel::Setup and read back through CardWidgets.
 */
#include "game/ui/building_window.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/widgets.hpp"
#include "game/ui/card_widgets.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;

namespace {

// ConditionPanel finds its widgets by name, so these child names must match its kIcon,
// kDescription and kCount paths.
const char* kRowLayout = R"({"name": "Row", "type": "Group", "children": [
  {"name": "Icon", "type": "Image"}, {"name": "Description", "type": "Text"},
  {"name": "Count", "type": "Text"}]})";

class BuildingWindowTest : public EngineTest {};

TEST_F(BuildingWindowTest, RowsForUnknownBuildingsAreLoggedWhenTheWindowInitialises) {
    auto* window = GameObject::Create("BuildingWindow")->AddComponent<BuildingWindow>();
    BuildingUpgradeUI good;
    good.constructionType = ConstructionType::Forest_Storage;
    BuildingUpgradeUI notOneBit = good;
    // 3 has two bits set, so it is a mix of flags and not one building type.
    notOneBit.constructionType = static_cast<ConstructionType>(3);
    BuildingUpgradeUI beyond = good;
    // A single bit, but beyond the known types; 1 << 20 is the 1048576 expected in the message.
    beyond.constructionType = static_cast<ConstructionType>(1 << 20);
    window->buildingUpgradeUIs = {good, notOneBit, beyond};
    // Capturing starts before initialisation, because the errors are logged during that call.
    LogCapture log;
    window->OnInitializeUI();
    EXPECT_TRUE(log.Contains(std::string(BuildingWindow::kUnknownType) + "3", LogType::Error));
    EXPECT_TRUE(
        log.Contains(std::string(BuildingWindow::kUnknownType) + "1048576", LogType::Error));
    EXPECT_EQ(log.CountOfType(LogType::Error), 2) << "the storage's row is fine";
}

TEST_F(BuildingWindowTest, AConditionRowTakesItsLabelItsIconOrTheFallbackAndTheColourOfItsState) {
    GameObject* obj = ui::UiLayout::BuildNode(Json::parse(kRowLayout), nullptr, "test");
    auto* row = obj->AddComponent<ConditionPanel>();
    row->fallbackIcon = "ui/sprites/cond_generic.png";
    const Color met{0, 1, 0, 1}, unmet{1, 0, 0, 1};
    struct Case {
        BuildConditionInfo info;
        const char* value;
        bool met;
        const char* icon;
    };
    // The first case is unmet and brings its own icon; the second is met and has an empty icon
    // path, so the fallback must be used.
    const Case cases[] = {
        {{BuildConditionType::Branch, true, Tolmek::LocaleString::Authored({"Branch", "Ветка"}),
          "ui/sprites/item_branch.png"},
         "12/20",
         false,
         "ui/sprites/item_branch.png"},
        {{BuildConditionType::Level, false, Tolmek::LocaleString::Authored({"Level", "Уровень"}),
          ""},
         "5",
         true,
         "ui/sprites/cond_generic.png"}};
    // One row serves both cases, so Setup must overwrite the texts, colours and icon left by the
    // case before.
    for (const Case& c : cases) {
        row->Setup(c.info, c.value, c.met, met, unmet);
        EXPECT_EQ(CardWidgets::ReadText(*row, ConditionPanel::kCount), c.value);
        EXPECT_EQ(CardWidgets::ReadText(*row, ConditionPanel::kDescription), c.info.label.Value());
        EXPECT_EQ(CardWidgets::TextAt(*row, ConditionPanel::kCount)->color, c.met ? met : unmet);
        EXPECT_EQ(CardWidgets::TextAt(*row, ConditionPanel::kDescription)->color,
                  c.met ? met : unmet);
        EXPECT_EQ(CardWidgets::ReadSprite(*row, ConditionPanel::kIcon), c.icon);
    }
}

}  // namespace
