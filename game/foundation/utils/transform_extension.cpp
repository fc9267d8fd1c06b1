/*
 * Copies, searches and walks transform hierarchies. The tree copy is built at once by recursion,
 * while the three iterations return lazy sequences that compute one transform per request. The two
 * depth-first iterations share DepthWalk and differ only in which skip rule they set; the
 * level-order one keeps its own two lists. None of the three yields the root itself.
 */
#include "game/foundation/utils/transform_extension.hpp"

#include <vector>

#include "engine/scene/game_object.hpp"

using eng::Transform;
using Tolmek::LazySequence;

std::unique_ptr<TransformExtension::TransformTree> TransformExtension::GetAllChildrenTree(
    Transform* root) {
    auto tree = std::make_unique<TransformTree>(root);
    BuildTree(tree.get());
    return tree;
}

void TransformExtension::BuildTree(TransformTree* node) {
    // A null root gives a tree of one node holding null.
    if (!node->Data) return;
    for (Transform* child : node->Data->children())
        BuildTree(node->AddChild(child));
}

namespace {
Transform* DirectChild(Transform* parent, const std::string& name) {
    for (Transform* child : parent->children())
        if (child->gameObject()->GetName() == name) return child;
    return nullptr;
}
}  // namespace

Transform* TransformExtension::FindByPath(Transform* sourceTransform, const std::string& path) {
    Transform* current = sourceTransform;
    size_t start = 0;
    while (current) {
        size_t slash = path.find('/', start);
        // For the last part slash is npos, and substr cuts the oversized length to the end of the
        // string. A missing child makes current null, which ends the loop and becomes the result.
        current = DirectChild(current, path.substr(start, slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return current;
}

std::string TransformExtension::GetFullPath(const Transform* transform) {
    std::string path;
    // Climbs to the top, putting each name in front of the path so far: Hand, then Arm\Hand, then
    // Body\Arm\Hand.
    for (const Transform* t = transform; t; t = t->parent())
        path = t->gameObject()->GetName() + (path.empty() ? "" : "\\" + path);
    return path;
}

namespace {
// Depth-first walk over an explicit stack of (parent, next child index).
struct DepthWalk {
    struct Frame {
        Transform* parent;
        size_t next;
    };
    std::vector<Frame> stack;
    std::function<bool(Transform*)> skipNode;         // skip the node and its subtree
    std::function<bool(Transform*)> skipDescendants;  // yield the node, skip its subtree

    std::optional<Transform*> Next() {
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.next >= top.parent->children().size()) {
                stack.pop_back();
                continue;
            }
            // The index moves on before the push below, because push_back may reallocate the stack
            // and leave top dangling.
            Transform* child = top.parent->children()[top.next++];
            if (skipNode && skipNode(child)) continue;
            // The child's own frame goes on top, so its descendants come before its next sibling.
            // They are read only when the next item is requested.
            if (!(skipDescendants && skipDescendants(child))) stack.push_back({child, 0});
            return child;
        }
        return std::nullopt;
    }
};
}  // namespace

LazySequence<Transform*> TransformExtension::IterateAllChildren(Transform* root,
                                                                bool skipDisabled) {
    auto walk = std::make_shared<DepthWalk>();
    if (root) walk->stack.push_back({root, 0});
    // This tests the child's own active flag; the root is never tested.
    if (skipDisabled) walk->skipNode = [](Transform* t) { return !t->gameObject()->activeSelf(); };
    // The lambda shares ownership of the walk, which keeps its state alive after this function
    // returns.
    return LazySequence<Transform*>([walk] { return walk->Next(); });
}

LazySequence<Transform*> TransformExtension::IterateAllChildrenVertically(
    Transform* root, SkipPredicate skipChildrenCallback) {
    auto walk = std::make_shared<DepthWalk>();
    if (root) walk->stack.push_back({root, 0});
    walk->skipDescendants = std::move(skipChildrenCallback);
    return LazySequence<Transform*>([walk] { return walk->Next(); });
}

LazySequence<Transform*> TransformExtension::IterateAllChildrenHorizontally(
    Transform* root, SkipPredicate skipChildrenPredicate) {
    // Goes through parents while collecting the next level in children. For a root with A and B,
    // where A holds A1, the order is A, B, A1.
    struct LevelWalk {
        std::vector<Transform*> parents, children;
        size_t parentIndex = 0, childIndex = 0;
        SkipPredicate skip;
        std::optional<Transform*> Next() {
            while (true) {
                if (parentIndex >= parents.size()) {
                    if (children.empty()) return std::nullopt;
                    parents = std::move(children);
                    // A moved-from vector has no guaranteed content, so it is cleared before the
                    // next level is collected.
                    children.clear();
                    parentIndex = childIndex = 0;
                }
                Transform* parent = parents[parentIndex];
                if (childIndex >= parent->children().size()) {
                    ++parentIndex;
                    childIndex = 0;
                    continue;
                }
                Transform* child = parent->children()[childIndex++];
                // A skipped child is still returned; it is just not queued as a parent for the
                // next level.
                if (!(skip && skip(child))) children.push_back(child);
                return child;
            }
        }
    };
    auto walk = std::make_shared<LevelWalk>();
    if (root) walk->parents.push_back(root);
    walk->skip = std::move(skipChildrenPredicate);
    return LazySequence<Transform*>([walk] { return walk->Next(); });
}
