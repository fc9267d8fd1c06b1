#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "engine/core/frame_profile.hpp"

using namespace eng;

namespace {

// Work that takes a measurable while (a few hundred microseconds), without sleeping.
void Spin() {
    volatile double x = 1;
    for (int i = 0; i < 200000; ++i)
        x = x * 1.0000001 + 1e-9;
}

std::map<std::string, FrameProfile::Entry> ByName() {
    std::map<std::string, FrameProfile::Entry> out;
    for (const auto& e : FrameProfile::Totals())
        out[e.name] = e;
    return out;
}

class FrameProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FrameProfile::Clear();
        FrameProfile::SetEnabled(true);
    }
    void TearDown() override {
        FrameProfile::SetEnabled(false);
        FrameProfile::Clear();
    }
};

// Scopes inside scopes, and calls added inside a scope: every second is charged to the innermost
// name only, so the totals add up to no more than the time that passed.
TEST_F(FrameProfileTest, NestedTimeIsChargedOnceToTheInnermostName) {
    const auto start = std::chrono::steady_clock::now();
    {
        FrameProfile::Scope outer("outer");
        Spin();
        {
            FrameProfile::Scope middle("middle");
            Spin();
            {
                FrameProfile::Scope inner("inner");
                Spin();
            }
        }
        FrameProfile::Add("added", 0.0);
    }
    const double passed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto totals = ByName();
    double sum = 0;
    for (const char* name : {"outer", "middle", "inner"}) {
        ASSERT_TRUE(totals.count(name)) << name;
        EXPECT_EQ(totals.at(name).calls, 1) << name;
        // Each spun once on its own: none holds the others' time as well.
        EXPECT_GT(totals.at(name).seconds, 0.0) << name;
        EXPECT_LT(totals.at(name).seconds, passed * 0.9) << name;
        sum += totals.at(name).seconds;
    }
    EXPECT_LE(sum, passed);
    EXPECT_EQ(totals.at("added").calls, 1);
}

TEST_F(FrameProfileTest, OffNothingIsChargedAndNamesAreMadeOncePerPair) {
    FrameProfile::SetEnabled(false);
    {
        FrameProfile::Scope scope("off");
        FrameProfile::Scope inner("off inner");
    }
    EXPECT_TRUE(FrameProfile::Totals().empty());
    const char* a = FrameProfile::NameOf("Update", typeid(FrameProfileTest));
    EXPECT_STREQ(a, "Update FrameProfileTest");
    EXPECT_EQ(FrameProfile::NameOf("Update", typeid(FrameProfileTest)), a);
    EXPECT_STRNE(FrameProfile::NameOf("LateUpdate", typeid(FrameProfileTest)), a);
}

}  // namespace
