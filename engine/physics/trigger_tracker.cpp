#include "engine/physics/trigger_tracker.hpp"

#include <algorithm>

#include "engine/physics/collider.hpp"
#include "engine/scene/game_object.hpp"
#include "engine/scene/world.hpp"

namespace eng {
namespace {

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

// Whether any component on the side overrides OnTriggerStay: most pairs that stay (items
// resting on the ground) have no listener, and a step should not pay for them.
bool HearsStay(const Collider* side) {
    GameObject* own = side->gameObject();
    if (!own) return false;
    for (auto& c : own->components())
        if (c->ListensToTriggerStay()) return true;
    GameObject* attached = side->attachedObject();
    if (attached && attached != own)
        for (auto& c : attached->components())
            if (c->ListensToTriggerStay()) return true;
    return false;
}

}  // namespace

void TriggerTracker::Send(Kind kind, const TriggerPair& p, bool triggerSide) {
    if (!p.triggerToken->alive || !p.otherToken->alive) return;
    Collider* side = triggerSide ? p.trigger : p.other;
    // Pointers stay valid while their tokens are alive; a recipient may destroy either collider.
    Collider* arg = triggerSide ? p.other : p.trigger;
    const ObjectTokenPtr argToken = triggerSide ? p.otherToken : p.triggerToken;
    if (kind == Kind::Stay && !HearsStay(side)) return;
    std::vector<Ref<Component>> recipients;
    CollectRecipients(side, recipients);
    for (auto& ref : recipients) {
        Component* c = ref.Get();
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
}

TriggerPair* TriggerTracker::Find(const TriggerPair& key) {
    auto it = std::lower_bound(current_.begin(), current_.end(), key);
    return it != current_.end() && it->SameAs(key) ? &*it : nullptr;
}

bool TriggerTracker::Contains(const Collider* a, const Collider* b) const {
    for (auto& p : current_)
        if ((p.trigger == a && p.other == b) || (p.trigger == b && p.other == a))
            return p.delivered;
    return false;
}

void TriggerTracker::Step(std::vector<TriggerPair> overlaps) {
    std::vector<TriggerPair> exits, enters, stays;
    size_t i = 0, j = 0;
    while (i < current_.size() || j < overlaps.size()) {
        if (j == overlaps.size() || (i < current_.size() && current_[i] < overlaps[j])) {
            if (current_[i].delivered) exits.push_back(current_[i]);
            ++i;
        } else if (i == current_.size() || overlaps[j] < current_[i]) {
            enters.push_back(overlaps[j]);
            ++j;
        } else {
            overlaps[j].delivered = current_[i].delivered;
            overlaps[j].triggerSideEntered = current_[i].triggerSideEntered;
            overlaps[j].otherSideEntered = current_[i].otherSideEntered;
            (overlaps[j].delivered ? stays : enters).push_back(overlaps[j]);
            ++i;
            ++j;
        }
    }
    current_ = std::move(overlaps);

    for (auto& p : exits) {
        if (p.triggerSideEntered) Send(Kind::Exit, p, true);
        if (p.otherSideEntered) Send(Kind::Exit, p, false);
    }
    for (auto& key : enters) {
        TriggerPair* p = Find(key);
        if (!p || p->delivered) continue;
        p->delivered = p->triggerSideEntered = true;
        Send(Kind::Enter, TriggerPair(*p), true);
        // The first side's handlers may have ended the pair already.
        if (!(p = Find(key))) continue;
        p->otherSideEntered = true;
        Send(Kind::Enter, TriggerPair(*p), false);
    }
    for (auto& key : stays) {
        TriggerPair* p = Find(key);
        if (!p || !p->delivered) continue;
        Send(Kind::Stay, TriggerPair(*p), true);
        if ((p = Find(key))) Send(Kind::Stay, TriggerPair(*p), false);
    }
}

void TriggerTracker::ColliderLeaving(const Collider* c, bool ownSideHearsExit) {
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

void TriggerTracker::Forget(const Collider* c) {
    std::erase_if(current_, [&](const TriggerPair& p) { return p.trigger == c || p.other == c; });
}

}  // namespace eng
