/*
 * Provides a tree of values in which parents own their children, while parent links, search
 * indexes and iterators are plain pointers into it. AddChild creates a node and sets its
 * ownership, parent link and index entry together. Destroying a node destroys its whole subtree,
 * so pointers and iterators into that subtree must not be used afterwards.
 */
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace Tolmek {

// A small generic tree: each node owns its children (in insertion order) and knows its parent.
// Enumerating a node walks it depth first in pre-order, lazily. `FindTreeNode` searches only the
// node's own search index (itself and the children added to it), not deeper levels.
template <class T>
class TreeNode {
  public:
    // Entering itself first makes FindTreeNode test the node before its children.
    TreeNode() : Data() { ElementsIndex.push_back(this); }
    explicit TreeNode(T data) : Data(std::move(data)) { ElementsIndex.push_back(this); }
    // The index holds this node's address and children point back to it, so a copy would refer to
    // the original. Declaring these also leaves the class without move operations.
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    T Data;

    TreeNode* Parent() const { return parent_; }
    const std::list<std::unique_ptr<TreeNode>>& Children() const { return children_; }
    std::list<TreeNode*> ElementsIndex;
    bool IsRoot() const { return parent_ == nullptr; }
    bool IsLeaf() const { return children_.empty(); }
    // Climbs to the root by recursion, so the cost grows with depth; a grandchild of the root
    // gives 2.
    int Level() const { return IsRoot() ? 0 : parent_->Level() + 1; }

    TreeNode* AddChild(T child) {
        auto node = std::make_unique<TreeNode>(std::move(child));
        node->parent_ = this;
        // The plain pointer is taken before the move empties node. It stays valid because the move
        // passes on ownership without relocating the node.
        TreeNode* raw = node.get();
        children_.push_back(std::move(node));
        RegisterChildForSearch(raw);
        return raw;
    }
    // Adds an entry without taking ownership, so the node must outlive its use in this index.
    void RegisterChildForSearch(TreeNode* node) { ElementsIndex.push_back(node); }

    TreeNode* FindTreeNode(const std::function<bool(const TreeNode&)>& predicate) const {
        for (TreeNode* node : ElementsIndex)
            if (predicate(*node)) return node;
        return nullptr;
    }

    std::string ToString() const {
        // Pointers are handled first so that the pointed-to value is printed when it can be
        // streamed; otherwise the address is printed. Types matching no branch give an empty
        // string.
        if constexpr (std::is_pointer_v<T>) {
            if (Data == nullptr) return kNullText;
            if constexpr (requires(std::ostream & o) { o << *Data; }) return Stream(*Data);
            return Stream(static_cast<const void*>(Data));
        } else if constexpr (requires {
                                 Data.has_value();
                                 *Data;
                             }) {
            if (!Data.has_value()) return kNullText;
            return Stream(*Data);
        } else if constexpr (requires(std::ostream & o) { o << Data; }) {
            return Stream(Data);
        } else {
            return "";
        }
    }

    static constexpr const char* kNullText = "[data null]";

    // Depth-first pre-order iterator; each step resumes where the previous one stopped.
    class iterator {
      public:
        using value_type = TreeNode*;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        explicit iterator(TreeNode* start) : current_(start) {}
        TreeNode* operator*() const { return current_; }
        TreeNode* operator->() const { return current_; }
        iterator& operator++() {
            Advance();
            return *this;
        }
        // Compares only the current node, so a finished walk equals the default iterator that
        // end() returns.
        bool operator==(const iterator& o) const { return current_ == o.current_; }

      private:
        using ChildIt = typename std::list<std::unique_ptr<TreeNode>>::const_iterator;
        struct Frame {
            ChildIt next, end;
        };
        // Queues the current node's children, then drops levels that have run out. With root
        // children A and B and A1 under A, stepping from A1 drops the frames of A1 and A and
        // reaches B. Stepping the end iterator would dereference null.
        void Advance() {
            stack_.push_back({current_->children_.begin(), current_->children_.end()});
            while (!stack_.empty() && stack_.back().next == stack_.back().end)
                stack_.pop_back();
            if (stack_.empty()) {
                current_ = nullptr;
                return;
            }
            current_ = (stack_.back().next++)->get();
        }
        TreeNode* current_ = nullptr;
        // One frame per open level, holding the siblings still to visit.
        std::vector<Frame> stack_;
    };
    iterator begin() { return iterator(this); }
    iterator end() { return iterator(); }

  private:
    template <class V>
    static std::string Stream(const V& v) {
        std::ostringstream out;
        out << v;
        return out.str();
    }
    TreeNode* parent_ = nullptr;
    std::list<std::unique_ptr<TreeNode>> children_;
};

}  // namespace Tolmek
