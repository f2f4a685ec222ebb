// The real program on a private X server whose main window another client destroys (XDestroyWindow: `xdotool
// windowclose`, a crashing window manager) or unmaps (`xdotool windowunmap`): taken as the window closing, never a
// process left running out of reach with a button held. The unmaps that belong to the program (hidden to the tray)
// or to a window manager (iconified) are not taken for a loss.
#include "desktop_client.hpp"
#include "engine/click_config.hpp"
#include "program_window.hpp"
#include "stored_settings.hpp"
#include "support/child_process.hpp"
#include "support/temp_home.hpp"
#include "support/wait_until.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using clicktrove::ClickConfig;
using clicktrove::ClickType;
using clicktrove::SettingsManager;
using clicktrove::testing::ChildProcess;
using clicktrove::testing::recordedClicks;
using clicktrove::testing::rememberRun;
using clicktrove::testing::TempHome;
using clicktrove::testing::waitUntil;

namespace {

enum class Loss { destroyed, unmapped };

const char* nameOf(Loss loss) {
    return loss == Loss::destroyed ? "destroyed" : "unmapped";
}

// The test's own client of the server, as another program on the desktop: it finds, destroys and unmaps the
// program's window, owns the tray selection as a panel's tray does, reads the pointer's buttons and presses keys.
class Desktop {
public:
    Desktop() : display_(XOpenDisplay(nullptr)) {}
    ~Desktop() {
        if (display_) XCloseDisplay(display_);
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool isOpen() const { return display_ != nullptr; }

    std::optional<Window> mainWindowOf(pid_t pid) const { return clicktrove::testing::mainWindowOf(display_, pid); }
    bool isMapped(Window window) const { return clicktrove::testing::isMapped(display_, window); }
    std::optional<Window> waitForMainWindow(pid_t pid, std::chrono::milliseconds cap) const {
        std::optional<Window> window;
        if (!waitUntil([&] { return (window = mainWindowOf(pid)) && isMapped(*window); }, cap, 20ms)) return {};
        return window;
    }

    void lose(Window window, Loss loss) {
        if (loss == Loss::destroyed) {
            XDestroyWindow(display_, window);
        } else {
            XUnmapWindow(display_, window);
        }
        XSync(display_, False);
    }

    // What a window manager does when the user minimises a window: unmaps it and marks it Iconic (WM_STATE),
    // here in the less friendly order.
    void iconify(Window window) {
        XUnmapWindow(display_, window);
        const Atom wmState = XInternAtom(display_, "WM_STATE", False);
        const long state[2] = {IconicState, None};
        XChangeProperty(display_, window, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(state), 2);
        XSync(display_, False);
    }

    // Owns the tray selection, so that the program's tray icon counts as on show (nothing here draws it).
    void actAsTray() { clicktrove::testing::actAsTray(display_); }

    // An override-redirect window over the whole screen with the pointer in its middle, so that the run's
    // presses land on it rather than on the program's window.
    void cover() {
        const int screen = DefaultScreen(display_);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        const Window cover = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0,
                                           static_cast<unsigned>(DisplayWidth(display_, screen)),
                                           static_cast<unsigned>(DisplayHeight(display_, screen)), 0, CopyFromParent,
                                           InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
        XMapRaised(display_, cover);
        XWarpPointer(display_, None, cover, 0, 0, 0, 0, DisplayWidth(display_, screen) / 2,
                     DisplayHeight(display_, screen) / 2);
        XSync(display_, False);
    }

    void pressKeys(const std::vector<KeySym>& keys) {
        for (const KeySym key : keys) XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), True, CurrentTime);
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *it), False, CurrentTime);
        }
        XSync(display_, False);
    }

    unsigned int buttonsDown() const {
        Window root = 0, child = 0;
        int x = 0, y = 0, wx = 0, wy = 0;
        unsigned int mask = 0;
        XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &wx, &wy, &mask);
        return mask & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask);
    }

private:
    Display* display_;
};

// Launches the program and waits for its window; with `holdRun`, starts the remembered hold with the shortcut
// until the server holds the left button (the key watcher may not be listening yet at the first press).
std::optional<Window> launch(ChildProcess& program, Desktop& desktop, bool holdRun) {
    if (!program.start({CLICKTROVE_BINARY})) return {};
    const auto window = desktop.waitForMainWindow(program.pid(), 30s);
    if (!window || !holdRun) return window;
    desktop.cover();
    for (int attempt = 0; attempt < 5; ++attempt) {
        desktop.pressKeys({XK_Control_L, XK_Shift_L, XK_s});
        // The two-second countdown, the first tick's 300 ms, and room for a busy machine.
        if (waitUntil([&] { return desktop.buttonsDown() == Button1Mask; }, 6s, 5ms)) return window;
    }
    return {};
}

ClickConfig holdWithoutCornerStop() {
    ClickConfig config;
    config.clickType = ClickType::holdLeft;
    config.edgeStopEnabled = false;
    return config;
}

// Closing quits here (the taskbar entry is on, and this server has no tray anyway): the run ends as Escape ends it
// and the program quits with status 0.
TEST(MainWindowLossX11, WhereClosingQuitsTheRunEndsAndTheProgramQuits) {
    const struct {
        Loss loss;
        bool holdRun;
    } cases[] = {
        {Loss::destroyed, true},
        {Loss::unmapped, true},
        {Loss::destroyed, false},
        {Loss::unmapped, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.loss)) + (c.holdRun ? ", during a hold" : ", idle"));
        TempHome home;
        rememberRun(home, holdWithoutCornerStop());
        Desktop desktop;
        ASSERT_TRUE(desktop.isOpen());
        ChildProcess program;
        const auto window = launch(program, desktop, c.holdRun);
        ASSERT_TRUE(window.has_value()) << "the window is on show" << (c.holdRun ? " and the hold under way" : "");

        desktop.lose(*window, c.loss);
        std::this_thread::sleep_for(2s);
        EXPECT_EQ(desktop.buttonsDown(), 0u) << "every later pointer move would be a drag";
        EXPECT_EQ(program.waitForExit(20000), 0);
        const auto expected = c.holdRun ? std::vector<std::int64_t>{1} : std::vector<std::int64_t>{};
        EXPECT_EQ(recordedClicks(home), expected) << "the hold's one press is in the history";
    }
}

// The taskbar entry off with the tray icon on show: closing leaves the program in the tray, and so does a lost
// window, also one destroyed while hidden there; a later launch brings the window back with a new native window
// and ends with status 0.
TEST(MainWindowLossX11, WhereTheProgramLivesOnInTheTrayALaterLaunchShowsTheWindowAgain) {
    const struct {
        Loss loss;
        bool hiddenInTheTray;
    } cases[] = {
        {Loss::destroyed, false},
        {Loss::unmapped, false},
        {Loss::destroyed, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.loss)) + (c.hiddenInTheTray ? " while hidden in the tray" : ""));
        TempHome home;
        clicktrove::testing::storeSettings(home, [&](SettingsManager& settings) {
            settings.setShowDockIcon(false);
            settings.setStartMinimized(c.hiddenInTheTray);
        });
        Desktop desktop;
        ASSERT_TRUE(desktop.isOpen());
        desktop.actAsTray();
        ChildProcess program;
        const auto window = launch(program, desktop, false);
        ASSERT_TRUE(window.has_value());
        if (c.hiddenInTheTray) {
            ASSERT_TRUE(waitUntil([&] { return !desktop.isMapped(*window); }, 10s, 20ms)) << "put away";
        }

        desktop.lose(*window, c.loss);
        EXPECT_FALSE(program.waitForExit(2000).has_value()) << "it lives on in the tray";
        ChildProcess later;
        ASSERT_TRUE(later.start({CLICKTROVE_BINARY}));
        EXPECT_EQ(later.waitForExit(20000), 0) << "handed over";
        const auto shown = desktop.waitForMainWindow(program.pid(), 10s);
        EXPECT_TRUE(shown.has_value()) << "the running copy shows a window";
        if (shown && c.loss == Loss::destroyed) {
            EXPECT_NE(*shown, *window) << "a new native window";
        }
        EXPECT_EQ(program.stop(), 0);
    }
}

// Unmaps that are the program's own or the window manager's leave the program as it was: a later launch brings
// the window back and the program goes on running.
TEST(MainWindowLossX11, TheProgramsOwnHideAndTheWindowManagersIconifyAreNoLoss) {
    enum class Unmap { hiddenToTrayAtLaunch, iconifiedByTheWindowManager };
    for (const Unmap unmap : {Unmap::hiddenToTrayAtLaunch, Unmap::iconifiedByTheWindowManager}) {
        SCOPED_TRACE(unmap == Unmap::hiddenToTrayAtLaunch ? "hidden to the tray at launch" : "iconified");
        TempHome home;
        Desktop desktop;
        ASSERT_TRUE(desktop.isOpen());
        if (unmap == Unmap::hiddenToTrayAtLaunch) {
            clicktrove::testing::storeSettings(home, [](SettingsManager& settings) {
                settings.setShowDockIcon(false);
                settings.setStartMinimized(true);
            });
            desktop.actAsTray();
        }
        ChildProcess program;
        const auto window = launch(program, desktop, false);
        ASSERT_TRUE(window.has_value());
        if (unmap == Unmap::hiddenToTrayAtLaunch) {
            ASSERT_TRUE(waitUntil([&] { return !desktop.isMapped(*window); }, 10s, 20ms)) << "put away";
        } else {
            desktop.iconify(*window);
        }
        EXPECT_FALSE(program.waitForExit(2000).has_value()) << "still running";

        ChildProcess later;
        ASSERT_TRUE(later.start({CLICKTROVE_BINARY}));
        EXPECT_EQ(later.waitForExit(20000), 0);
        EXPECT_TRUE(desktop.waitForMainWindow(program.pid(), 10s).has_value()) << "the window is back";
        EXPECT_EQ(program.stop(), 0);
    }
}

}  // namespace
