// The one table form of the enumerations' texts: what its order check lets through, and lookups both ways.
#include "engine/enum_texts.hpp"

#include <gtest/gtest.h>

namespace clicktrove {
namespace {

enum class Fruit { apple, pear, plum };

TEST(EnumTexts, OrderCheckRefusesASwapAndAGap) {
    constexpr EnumTexts<Fruit, 3> ordered{{{{Fruit::apple, "Apple"}, {Fruit::pear, "Pear"}, {Fruit::plum, "Plum"}}}};
    constexpr EnumTexts<Fruit, 3> swapped{{{{Fruit::pear, "Pear"}, {Fruit::apple, "Apple"}, {Fruit::plum, "Plum"}}}};
    constexpr EnumTexts<Fruit, 2> gap{{{{Fruit::apple, "Apple"}, {Fruit::plum, "Plum"}}}};
    static_assert(ordered.isInDeclarationOrder());
    static_assert(!swapped.isInDeclarationOrder());
    static_assert(!gap.isInDeclarationOrder());
    // A case left off the end passes the order check; the tests of each table's texts are what catch it.
    constexpr EnumTexts<Fruit, 2> shortTable{{{{Fruit::apple, "Apple"}, {Fruit::pear, "Pear"}}}};
    static_assert(shortTable.isInDeclarationOrder());
    EXPECT_EQ(shortTable.text(Fruit::plum), "") << "a case without a row has no text";
}

TEST(EnumTexts, LooksUpBothWaysExactlyAndListsTheCasesInOrder) {
    constexpr EnumTexts<Fruit, 3> fruit{{{{Fruit::apple, "Apple"}, {Fruit::pear, "Pear"}, {Fruit::plum, "Plum"}}}};
    static_assert(fruit.text(Fruit::pear) == "Pear");
    static_assert(fruit.values() == std::array{Fruit::apple, Fruit::pear, Fruit::plum});
    EXPECT_EQ(fruit.fromText("Plum"), Fruit::plum);
    for (const char* other : {"plum", "Plum ", "", "Apple, Pear"}) {
        EXPECT_EQ(fruit.fromText(other), std::nullopt) << other;
    }
}

}  // namespace
}  // namespace clicktrove
