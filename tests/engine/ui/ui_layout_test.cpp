/*
 * Builds user interface trees from JSON and checks that mistakes in a layout cost as little as
 * possible: a bad setting keeps its default, trees nested too deeply are refused or cut, and a
 * layout placed inside itself is left out. Most tests write a layout into their own content
 * folder, build it under a Root canvas, then look at the log and find widgets by path. The depth
 * limit is tested twice, once for the file reader and once for the builder, which is given a tree
 * made in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/scene/game_object.hpp"
#include "engine/ui/register.hpp"
#include "engine/ui/ui_layout.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/support/engine_fixture.hpp"

using namespace eng;
using namespace eng::ui;

namespace {

// Layouts are read from a content folder of the test's own.
class UiLayoutTest : public EngineTest {
  protected:
    // The component types are registered before any layout names them, and the ui folder is made
    // because an output stream does not create missing folders.
    void SetUp() override {
        EngineTest::SetUp();
        RegisterUiComponents();
        std::filesystem::create_directories(ContentRoot() + "/ui");
    }
    std::string ContentRoot() const override { return (DataDir() / "content").string(); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // build reads it.
    void WriteLayout(const std::string& name, const std::string& text) {
        std::ofstream(ContentRoot() + "/ui/" + name) << text;
    }
    // Calls Build itself, so the widgets exist on return and no frame has to run. The file's top
    // node becomes a child of Root, which is why the paths in the tests begin with "Root/".
    GameObject* BuildFile(const std::string& name) {
        GameObject* root = GameObject::Create("Root");
        root->AddComponent<Canvas>();
        auto* l = root->AddComponent<UiLayout>();
        l->layout = name;
        l->Build();
        return root;
    }
    // Gives null both when the path finds no object and when the object lacks the component, so a
    // failed check can mean either.
    template <class T>
    T* Widget(const std::string& path) {
        GameObject* go = UiSystem::Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
};

// A menu whose title has one setting of the wrong type: the error names the file, the widget and
// the setting, the setting keeps its default, the rest of that widget and the Play button after it
// are built.
TEST_F(UiLayoutTest, AWrongTypedSettingKeepsItsDefaultAndTheRestIsBuilt) {
    struct Case {
        const char* title;  // the Title node's settings besides name and type
        const char* error;
        std::function<void(GameObject* title)> check;
    };
    // Each case pairs one bad value with a check that its neighbours were still read. In the
    // slider case min becomes 2 while the rejected max stays at 1, so the kept default is not
    // adjusted to fit. One bad entry in a colour rejects the whole array, which leaves green at 1.
    const Case cases[] = {
        {R"("type": "Text", "text": "Hi", "fontSize": "big")", "'fontSize' expected a number",
         [](GameObject* t) {
             EXPECT_FLOAT_EQ(t->GetComponent<Text>()->fontSize, 24);
             EXPECT_EQ(t->GetComponent<Text>()->text, "Hi");
         }},
        {R"("type": "Text", "text": 12)", "'text' expected a string",
         [](GameObject* t) { EXPECT_EQ(t->GetComponent<Text>()->text, ""); }},
        {R"("type": "Text", "size": "wide", "position": [5, 6])", "'size' expected an array",
         [](GameObject* t) {
             EXPECT_FLOAT_EQ(t->GetComponent<RectTransform>()->anchoredPosition.x, 5);
         }},
        {R"("type": "Image", "color": [1, "red", 0])", "'color' expected an array of 3 numbers",
         [](GameObject* t) { EXPECT_FLOAT_EQ(t->GetComponent<Image>()->color.g, 1); }},
        {R"("type": "Toggle", "isOn": 1, "label": "On")", "'isOn' expected true or false",
         [](GameObject* t) {
             EXPECT_FALSE(t->GetComponent<Toggle>()->isOn);
             EXPECT_NE(t->transform()->Find("Label"), nullptr);
         }},
        {R"("type": "Slider", "min": 2, "max": "ten")", "'max' expected a number",
         [](GameObject* t) {
             EXPECT_FLOAT_EQ(t->GetComponent<Slider>()->minValue, 2);
             EXPECT_FLOAT_EQ(t->GetComponent<Slider>()->maxValue, 1);
         }},
        {R"("type": "Group", "group": {"alpha": "half", "interactable": false})",
         "'group.alpha' expected a number",
         [](GameObject* t) {
             EXPECT_FLOAT_EQ(t->GetComponent<CanvasGroup>()->alpha, 1);
             EXPECT_FALSE(t->GetComponent<CanvasGroup>()->interactable);
         }},
        {R"("type": "Group", "active": "no")", "'active' expected true or false",
         [](GameObject* t) { EXPECT_TRUE(t->activeSelf()); }},
        {R"("type": "Group", "components": [5, {"type": 3}])", "needs a type name",
         [](GameObject* t) { EXPECT_NE(t, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Every case builds another Root with the same paths. Clearing the previous objects first
        // keeps the lookups below from finding widgets of an earlier case.
        FrameLoop::Reset();
        // The case's settings are pasted into the Title node, with Play placed after it to show
        // that building went on past the error.
        WriteLayout("menu.json",
                    std::string(R"({"name": "Menu", "children": [{"name": "Title", )") + c.title +
                        R"(}, {"name": "Play", "type": "Button"}]})");
        LogCapture log;
        BuildFile("menu.json");
        EXPECT_TRUE(
            log.Contains("UI layout 'menu.json': widget 'Root/Menu/Title': ", LogType::Error));
        EXPECT_TRUE(log.Contains(c.error, LogType::Error));
        // The second wording belongs to the last case, where component entries have no usable type
        // name and so there is no default to keep.
        EXPECT_TRUE(log.Contains("the default is kept") || log.Contains("needs a type name"));
        GameObject* title = UiSystem::Find("Root/Menu/Title");
        ASSERT_NE(title, nullptr);
        c.check(title);
        EXPECT_NE(Widget<Button>("Root/Menu/Play"), nullptr) << "the menu keeps its Play button";
        // A wrong type has to be handled as an ordinary error; an exception that was caught and
        // logged would also fail here.
        EXPECT_EQ(log.CountOfType(LogType::Exception), 0);
    }
}

TEST_F(UiLayoutTest, ALayoutFileNestedTooDeeplyIsRefusedWithItsName) {
    // Writes 50000 nested nodes as text, far past the reader's limit of 64, so a reader that
    // recursed without a limit would risk running out of stack.
    std::string deep;
    for (int i = 0; i < 50000; ++i)
        deep += R"({"children": [)";
    deep += "{}";
    for (int i = 0; i < 50000; ++i)
        deep += "]}";
    WriteLayout("deep.json", deep);
    LogCapture log;
    GameObject* root = BuildFile("deep.json");
    EXPECT_TRUE(
        log.Contains("UI layout 'deep.json': ui/deep.json: refused, arrays and objects nest deeper "
                     "than 64 levels",
                     LogType::Error));
    EXPECT_NE(root->transform()->Find("Placeholder"), nullptr) << "the missing layout shows";
}

// A tree handed to the builder directly (not through a file) is cut at the builder's own limit.
TEST_F(UiLayoutTest, TheBuilderLeavesOutNodesPastItsDepthLimit) {
    // The tree grows from the leaf outwards, each step wrapping the last node in a new parent.
    // Moving the node matters: a copy would duplicate the whole subtree at each of the 50000
    // steps.
    Json node = {{"name", "Leaf"}};
    for (int i = 0; i < 50000; ++i) {
        Json parent = {{"name", "N"}, {"children", Json::array()}};
        parent["children"].push_back(std::move(node));
        node = std::move(parent);
    }
    GameObject* canvas = GameObject::Create("Root");
    canvas->AddComponent<Canvas>();
    LogCapture log;
    GameObject* top = UiLayout::BuildNode(node, canvas, "tree");
    EXPECT_TRUE(log.Contains("nest deeper than 32 levels; they are left out", LogType::Error));
    int depth = 0;
    // Follows the first child down, which is enough as each node has at most one. The top node is
    // counted too, so a tree cut at the limit gives exactly kMaxDepth.
    for (Transform* t = top->transform(); t; t = t->childCount() ? t->GetChild(0) : nullptr)
        ++depth;
    EXPECT_EQ(depth, UiLayout::kMaxDepth);
}

}  // namespace

// A node placing another layout file through its own UiLayout builds that file inside the outer
// one, with its references; a layout that ends up placing itself is reported and left out.
TEST_F(UiLayoutTest, ALayoutPlacedByANodeIsBuiltInsideAndOneInsideItselfIsRefused) {
    // The two files refer to each other: outer places inner at Slot, and inner's button asks for
    // outer again. The first step is legitimate and must be built; the second closes the circle.
    WriteLayout("outer.json", R"({"name": "Screen", "children": [
        {"name": "Slot", "components": [{"type": "UiLayout", "fields": {"layout": "inner.json"}}]}]})");
    WriteLayout("inner.json", R"({"name": "Inner", "type": "Button", "label": "Go",
        "components": [{"type": "UiLayout", "fields": {"layout": "outer.json"}}]})");
    LogCapture log;
    BuildFile("outer.json");
    // The inner file's top node hangs below the node that placed it, so its path continues from
    // Slot.
    EXPECT_NE(Widget<Button>("Root/Screen/Slot/Inner"), nullptr) << "the inner file is built";
    EXPECT_TRUE(log.Contains(
        "UI layout 'outer.json': the layout is placed inside itself; the inner copy is left out",
        LogType::Error));
    // The refused copy leaves no trace: its top node, Screen, must not appear below Inner.
    EXPECT_EQ(UiSystem::Find("Root/Screen/Slot/Inner/Screen"), nullptr);
}
