// Where the main window opens: the first time centred at its preferred size, later where it was, and sensibly
// when the screens have changed since; and how its frame is stored.
#include "ui/shell/window_frame_placement.hpp"

#include <gtest/gtest.h>

namespace clicktrove {
namespace {

// A 1366 x 768 laptop with a 28-point panel at the top, and a 1920 x 1080 monitor to its right.
const QRect kLaptop(0, 28, 1366, 740);
const QRect kMonitor(1366, 0, 1920, 1080);
const QSize kPreferred(1100, 800);
const QSize kMinimum(820, 560);

TEST(WindowFramePlacement, TheFirstTimeAtThePreferredSizeMadeToFitCentredOnThePrimaryScreen) {
    const QRect onLaptop = placeWindow(std::nullopt, {kLaptop, kMonitor}, 0, kPreferred, kMinimum);
    EXPECT_EQ(onLaptop.width(), 1100);
    EXPECT_EQ(onLaptop.height(), 740 - kWindowDecorationAllowance.height()) << "as tall as the laptop allows";
    EXPECT_LE((onLaptop.center() - kLaptop.center()).manhattanLength(), 1);
    EXPECT_TRUE(kLaptop.contains(onLaptop));

    const QRect onMonitor = placeWindow(std::nullopt, {kLaptop, kMonitor}, 1, kPreferred, kMinimum);
    EXPECT_EQ(onMonitor.size(), kPreferred) << "a large screen takes the whole preferred size";
    EXPECT_LE((onMonitor.center() - kMonitor.center()).manhattanLength(), 1);

    // Smaller than the minimum: the minimum gives way to the screen, or the window's far side, and what stands
    // there, could never be reached.
    const QRect tiny = placeWindow(std::nullopt, {QRect(0, 0, 640, 480)}, 0, kPreferred, kMinimum);
    EXPECT_EQ(tiny.size(), QSize(640, 480) - kWindowDecorationAllowance) << "as large as the screen allows";
    EXPECT_EQ(tiny.topLeft(), QPoint(8, 24)) << "its title and its borders on the screen";
}

TEST(WindowFramePlacement, LaterWhereItWasWhenTheScreensStillHoldIt) {
    const struct {
        const char* name;
        QRect saved;
        std::vector<QRect> screens;
        QRect expected;
    } cases[] = {
        {"where it was", QRect(120, 90, 1000, 620), {kLaptop, kMonitor}, QRect(120, 90, 1000, 620)},
        {"on the second monitor", QRect(1500, 100, 1400, 900), {kLaptop, kMonitor}, QRect(1500, 100, 1400, 900)},
        {"overhanging the right edge: moved back on",
         QRect(3000, 100, 1000, 700),
         {kLaptop, kMonitor},
         QRect(kMonitor.right() + 1 - 1000, 100, 1000, 700)},
        {"below the bottom: moved up", QRect(100, 500, 1000, 600), {kLaptop}, QRect(100, 768 - 600, 1000, 600)},
        {"larger than its screen now: made to fit",
         QRect(1400, 40, 1900, 1040),
         {kLaptop, QRect(1366, 0, 1280, 720)},
         QRect(1366 + 16, 40, 1280 - 16, 720 - 48)},
        {"smaller than the minimum: the minimum", QRect(200, 100, 400, 300), {kLaptop}, QRect(200, 100, 820, 560)},
        {"smaller than the minimum on a screen smaller than it: the screen's room",
         QRect(10, 40, 400, 300),
         {QRect(0, 0, 800, 600)},
         QRect(10, 40, 784, 552)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = placeWindow(c.saved, c.screens, 0, kPreferred, kMinimum);
        EXPECT_EQ(placed, c.expected);
    }
}

TEST(WindowFramePlacement, ScreenGoneOrOffEveryScreenCentresTheSameSizeOnThePrimaryOne) {
    const struct {
        const char* name;
        QRect saved;
    } cases[] = {
        {"on a monitor since unplugged", QRect(1500, 100, 1000, 700)},
        {"above every screen", QRect(200, -2000, 1000, 700)},
        {"only a corner on the screen", QRect(-990, -690, 1000, 700)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = placeWindow(c.saved, {kLaptop}, 0, kPreferred, kMinimum);
        EXPECT_EQ(placed.size(), QSize(1000, 692)) << "its width, and as tall as the laptop allows";
        EXPECT_TRUE(kLaptop.contains(placed));
        EXPECT_LE((placed.center() - kLaptop.center()).manhattanLength(), 1);
    }
}

TEST(WindowFramePlacement, FramesRoundTripAndDamagedValuesAreIgnored) {
    const WindowFrame frame{QRect(-1200, 40, 1000, 700), true};
    EXPECT_EQ(decodeWindowFrame(encodeWindowFrame(frame)), frame);
    const WindowFrame plain{QRect(10, 20, 900, 600), false};
    EXPECT_EQ(decodeWindowFrame(encodeWindowFrame(plain)), plain);

    const nlohmann::json damaged[] = {
        nullptr,
        "100,100,900,600",
        {{"x", 1}, {"y", 2}, {"width", 900}},
        {{"x", 1}, {"y", 2}, {"width", 0}, {"height", 600}},
        {{"x", 1.5}, {"y", 2}, {"width", 900}, {"height", 600}},
        {{"x", "1"}, {"y", 2}, {"width", 900}, {"height", 600}},
        {{"x", 1}, {"y", 2}, {"width", 900}, {"height", 6000000000LL}},
    };
    for (const auto& value : damaged) EXPECT_EQ(decodeWindowFrame(value), std::nullopt) << value.dump();
    // Without the flag: not maximised.
    EXPECT_EQ(decodeWindowFrame({{"x", 1}, {"y", 2}, {"width", 900}, {"height", 600}}),
              (WindowFrame{QRect(1, 2, 900, 600), false}));
}

}  // namespace
}  // namespace clicktrove

namespace clicktrove {
namespace {

// Whatever was stored and whatever the minimum, the window comes up inside the screen's available area, its
// decorations included, on the small screens people run the program on: a screen's pixels divided by its scale
// are the points Qt lays windows out in.
TEST(WindowFramePlacement, TheWindowLiesOnTheScreenAtEverySizeAndScale) {
    const struct {
        const char* name;
        QSize pixels;
        double scale;
        int panel;  // points taken at the top by a panel
    } screens[] = {
        {"800 x 600", {800, 600}, 1.0, 0},
        {"1024 x 768 with a panel", {1024, 768}, 1.0, 28},
        {"1366 x 768 with a panel", {1366, 768}, 1.0, 28},
        {"1920 x 1080 at scale 2", {1920, 1080}, 2.0, 0},
        {"1920 x 1080 at scale 2 with a panel", {1920, 1080}, 2.0, 32},
        {"2560 x 1440 at scale 2", {2560, 1440}, 2.0, 0},
        {"1366 x 768 at scale 1.5", {1366, 768}, 1.5, 0},
    };
    const struct {
        const char* name;
        std::optional<QRect> saved;
    } launches[] = {
        {"the first launch", std::nullopt},
        {"stored on a larger screen", QRect(100, 80, 1800, 1000)},
        {"stored at its smallest elsewhere", QRect(5000, 3000, 820, 560)},
        {"stored over the top edge", QRect(0, -10, 820, 560)},
    };
    const QSize minimums[] = {kMinimum, QSize(922, 560), QSize(1200, 900)};
    for (const auto& screen : screens) {
        const QRect available(0, screen.panel, static_cast<int>(screen.pixels.width() / screen.scale),
                              static_cast<int>(screen.pixels.height() / screen.scale) - screen.panel);
        for (const auto& launch : launches) {
            for (const QSize minimum : minimums) {
                SCOPED_TRACE(std::string(screen.name) + ", " + launch.name + ", minimum " +
                             std::to_string(minimum.width()) + " x " + std::to_string(minimum.height()));
                const QRect placed = placeWindow(launch.saved, {available}, 0, QSize(1340, 680), minimum);
                EXPECT_TRUE(available.contains(placed))
                    << placed.x() << "," << placed.y() << " " << placed.width() << " x " << placed.height();
                const QSize room = windowRoom(available);
                EXPECT_LE(placed.width(), room.width());
                EXPECT_LE(placed.height(), room.height());
                EXPECT_EQ(placed.size(), placed.size().expandedTo(minimum.boundedTo(room))) << "never needlessly small";
            }
        }
    }
}

}  // namespace
}  // namespace clicktrove
