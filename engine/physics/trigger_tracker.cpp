/*
 * Compares each step's sorted overlaps with the previous step's pairs and sends the resulting
 * trigger messages. Step merges the two lists, makes the new one current, and only then calls
 * handlers through Send. Handlers may remove colliders and so change current_, which is why enters
 * and stays are queued as ids and looked up again with Find. Both the merge and Find depend on
 * current_ staying sorted by ids.
 */
#include "engine/physics/trigger_tracker.hpp"

#include <algorithm>

#include "engine/physics/collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/world.hpp"

namespace eng {
namespace {

// The table's order must match the enumerators of Kind, whose value is the index.
uint32_t CallbackBit(int kind) {
    static constexpr uint32_t bits[] = {detail::kCbTriggerEnter, detail::kCbTriggerStay,
                                        detail::kCbTriggerExit};
    return bits[kind];
}

// Collects Refs, not raw pointers, so Send can notice a component that an earlier handler
// destroyed. The attached object is skipped when it is the collider's own, or its components would
// be told twice.
void CollectRecipients(const Collider* side, std::vector<Ref<Component>>& out) {
    GameObject* own = side->gameObject();
    if (!own) return;
    for (auto& c : own->components())
        out.emplace_back(c.get());
    GameObject* attached = side->attachedObject();
    if (attached && attached != own)
        for (auto& c : attached->components())
            out.emplace_back(c.get());
}

// Must order exactly as TriggerPair::operator< does, since Find searches a list sorted that way.
bool Before(const TriggerPair& p, uint64_t triggerId, uint64_t otherId) {
    return p.triggerId != triggerId ? p.triggerId < triggerId : p.otherId < otherId;
}

}  // namespace

void TriggerTracker::Send(Kind kind, const TriggerPair& p, bool triggerSide) {
    if (!p.triggerToken->alive || !p.otherToken->alive) return;
    Collider* side = triggerSide ? p.trigger : p.other;
    if (!(side->sideCallbacks() & CallbackBit(static_cast<int>(kind)))) return;
    // Pointers stay valid while their tokens are alive; a recipient may destroy either collider.
    Collider* arg = triggerSide ? p.other : p.trigger;
    const ObjectTokenPtr argToken = triggerSide ? p.otherToken : p.triggerToken;
    // Growing a deque at its end leaves references to its elements valid, so an outer Send keeps
    // its list while a nested one adds another.
    if (sendDepth_ == recipients_.size()) recipients_.emplace_back();
    std::vector<Ref<Component>>& recipients = recipients_[sendDepth_++];
    recipients.clear();
    CollectRecipients(side, recipients);
    for (auto& ref : recipients) {
        Component* c = ref.Get();
        // Checked again for each recipient, because the previous handler may have destroyed or
        // disabled this component or destroyed the other collider.
        if (!c || !argToken->alive || !c->isActiveAndEnabled()) continue;
        switch (kind) {
            case Kind::Enter:
                World::Get().SafeCall(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(arg); });
                break;
            case Kind::Stay:
                World::Get().SafeCall(c, "OnTriggerStay", [&] { c->OnTriggerStay(arg); });
                break;
            case Kind::Exit:
                World::Get().SafeCall(c, "OnTriggerExit", [&] { c->OnTriggerExit(arg); });
                break;
        }
    }
    recipients.clear();
    --sendDepth_;
}

// The pointer holds only until current_ changes, so callers look the pair up again after each
// Send.
TriggerPair* TriggerTracker::Find(Key key) {
    auto it = std::lower_bound(
        current_.begin(), current_.end(), key,
        [](const TriggerPair& p, Key k) { return Before(p, k.triggerId, k.otherId); });
    return it != current_.end() && it->triggerId == key.triggerId && it->otherId == key.otherId
               ? &*it
               : nullptr;
}

// Accepts the colliders in either order. A pair whose Enter is still to be sent gives false.
bool TriggerTracker::Contains(const Collider* a, const Collider* b) const {
    for (auto& p : current_)
        if ((p.trigger == a && p.other == b) || (p.trigger == b && p.other == a))
            return p.delivered;
    return false;
}

void TriggerTracker::Step(std::vector<TriggerPair>& overlaps) {
    exits_.clear();
    enters_.clear();
    stays_.clear();
    size_t i = 0, j = 0;
    // With previous pairs A, B and overlaps B, C, A exits, B stays and C enters.
    while (i < current_.size() || j < overlaps.size()) {
        if (j == overlaps.size() || (i < current_.size() && current_[i] < overlaps[j])) {
            // A pair that was not delivered ends silently, since neither side heard an Enter.
            if (current_[i].delivered) exits_.push_back(std::move(current_[i]));
            ++i;
            continue;
        }
        TriggerPair& p = overlaps[j++];
        if (i == current_.size() || p < current_[i]) {
            p.triggerToken = p.trigger->Token();
            p.otherToken = p.other->Token();
            enters_.push_back({p.triggerId, p.otherId});
            continue;
        }
        TriggerPair& was = current_[i++];
        // The caller's entry is new each step, so tokens and flags carry over from the previous
        // one. A pair still undelivered is queued as an Enter again.
        p.triggerToken = std::move(was.triggerToken);
        p.otherToken = std::move(was.otherToken);
        p.delivered = was.delivered;
        p.triggerSideEntered = was.triggerSideEntered;
        p.otherSideEntered = was.otherSideEntered;
        (p.delivered ? stays_ : enters_).push_back({p.triggerId, p.otherId});
    }
    // Swapped before any message goes out, so handlers that query or end pairs act on this step's
    // list.
    current_.swap(overlaps);

    for (auto& p : exits_) {
        if (p.triggerSideEntered) Send(Kind::Exit, p, true);
        if (p.otherSideEntered) Send(Kind::Exit, p, false);
    }
    exits_.clear();
    for (Key key : enters_) {
        TriggerPair* p = Find(key);
        if (!p || p->delivered) continue;
        // Set before sending: if the handler removes a collider, ColliderLeaving then sends an
        // Exit to this side but not to the other, which has heard nothing yet.
        p->delivered = p->triggerSideEntered = true;
        Send(Kind::Enter, *p, true);
        // The first side's handlers may have ended the pair already.
        if (!(p = Find(key))) continue;
        p->otherSideEntered = true;
        Send(Kind::Enter, *p, false);
    }
    for (Key key : stays_) {
        TriggerPair* p = Find(key);
        if (!p || !p->delivered) continue;
        Send(Kind::Stay, *p, true);
        if ((p = Find(key))) Send(Kind::Stay, *p, false);
    }
}

void TriggerTracker::ColliderLeaving(const Collider* c, bool ownSideHearsExit) {
    // Ended pairs are copied out and erased before the first message, because handlers may change
    // current_ while the loop runs. The side that remains hears its Exit regardless of
    // ownSideHearsExit.
    std::vector<TriggerPair> ended;
    std::erase_if(current_, [&](const TriggerPair& p) {
        if (p.trigger != c && p.other != c) return false;
        if (p.delivered) ended.push_back(p);
        return true;
    });
    for (auto& p : ended) {
        const bool triggerIsLeaving = p.trigger == c;
        if (p.triggerSideEntered && (!triggerIsLeaving || ownSideHearsExit))
            Send(Kind::Exit, p, true);
        if (p.otherSideEntered && (triggerIsLeaving || ownSideHearsExit))
            Send(Kind::Exit, p, false);
    }
}

// Erasing keeps the remaining pairs in order, as Find and the next merge require.
void TriggerTracker::Forget(const Collider* c) {
    std::erase_if(current_, [&](const TriggerPair& p) { return p.trigger == c || p.other == c; });
}

}  // namespace eng
