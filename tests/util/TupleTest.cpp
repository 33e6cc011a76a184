/*
 * Checks the text form, the hash and the setters of tuples with two and three members. Both
 * ToString and GetHashCode follow the current members, but they treat an absent member
 * differently: the text form leaves it empty, the hash throws. Tuples with equal content hash
 * alike and still offer no equality operator.
 */
#include "util/Tuple.h"

#include <gtest/gtest.h>

#include "util/BaseModel.h"

namespace {
// A model whose text is fixed, to show that a member held by shared_ptr is printed through its own
// ToString.
struct Named : BaseModel {
    std::string ToString() const override { return "named"; }
};
}  // namespace

TEST(TupleTest, TextFormsJoinTheMembersWithTheSeparator) {
    EXPECT_EQ(Tuple(1, std::string("a")).ToString(), "1|a");
    EXPECT_EQ(Tuple(1, 'a').ToString(), "1|a");
    EXPECT_EQ(Tuple(1, 'a', 2).ToString(), "1|a|2");
    // An absent member leaves an empty place but keeps its separator. The null pointers further
    // down behave the same way.
    EXPECT_EQ(Tuple(std::optional<int>(), 5).ToString(), "|5");
    EXPECT_EQ(Tuple(1, 2, 3).ToString(), "1|2|3");
    EXPECT_EQ(Tuple(1, "a", 2).ToString(), "1|a|2");
    EXPECT_EQ(Tuple(true, 1.5).ToString(), "true|1.5");
    EXPECT_EQ(Tuple(std::make_shared<Named>(), std::shared_ptr<Named>()).ToString(), "named|");
    EXPECT_EQ(Tuple(Value(2.5f), static_cast<const char*>(nullptr)).ToString(), "2.5|");

    Tuple<int, int, int> t = Tuple<int, int, int>::Creat(1, 2, 3);
    // A three-member tuple can be seen as a two-member one, and the reference still refers to the
    // same object.
    const Tuple<int, int>& asPair = t;
    EXPECT_EQ(asPair.ToString(), "1|2|3") << "the text form is the object's, whatever it is seen as";
    t.Third(9);
    t.First(0);
    EXPECT_EQ(t.ToString(), "0|2|9");
    // Create takes its member types from the arguments, so a string is accepted although the class
    // is named with int.
    EXPECT_EQ((Tuple<int, int>::Create(std::string("x"), 4).ToString()), "x|4");
}

TEST(TupleTest, EqualContentsHashAlikeButTuplesAreNotEqual) {
    Tuple<int, std::string> a(1, "a");
    Tuple<int, std::string> b(1, "a");
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    static_assert(!std::equality_comparable<Tuple<int, std::string>>, "tuples compare by identity only");
    EXPECT_EQ(Tuple(1, 2, 3).GetHashCode(), Tuple(1, 2, 3).GetHashCode());

    const std::size_t before = a.GetHashCode();
    a.Second("b");
    // The hash is worked out from the present members, not fixed when the tuple is built.
    EXPECT_NE(a.GetHashCode(), before);

    // The absent member is refused in the first place as well as in the last.
    EXPECT_THROW(Tuple(std::optional<int>(), 5).GetHashCode(), std::logic_error);
    EXPECT_THROW(Tuple(1, 2, std::shared_ptr<Named>()).GetHashCode(), std::logic_error);
}
