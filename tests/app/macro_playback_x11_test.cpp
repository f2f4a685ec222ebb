// The real program on a private X server playing a dense macro imported through its Recorder screen, ended by
// Escape or by SIGTERM. The test holds the server grabbed while it presses Escape or sends the signal, so that what
// the program does meanwhile cannot reach the server until the grab ends: whatever arrives after that point was
// still to be posted when the stop came. At most the one press already on its way may follow.
#include "desktop_client.hpp"
#include "program_window.hpp"
#include "support/child_process.hpp"
#include "support/temp_home.hpp"
#include "support/wait_until.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using clicktrove::testing::ChildProcess;
using clicktrove::testing::TempHome;
using clicktrove::testing::waitUntil;

namespace {

// Where the Recorder's controls are in the main window at its first-launch size (1340 x 680).
struct Spot {
    int x, y;
};
constexpr Spot kRecorderTab{84, 255};
constexpr Spot kImportButton{255, 659};
constexpr Spot kPlayButton{848, 24};

// The test's own client: the session's raw key and button presses in the order the server made them, and a
// keyboard and pointer of its own.
class Session {
public:
    Session() : display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        const auto opcode = clicktrove::testing::selectRawEvents(display_, {XI_RawKeyPress, XI_RawButtonPress});
        if (!opcode) {
            XCloseDisplay(display_);
            display_ = nullptr;
            return;
        }
        xiOpcode_ = *opcode;
        XSync(display_, False);
    }
    ~Session() {
        if (display_) XCloseDisplay(display_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool isOpen() const { return display_ != nullptr; }

    std::optional<Spot> mainWindowOrigin(pid_t pid) {
        const auto window = clicktrove::testing::mainWindowOf(display_, pid);
        if (!window || !clicktrove::testing::isMapped(display_, *window)) return std::nullopt;
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display_, *window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
        return Spot{x, y};
    }
    void click(Spot at) {
        XTestFakeMotionEvent(display_, -1, at.x, at.y, CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XSync(display_, False);
    }
    void pressKey(KeySym key) {
        const unsigned int code = XKeysymToKeycode(display_, key);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XSync(display_, False);
    }
    // Lower-case letters and dots only.
    void type(const std::string& text) {
        for (const char c : text) pressKey(c == '.' ? XK_period : static_cast<KeySym>(c));
    }
    // No other client's requests are carried out while the server is grabbed; events still go out.
    void grab() {
        XGrabServer(display_);
        XSync(display_, False);
    }
    void ungrab() {
        XUngrabServer(display_);
        XSync(display_, False);
    }

    // Presses of buttons 1 to 3 (the wheel's left out) and of keys, in server order: true for a key.
    const std::vector<std::pair<bool, unsigned int>>& events() {
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent e;
            XNextEvent(display_, &e);
            if (e.type != GenericEvent || e.xcookie.extension != xiOpcode_ || !XGetEventData(display_, &e.xcookie)) {
                continue;
            }
            const auto* raw = static_cast<const XIRawEvent*>(e.xcookie.data);
            if (e.xcookie.evtype == XI_RawKeyPress) {
                events_.emplace_back(true, static_cast<unsigned int>(raw->detail));
            } else if (e.xcookie.evtype == XI_RawButtonPress && raw->detail >= 1 && raw->detail <= 3) {
                events_.emplace_back(false, static_cast<unsigned int>(raw->detail));
            }
            XFreeEventData(display_, &e.xcookie);
        }
        return events_;
    }
    std::size_t buttonPressesSince(std::size_t from) {
        const auto& all = events();
        std::size_t presses = 0;
        for (std::size_t i = from; i < all.size(); ++i) presses += all[i].first ? 0 : 1;
        return presses;
    }
    unsigned int keycodeOf(KeySym key) { return XKeysymToKeycode(display_, key); }

private:
    Display* display_ = nullptr;
    int xiOpcode_ = -1;
    std::vector<std::pair<bool, unsigned int>> events_;
};

// 20,000 left clicks, all due at once, at a point on the bare root window away from every corner.
void writeDenseMacro(const std::filesystem::path& path) {
    std::ofstream out(path);
    out << "[";
    for (int i = 0; i < 20'000; ++i) {
        out << (i ? "," : "") << R"({"id":"5B3F1C2A-0D4E-4F5A-8B6C-)" << std::setw(12) << std::setfill('0') << i
            << R"(","point":[20,700],"clickType":"Left Click","timestamp":0,"delaySinceStart":0})";
    }
    out << "]";
}

// Launches the program, imports the macro on its Recorder screen and plays it, until presses arrive.
bool launchAndPlay(ChildProcess& program, Session& session, const TempHome& home) {
    writeDenseMacro(home.home() / "dense.json");
    if (!program.start({CLICKTROVE_BINARY})) return false;
    std::optional<Spot> origin;
    if (!waitUntil([&] { return (origin = session.mainWindowOrigin(program.pid())).has_value(); }, 30s, 20ms)) {
        return false;
    }
    const auto at = [&](Spot spot) { return Spot{origin->x + spot.x, origin->y + spot.y}; };
    session.click(at(kRecorderTab));
    std::this_thread::sleep_for(500ms);
    session.click(at(kImportButton));
    // The file dialog opens in the home folder with its name field focused.
    std::this_thread::sleep_for(1500ms);
    session.type("dense.json");
    session.pressKey(XK_Return);
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::this_thread::sleep_for(500ms);
        session.click(at(kPlayButton));
        if (waitUntil([&] { return session.buttonPressesSince(0) > 3; }, 1s, 5ms)) return true;
    }
    return false;
}

// Stops the playing macro with stop while the server is grabbed, then lets the server go on: the number of events
// seen before the stop.
std::size_t stopUnderGrab(Session& session, const std::function<void()>& stop) {
    session.grab();
    const std::size_t before = session.events().size();
    stop();
    std::this_thread::sleep_for(300ms);
    session.ungrab();
    return before;
}

TEST(ProgramOnX11, EscapeEndsADenseMacroAtOnce) {
    TempHome home;
    Session session;
    ASSERT_TRUE(session.isOpen());
    ChildProcess program;
    ASSERT_TRUE(launchAndPlay(program, session, home)) << "the macro plays";
    std::this_thread::sleep_for(1s);

    const std::size_t before = stopUnderGrab(session, [&] { session.pressKey(XK_Escape); });
    std::this_thread::sleep_for(1s);
    const auto& events = session.events();
    std::size_t escape = before;
    while (escape < events.size() && !(events[escape].first && events[escape].second == session.keycodeOf(XK_Escape))) {
        ++escape;
    }
    ASSERT_LT(escape, events.size()) << "the Escape reached the server";
    EXPECT_LE(session.buttonPressesSince(escape), 1u) << "presses after the Escape";
    EXPECT_EQ(program.stop(), 0);
}

TEST(ProgramOnX11, SigtermEndsADenseMacroAtOnceAndTheProgramSoonAfter) {
    TempHome home;
    Session session;
    ASSERT_TRUE(session.isOpen());
    ChildProcess program;
    ASSERT_TRUE(launchAndPlay(program, session, home)) << "the macro plays";
    std::this_thread::sleep_for(1s);

    const std::size_t before = stopUnderGrab(session, [&] { ::kill(program.pid(), SIGTERM); });
    EXPECT_EQ(program.waitForExit(2000), 0) << "ended within 2 s";
    EXPECT_LE(session.buttonPressesSince(before), 1u) << "presses after the signal";
}

}  // namespace
