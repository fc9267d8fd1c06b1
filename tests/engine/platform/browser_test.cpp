/*
 * Checks which addresses Browser accepts and what Open returns, logs and remembers. The fixture
 * collects every log message above the plain Log level in problems, and its teardown resets
 * Browser and Platform, whose static state would otherwise carry over into the next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/platform/browser.hpp"
#include "engine/platform/platform.hpp"

namespace {

using eng::platform::Browser;

class BrowserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::SetConsoleEnabled(false);
        logId_ = eng::Log::AddCallback(
            [this](const std::string& message, const std::string&, eng::LogType type) {
                if (type != eng::LogType::Log) problems.push_back(message);
            });
    }
    void TearDown() override {
        // The callback captures the fixture, so it has to be removed before the fixture is
        // destroyed.
        eng::Log::RemoveCallback(logId_);
        Browser::Reset();
        eng::platform::Platform::Reset();
    }
    std::vector<std::string> problems;
    int logId_ = 0;
};

TEST_F(BrowserTest, OnlyWebAddressesOfPlainCharactersAreHandedOver) {
    const struct {
        std::string address;
        bool accepted;
    } cases[] = {
        {"https://games.example/mirrowen", true},
        {"http://games.example/a?b=c&d=e#top", true},
        {"HTTPS://games.example/", false},  // the scheme as authored, lower case
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"https://", false},
        {"https:///local", false},
        {"https://games.example/a b", false},
        {"https://games.example/\n--flag", false},
        {"https://games.example/\x7f", false},
        {"https://games.example/\xd0\xb0", false},
        {"", false},
        {"https://games.example/" + std::string(Browser::kMaxAddressLength, 'a'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Browser::IsAcceptedAddress(c.address), c.accepted) << c.address;
}

TEST_F(BrowserTest, ARefusedOrUnavailableOpenIsReportedAndNothingIsKept) {
    EXPECT_EQ(Browser::Open("https://games.example/quillmere"), Browser::Result::Opened);
    EXPECT_EQ(Browser::Open("file:///home/me/.ssh/id_rsa\n"), Browser::Result::Refused);
    // One entry proves both that the refusal was reported and that the successful open before it
    // logged no problem.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("only http and https"), std::string::npos);
    EXPECT_EQ(problems[0].find('\n'), std::string::npos);  // the log line stays one line

    // The address that follows is acceptable, so the result depends on this setting alone. Opened
    // still lists just the first address: neither the refused nor the unavailable one was added.
    eng::platform::Platform::Load(eng::Json::parse(R"({"browser": {"available": false}})"));
    EXPECT_EQ(Browser::Open("https://games.example/dornick"), Browser::Result::Unavailable);
    EXPECT_EQ(Browser::Opened(), std::vector<std::string>{"https://games.example/quillmere"});
}

}  // namespace
