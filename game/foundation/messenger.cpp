/*
 * Holds the map from event name to handler chain and the checks the Messenger templates run around
 * each change and broadcast. OnListenerAdding runs before a handler is appended,
 * OnListenerRemoving before one is searched for, and OnListenerRemoved after that search. A chain
 * gets its signature from its first handler and disappears with its last, so the name can then
 * start again with another signature.
 */
#include "game/foundation/messenger.hpp"

#include "engine/core/log.hpp"

std::map<std::string, MessengerInternal::Chain>& MessengerInternal::eventTable() {
    static std::map<std::string, Chain> table;
    return table;
}

void MessengerInternal::OnListenerAdding(const std::string& eventType, std::type_index sig,
                                         const std::string& sigName) {
    auto [it, added] = eventTable().try_emplace(eventType);
    Chain& chain = it->second;
    // An empty chain accepts any signature. Once a Messenger<int> handler is in, adding a
    // Messenger<> one throws and leaves the chain unchanged.
    if (!chain.handlers.empty() && chain.signature != sig)
        throw ListenerException(
            "Attempting to add listener with inconsistent signature for event type " + eventType +
            ". Current listeners have type " + chain.signatureName +
            " and listener being added has type " + sigName);
    chain.signature = sig;
    chain.signatureName = sigName;
}

MessengerInternal::Chain& MessengerInternal::OnListenerRemoving(const std::string& eventType,
                                                                std::type_index sig,
                                                                const std::string& sigName) {
    auto it = eventTable().find(eventType);
    // Removing the last handler twice ends here, because the first removal erased the entry.
    if (it == eventTable().end())
        throw ListenerException("Attempting to remove listener for type " + eventType +
                                " but Messenger doesn't know about this event type.");
    Chain& chain = it->second;
    if (chain.handlers.empty())
        throw ListenerException("Attempting to remove listener with for event type " + eventType +
                                " but current listener is null.");
    if (chain.signature != sig)
        throw ListenerException(
            "Attempting to remove listener with inconsistent signature for event type " +
            eventType + ". Current listeners have type " + chain.signatureName +
            " and listener being removed has type " + sigName);
    // The reference is good only until OnListenerRemoved, which may erase the chain.
    return chain;
}

void MessengerInternal::OnListenerRemoved(const std::string& eventType) {
    auto it = eventTable().find(eventType);
    // Empty chains must go: OnBroadcasting tests only for the name, and GetInvocationList throws
    // on a chain without handlers.
    if (it != eventTable().end() && it->second.handlers.empty()) eventTable().erase(it);
}

bool MessengerInternal::OnBroadcasting(const std::string& eventType, MessengerMode mode) {
    // Signatures are not compared here; GetInvocationList does that and throws on a mismatch.
    if (eventTable().count(eventType)) return true;
    if (mode == MessengerMode::REQUIRE_LISTENER)
        eng::Log::Info("Broadcasting message " + eventType + " but no listener found.");
    return false;
}

MessengerInternal::BroadcastException MessengerInternal::CreateBroadcastSignatureException(
    const std::string& eventType) {
    return BroadcastException("Broadcasting message " + eventType +
                              " but listeners have a different signature than the broadcaster.");
}
