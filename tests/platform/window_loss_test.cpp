#include "platform/window_loss.hpp"

#include <gtest/gtest.h>

namespace clicktrove::platform {
namespace {

// A window the program has on show, unmapped at the server: who unmapped it shows in what is left.
WindowMapFacts unmappedWhileShown() {
    WindowMapFacts facts;
    facts.mapped = false;
    facts.shownByProgram = true;
    return facts;
}

TEST(WindowLoss, AnUnmapIsALossOnlyWhenNeitherTheProgramNorTheWindowManagerKeepsTheWindow) {
    const struct {
        const char* name;
        void (*edit)(WindowMapFacts&);
        WindowLoss expected;
    } cases[] = {
        {"gone at the server, even while hidden",
         [](WindowMapFacts& f) {
             f.exists = false;
             f.shownByProgram = false;
         },
         WindowLoss::destroyed},
        {"mapped", [](WindowMapFacts& f) { f.mapped = true; }, WindowLoss::none},
        {"unmapped without a window manager", [](WindowMapFacts&) {}, WindowLoss::unmapped},
        {"withdrawn by the window manager, still in its frame",
         [](WindowMapFacts& f) {
             f.inFrame = true;
             f.wmState = WmState::withdrawn;
         },
         WindowLoss::unmapped},
        {"let go back onto the root window, Normal left behind", [](WindowMapFacts& f) { f.wmState = WmState::normal; },
         WindowLoss::unmapped},
        {"hidden to the tray by the program", [](WindowMapFacts& f) { f.shownByProgram = false; }, WindowLoss::none},
        {"shown, the window manager has not mapped it yet", [](WindowMapFacts& f) { f.mapPending = true; },
         WindowLoss::none},
        {"iconified by the window manager, not yet known to the program",
         [](WindowMapFacts& f) {
             f.inFrame = true;
             f.wmState = WmState::iconic;
         },
         WindowLoss::none},
        {"iconified by a window manager without frames", [](WindowMapFacts& f) { f.wmState = WmState::iconic; },
         WindowLoss::none},
        {"on another workspace: framed and Normal",
         [](WindowMapFacts& f) {
             f.inFrame = true;
             f.wmState = WmState::normal;
         },
         WindowLoss::none},
        {"in a frame, the withdraw under way", [](WindowMapFacts& f) { f.inFrame = true; }, WindowLoss::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowMapFacts facts = unmappedWhileShown();
        c.edit(facts);
        EXPECT_EQ(judgeWindowLoss(facts), c.expected);
    }
}

}  // namespace
}  // namespace clicktrove::platform
