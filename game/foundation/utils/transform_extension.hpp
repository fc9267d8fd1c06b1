#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/transform.hpp"
#include "game/foundation/utils/lazy_sequence.hpp"
#include "game/foundation/utils/tree_node.hpp"

// Walks and lookups over transform hierarchies. The walks read children as they advance; each walk
// keeps its own state, so several may be in progress at once.
class TransformExtension {
  public:
    using TransformTree = Tolmek::TreeNode<eng::Transform*>;
    using SkipPredicate = std::function<bool(eng::Transform*)>;

    // A tree whose root holds root and whose nodes mirror the hierarchy below it.
    static std::unique_ptr<TransformTree> GetAllChildrenTree(eng::Transform* root);
    // "A/B/C": each part a direct child name of the transform found so far; null when one is
    // missing.
    static eng::Transform* FindByPath(eng::Transform* sourceTransform, const std::string& path);
    // Names from the top of the hierarchy down, joined by a backslash.
    static std::string GetFullPath(const eng::Transform* transform);
    // All descendants depth first; with skipDisabled an inactive child is skipped with its subtree.
    static Tolmek::LazySequence<eng::Transform*> IterateAllChildren(eng::Transform* root,
                                                                    bool skipDisabled);
    // Depth first; when the callback is true for a node, its descendants are skipped.
    static Tolmek::LazySequence<eng::Transform*> IterateAllChildrenVertically(
        eng::Transform* root, SkipPredicate skipChildrenCallback = {});
    // Level by level; when the predicate is true for a node, its children are not visited.
    static Tolmek::LazySequence<eng::Transform*> IterateAllChildrenHorizontally(
        eng::Transform* root, SkipPredicate skipChildrenPredicate = {});

  private:
    static void BuildTree(TransformTree* node);
};
