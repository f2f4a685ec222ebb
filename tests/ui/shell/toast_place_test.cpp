// Where the toast's bubble stands among what it must keep clear of: the top centre when it is free, else the
// nearest free place in the highest band with room.
#include "ui/shell/toast_view.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace clicktrove {
namespace {

TEST(ToastPlace, TheTopCentreWhenFreeElseTheNearestFreePlaceInTheHighestBandWithRoom) {
    const QRect area(0, 0, 1000, 700);
    // The bubble is 300 x 40 in a 1000 x 700 area, so its top centre lies at x = (1000 - 300) / 2
    // = 350, the x of every case the top centre is free in.
    const QSize bubble(300, 40);
    // The margin kept around each control: a control starting at x 450 pushes the bubble left to
    // 450 - 12 - 300 = 138.
    constexpr int kGap = 12;
    // The top y of the first band, and also the inset on every side of the area the bubble must
    // stay within.
    constexpr int kTop = ToastView::kTopSpace;
    const struct {
        const char* name;
        std::vector<QRect> clear;
        QPoint at;
    } cases[] = {
        {"nothing to keep clear of", {}, {350, kTop}},
        {"a control far below", {QRect(400, 300, 100, 30)}, {350, kTop}},
        {"a control in the middle of the top", {QRect(450, 20, 100, 30)}, {450 - kGap - 300, kTop}},
        {"nearer room on the right", {QRect(300, 20, 120, 30)}, {420 + kGap, kTop}},
        {"the top band full: below the first control, beside the taller one",
         {QRect(16, 10, 500, 30), QRect(520, 20, 460, 50)},
         {520 - kGap - 300, 40 + kGap}},
        {"the top band full and no room beside: below them all",
         {QRect(16, 10, 500, 30), QRect(250, 20, 730, 50)},
         {350, 70 + kGap}},
        {"a control just under the bubble's place", {QRect(300, kTop + 40 + 5, 400, 20)}, {350, kTop + 65 + kGap}},
        {"no room anywhere: the top centre", {QRect(0, 0, 1000, 700)}, {350, kTop}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = ToastView::freePlace(bubble, area, c.clear, kGap);
        EXPECT_EQ(placed.topLeft(), c.at);
        EXPECT_EQ(placed.size(), bubble);
        // A control filling the whole area can never be kept clear of, so only the fallback place
        // is checked.
        if (std::string(c.name) == "no room anywhere: the top centre") continue;
        for (const QRect& each : c.clear) {
            // Each control grown by kGap on every side, so the bubble stays at least kGap away.
            EXPECT_FALSE(placed.intersects(each.adjusted(-kGap, -kGap, kGap, kGap)));
        }
        EXPECT_TRUE(area.adjusted(kTop, kTop, -kTop, -kTop).contains(placed));
    }
}

}  // namespace
}  // namespace clicktrove
