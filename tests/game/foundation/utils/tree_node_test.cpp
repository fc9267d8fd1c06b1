/*
 * Exercises a generic tree node: building a tree with AddChild, walking it with a range-for,
 * searching it and printing it. The walk covers a node and its whole subtree, while the search
 * covers only the node, its direct children and nodes registered with it.
 */
#include "game/foundation/utils/tree_node.hpp"

#include <gtest/gtest.h>

#include <string>

using Tolmek::TreeNode;

namespace {
// Iteration yields node pointers, starting with the node itself, so a leaf gives one entry.
std::vector<std::string> Walk(TreeNode<std::string>& node) {
    std::vector<std::string> out;
    for (auto* n : node)
        out.push_back(n->Data);
    return out;
}
}  // namespace

TEST(TreeNodeTest, NewNodeIsARootLeafOfLevelZero) {
    TreeNode<std::string> node("R");
    EXPECT_TRUE(node.IsRoot());
    EXPECT_TRUE(node.IsLeaf());
    EXPECT_EQ(node.Level(), 0);
    EXPECT_EQ(Walk(node), std::vector<std::string>{"R"});
    TreeNode<int> empty;
    EXPECT_EQ(empty.Data, 0);
}

TEST(TreeNodeTest, WalkIsPreOrderAndSearchStaysOnOneLevel) {
    TreeNode<std::string> root("R");
    auto* a = root.AddChild("A");
    auto* c = a->AddChild("C");
    auto* d = c->AddChild("D");
    root.AddChild("B");
    EXPECT_EQ(Walk(root), (std::vector<std::string>{"R", "A", "C", "D", "B"}));
    EXPECT_EQ(Walk(*a), (std::vector<std::string>{"A", "C", "D"}));
    EXPECT_EQ(c->Level(), 2);
    EXPECT_EQ(d->Parent(), c);
    EXPECT_FALSE(a->IsLeaf());
    for (std::string name : {"R", "A", "B"}) {
        auto* found = root.FindTreeNode([&](const auto& n) { return n.Data == name; });
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(found->Data, name);
    }
    // C is a grandchild, so the root does not find it until it is registered for search;
    // registering leaves its place in the tree alone.
    EXPECT_EQ(root.FindTreeNode([](const auto& n) { return n.Data == "C"; }), nullptr);
    root.RegisterChildForSearch(c);
    EXPECT_EQ(root.FindTreeNode([](const auto& n) { return n.Data == "C"; }), c);
}

TEST(TreeNodeTest, ToStringShowsDataOrNullMarker) {
    int value = 5;
    // A null pointer or empty optional prints the marker, while a valid pointer prints the value
    // it points to, not the address.
    TreeNode<int*> nullNode;
    TreeNode<int*> valueNode(&value);
    EXPECT_EQ(nullNode.ToString(), "[data null]");
    EXPECT_EQ(valueNode.ToString(), "5");
    EXPECT_EQ(TreeNode<std::optional<int>>().ToString(), "[data null]");
    EXPECT_EQ(TreeNode<std::string>("x").ToString(), "x");
}
