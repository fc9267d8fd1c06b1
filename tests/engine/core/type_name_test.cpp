/*
 * Checks that eng::TypeName spells a type in full and eng::ShortTypeName drops only its enclosing
 * scopes, over a table of type_info values and one call of the template form.
 */
#include "engine/core/type_name.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace outer::inner {
struct Widget {};
template <class T>
struct Box {
    struct Lid {};
};
}  // namespace outer::inner

namespace {
struct Local {};
}  // namespace

struct Plain {};

TEST(TypeNameTest, NamesAreTheTypesOwnNotTheirEncoding) {
    struct Case {
        std::string full, shortName;
        const std::type_info& type;
    };
    // Only scopes outside the template brackets go: Box<outer::inner::Widget> keeps the scopes of
    // its argument, so the last '::' in the string is not always the cut, while Box<int>::Lid is
    // cut after its closing bracket.
    const Case cases[] = {
        {"int", "int", typeid(int)},
        {"Plain", "Plain", typeid(Plain)},
        {"outer::inner::Widget", "Widget", typeid(outer::inner::Widget)},
        {"(anonymous namespace)::Local", "Local", typeid(Local)},
        {"outer::inner::Box<outer::inner::Widget>", "Box<outer::inner::Widget>",
         typeid(outer::inner::Box<outer::inner::Widget>)},
        {"outer::inner::Box<int>::Lid", "Lid", typeid(outer::inner::Box<int>::Lid)},
        {"std::map<int, Plain, std::less<int>, std::allocator<std::pair<int const, Plain> > >",
         "map<int, Plain, std::less<int>, std::allocator<std::pair<int const, Plain> > >",
         typeid(std::map<int, Plain>)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::TypeName(c.type), c.full);
        EXPECT_EQ(eng::ShortTypeName(c.type), c.shortName);
    }
    EXPECT_EQ(eng::TypeName<outer::inner::Widget>(), "outer::inner::Widget");
}
