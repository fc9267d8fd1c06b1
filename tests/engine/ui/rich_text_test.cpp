/*
 * Checks how text with size tags is split into lines, each with its own size, and how the presence
 * of such tags is detected. A table pairs each input with the expected lines.
 */
#include "engine/ui/rich_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng::ui;

namespace {

TEST(RichText, SizeTagsSetTheSizeOfTheirLinesAndAreLeftOutOfTheText) {
    struct Case {
        std::string text;
        std::vector<std::pair<std::string, float>> lines;
    };
    // A size of 0 means the line has none of its own. That is also the result when a tag covers
    // just part of a line, as in "big small". An opening tag without a valid positive number stays
    // in the text, yet its closing tag is still removed.
    const std::vector<Case> cases{{"Reset Cloud CD\n<size=12>Remaining: 01:05</size>",
                                   {{"Reset Cloud CD", 0}, {"Remaining: 01:05", 12}}},
                                  {"plain", {{"plain", 0}}},
                                  {"<size=20>big</size> small", {{"big small", 0}}},
                                  {"<size=x>kept</size>", {{"<size=x>kept", 0}}},
                                  {"<size=>kept", {{"<size=>kept", 0}}},
                                  {"<size=-3>neg", {{"<size=-3>neg", 0}}},
                                  {"a\n\nb", {{"a", 0}, {"", 0}, {"b", 0}}}};
    for (const Case& c : cases) {
        const std::vector<RichLine> got = ParseSizeTags(c.text);
        ASSERT_EQ(got.size(), c.lines.size()) << c.text;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.lines[i].first) << c.text;
            EXPECT_FLOAT_EQ(got[i].size, c.lines[i].second) << c.text;
        }
    }
    EXPECT_TRUE(HasSizeTags("a<size=12>b"));
    EXPECT_FALSE(HasSizeTags("a <b> c"));
}

}  // namespace
