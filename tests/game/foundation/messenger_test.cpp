/*
 * Checks a static message bus on which handlers register under an event name and a broadcast calls
 * them in the order they were added. Removal matches an equal handler, so a freshly built one for
 * the same object and method removes the earlier one. Listeners already present fix the signature
 * for their name, and the name is forgotten once the last of them goes. The table is shared
 * between tests, so those that add handlers remove them again.
 */
#include "game/foundation/messenger.hpp"

#include <gtest/gtest.h>

#include "engine/core/log.hpp"

namespace {

struct Listener {
    std::vector<std::string>* calls;
    std::string name;
    void On(int v) { calls->push_back(name + std::to_string(v)); }
};

TEST(MessengerTest, HandlersRunInOrderOnASnapshot) {
    std::vector<std::string> calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    Messenger<int>::AddListener("order", {&a, &Listener::On});
    // This handler edits the event's own listener list in the middle of a broadcast.
    Messenger<int>::Handler self(&calls, [&](int v) {
        calls.push_back("self" + std::to_string(v));
        Messenger<int>::RemoveListener("order", {&a, &Listener::On});
        Messenger<int>::AddListener("order", {&b, &Listener::On});
    });
    Messenger<int>::AddListener("order", self);
    Messenger<int>::AddListener("order", {&a, &Listener::On});  // twice: runs twice
    Messenger<int>::Broadcast("order", 1);
    // The list was a, self, a when the broadcast began. One a is removed and b added during the
    // run, yet the second a still runs and b doesn't.
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "self1", "a1"}));
    calls.clear();
    Messenger<int>::RemoveListener("order", self);
    Messenger<int>::Broadcast("order", 2);
    // The edits made during the first broadcast count from the next one on: one a is left,
    // followed by b.
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b2"}));
    Messenger<int>::RemoveListener("order", {&a, &Listener::On});
    Messenger<int>::RemoveListener("order", {&b, &Listener::On});
    EXPECT_FALSE(MessengerInternal::Knows("order"));
    EXPECT_THROW(Messenger<int>::RemoveListener("order", {&b, &Listener::On}),
                 MessengerInternal::ListenerException);
}

TEST(MessengerTest, NoListenerIsLoggedOnlyWhenRequired) {
    eng::LogCapture logs;
    // Without a mode argument, a broadcast that finds no listener is logged as a plain message,
    // not as an error.
    Messenger<void*>::Broadcast("PLAYER_DESTROY", nullptr);
    EXPECT_TRUE(logs.Contains("Broadcasting message PLAYER_DESTROY but no listener found.",
                              eng::LogType::Log));
    logs.Clear();
    Messenger<void*>::Broadcast("PLAYER_DESTROY", nullptr, MessengerMode::DONT_REQUIRE_LISTENER);
    EXPECT_EQ(logs.Entries().size(), 0u);
}

TEST(MessengerTest, SignatureMismatchAndThrowingHandler) {
    int first = 0, third = 0;
    Messenger<>::Handler h1(&first, [&] { ++first; });
    Messenger<>::Handler h2(&first + 1, [] { throw std::runtime_error("boom"); });
    Messenger<>::Handler h3(&third, [&] { ++third; });
    Messenger<>::AddListener("sig", h1);
    Messenger<>::AddListener("sig", h2);
    Messenger<>::AddListener("sig", h3);
    try {
        // Handlers without arguments already hold this name, so one taking an int is refused.
        Messenger<int>::AddListener("sig", Messenger<int>::Handler(&first, [](int) {}));
        ADD_FAILURE() << "a listener of another signature was accepted";
    } catch (const MessengerInternal::ListenerException& e) {
        // The texts name the handler types as written in code.
        EXPECT_NE(std::string(e.what()).find("Current listeners have type MessageHandler<void> "
                                             "and listener being added has type "
                                             "MessageHandler<void, int>"),
                  std::string::npos)
            << e.what();
    }
    // The signature rule holds for broadcasts too, and no handler runs: first is still 0 after
    // this line.
    EXPECT_THROW(Messenger<int>::Broadcast("sig", 1), MessengerInternal::BroadcastException);
    // The exception from h2 reaches the caller and ends the round, so h1 has run once and h3 not
    // at all.
    EXPECT_THROW(Messenger<>::Broadcast("sig"), std::runtime_error);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(third, 0);
    for (auto* h : {&h1, &h2, &h3})
        Messenger<>::RemoveListener("sig", *h);
}

TEST(MessengerTest, ValueBroadcastPassesEachResultBeforeTheNextHandler) {
    std::vector<int> seen;
    Messenger<int>::ReturnHandler<int> twice(&seen, [&](int v) {
        // The -1 marks the moment the handler runs, so its place relative to the result can be
        // seen.
        seen.push_back(-1);
        return v * 2;
    });
    Messenger<int>::AddListener<int>("value", twice);
    Messenger<int>::AddListener<int>("value", twice);
    Messenger<int>::Broadcast<int>("value", 3, [&](int r) { seen.push_back(r); });
    // Each result, 3 * 2 = 6, reaches the callback at once. Collecting the results first would
    // give -1, -1, 6, 6.
    EXPECT_EQ(seen, (std::vector<int>{-1, 6, -1, 6}));
    // Added twice, so it has to be removed twice.
    Messenger<int>::RemoveListener<int>("value", twice);
    Messenger<int>::RemoveListener<int>("value", twice);
}

}  // namespace
