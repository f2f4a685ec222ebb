// The program's main window on a small X screen with no window manager, where nothing but the program decides
// its size: on 800 x 600 it was 922 pixels wide (the Recorder's Export JSON and the History's Export CSV beyond
// the screen's edge), and on 1920 x 1080 at scale 2 it was 1120 pixels tall and ran 88 pixels off the bottom.
// It now lies on the screen, the first time and after a launch that left it larger than this screen.
#include "platform/file_user_defaults.hpp"
#include "program_window.hpp"
#include "support/child_process.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_home.hpp"
#include "support/wait_until.hpp"
#include "support/x11_screen_changes.hpp"
#include "support/xvfb_server.hpp"
#include "ui/shell/main_view.hpp"
#include "ui/shell/window_frame_memory.hpp"
#include "ui/shell/window_frame_placement.hpp"

#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <optional>
#include <string>

using namespace std::chrono_literals;

namespace clicktrove::testing {
namespace {

struct Frame {
    int x, y, width, height;
};

// Where the window is on the screen, in pixels.
std::optional<Frame> frameOf(Display* display, unsigned long window) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return Frame{x, y, attributes.width, attributes.height};
}

TEST(MainWindowFitsScreenX11, TheWindowLiesOnASmallScreenAtEveryScale) {
    const struct {
        const char* name;
        int width, height;
        const char* scale;  // nullptr: none set
        // The room the screen leaves for the window with a window manager's decorations, in pixels.
        int roomWidth, roomHeight;
    } screens[] = {
        {"800 x 600", 800, 600, nullptr, 784, 552},
        {"1920 x 1080 at scale 2", 1920, 1080, "2", 1888, 984},
        {"1024 x 768", 1024, 768, nullptr, 1008, 720},
    };
    const struct {
        const char* name;
        std::optional<WindowFrame> stored;
    } launches[] = {
        {"the first launch", std::nullopt},
        {"left larger on a larger screen", WindowFrame{QRect(40, 30, 1800, 1000), false}},
    };
    for (const auto& screen : screens) {
        for (const auto& launch : launches) {
            SCOPED_TRACE(std::string(screen.name) + ", " + launch.name);
            XvfbServer xvfb;
            XvfbServer::Options options;
            options.width = screen.width;
            options.height = screen.height;
            ASSERT_TRUE(xvfb.start(options));
            ScopedEnv scaleFactor("QT_SCALE_FACTOR");
            scaleFactor.set(screen.scale);
            TempHome home;
            if (launch.stored) {
                platform::FileUserDefaults defaults(platform::FileUserDefaults::standardSuiteName,
                                                    home.configHome() / "Clicktrove");
                defaults.setValue(WindowFrameMemory::frameKey, encodeWindowFrame(*launch.stored));
            }
            ChildProcess program;
            ASSERT_TRUE(program.start({CLICKTROVE_BINARY}));
            Display* display = XOpenDisplay(xvfb.display().c_str());
            ASSERT_NE(display, nullptr);
            std::optional<unsigned long> window;
            EXPECT_TRUE(waitUntil(
                [&] {
                    window = mainWindowOf(display, program.pid());
                    return window && isMapped(display, *window);
                },
                30s, 20ms));
            const auto frame = window ? frameOf(display, *window) : std::nullopt;
            ASSERT_TRUE(frame.has_value());
            EXPECT_GE(frame->x, 0);
            EXPECT_GE(frame->y, 0);
            EXPECT_LE(frame->x + frame->width, screen.width) << frame->width << " wide at " << frame->x;
            EXPECT_LE(frame->y + frame->height, screen.height) << frame->height << " tall at " << frame->y;
            // As large as it was, or as its first size, where the room allows.
            const int scale = screen.scale != nullptr ? std::stoi(screen.scale) : 1;
            const QSize wanted = launch.stored ? launch.stored->geometry.size() : MainView::kPreferredSize;
            EXPECT_EQ(frame->width, std::min(wanted.width() * scale, screen.roomWidth));
            EXPECT_EQ(frame->height, std::min(wanted.height() * scale, screen.roomHeight));
            XCloseDisplay(display);
            EXPECT_EQ(program.stop(), 0);
        }
    }
}

// The screen made smaller under the shown window (a monitor swapped, a resolution lowered): with no window
// manager to do it, the program itself brings the window back onto the screen at a size that fits.
TEST(MainWindowFitsScreenX11, AScreenMadeSmallerUnderTheWindowTakesItAlong) {
    XvfbServer xvfb;
    ASSERT_TRUE(xvfb.start());
    TempHome home;
    ChildProcess program;
    ASSERT_TRUE(program.start({CLICKTROVE_BINARY}));
    Display* display = XOpenDisplay(xvfb.display().c_str());
    ASSERT_NE(display, nullptr);
    std::optional<unsigned long> window;
    ASSERT_TRUE(waitUntil(
        [&] {
            window = mainWindowOf(display, program.pid());
            return window && isMapped(display, *window);
        },
        30s, 20ms));
    const auto before = frameOf(display, *window);
    ASSERT_TRUE(before.has_value());
    EXPECT_GT(before->x + before->width, 800) << "the first frame reaches past what the smaller screen will be";

    ASSERT_TRUE(shrinkScreen(800, 600));
    ASSERT_TRUE(declareMonitor("SMALL", 0, 0, 800, 600, true));
    std::optional<Frame> after;
    EXPECT_TRUE(waitUntil(
        [&] {
            after = frameOf(display, *window);
            return after && after->x >= 0 && after->y >= 0 && after->x + after->width <= 800 &&
                   after->y + after->height <= 600;
        },
        30s, 20ms))
        << (after ? std::to_string(after->width) + " x " + std::to_string(after->height) + " at " +
                        std::to_string(after->x) + "," + std::to_string(after->y)
                  : std::string("no frame"));
    if (after) {
        EXPECT_EQ(after->width, 784) << "as large as the smaller screen allows";
        EXPECT_EQ(after->height, 552);
    }
    XCloseDisplay(display);
    EXPECT_EQ(program.stop(), 0);
}

}  // namespace
}  // namespace clicktrove::testing
