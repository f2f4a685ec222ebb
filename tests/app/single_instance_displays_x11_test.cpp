// A launch on another X display is never handed over to the copy running on the first: the runtime folder is the
// user's, shared by every display the user has open, and where $XDG_RUNTIME_DIR is unusable Qt's stand-in for it
// (in the temporary folder) is shared just the same.
#include "program_window.hpp"
#include "support/child_process.hpp"
#include "support/scoped_env.hpp"
#include "support/temp_home.hpp"
#include "support/wait_until.hpp"
#include "support/xvfb_server.hpp"

#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

using namespace std::chrono_literals;
using clicktrove::testing::ChildProcess;
using clicktrove::testing::ScopedEnv;
using clicktrove::testing::TempHome;
using clicktrove::testing::waitUntil;
using clicktrove::testing::XvfbServer;

namespace {

struct XConnection {
    explicit XConnection(const std::string& name) : display(XOpenDisplay(name.c_str())) {}
    ~XConnection() {
        if (display) XCloseDisplay(display);
    }
    bool showsWindowOf(pid_t pid) const {
        const auto window = clicktrove::testing::mainWindowOf(display, pid);
        return window && clicktrove::testing::isMapped(display, *window);
    }
    Display* display;
};

TEST(SingleInstanceDisplaysX11, ALaunchOnAnotherDisplayShowsAWindowThereWhateverTheRuntimeFolder) {
    struct Case {
        const char* name;
        // Spoils the runtime folder (or leaves it as it is); gives the value $XDG_RUNTIME_DIR then has.
        std::function<std::filesystem::path(const TempHome&)> runtime;
    };
    const Case cases[] = {
        {"a usable runtime folder, shared by the displays", [](const TempHome& h) { return h.runtimeDir(); }},
        {"a runtime folder open to others (0755)",
         [](const TempHome& h) {
             std::filesystem::create_directories(h.runtimeDir());
             ::chmod(h.runtimeDir().c_str(), 0755);
             return h.runtimeDir();
         }},
        {"a plain file for the runtime folder",
         [](const TempHome& h) {
             clicktrove::testing::writeFile(h.root() / "runtime-file", "not a folder");
             return h.root() / "runtime-file";
         }},
    };
    const std::string firstDisplay = std::getenv("DISPLAY");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        // Qt's stand-in for an unusable runtime folder goes into the temporary folder: one with a short path, as
        // /tmp is on a desktop (the test's own lies too deep for a socket's path), removed after the case.
        std::string shortTmp = "/tmp/ct-XXXXXX";
        ASSERT_NE(::mkdtemp(shortTmp.data()), nullptr);
        const std::unique_ptr<void, std::function<void(void*)>> removeShortTmp(shortTmp.data(), [&](void*) {
            std::error_code ec;
            std::filesystem::remove_all(shortTmp, ec);
        });
        ScopedEnv tmp("TMPDIR", shortTmp);
        ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime(home).string());
        ChildProcess first;
        ASSERT_TRUE(first.start({CLICKTROVE_BINARY}));
        XConnection onFirst(firstDisplay);
        ASSERT_NE(onFirst.display, nullptr);
        ASSERT_TRUE(waitUntil([&] { return onFirst.showsWindowOf(first.pid()); }, 30s, 20ms));

        // Another display, another home, the same user and runtime folder.
        XvfbServer second;
        ASSERT_TRUE(second.start());
        TempHome otherHome;
        ScopedEnv sameRuntime("XDG_RUNTIME_DIR", c.runtime(home).string());
        ChildProcess later;
        ASSERT_TRUE(later.start({CLICKTROVE_BINARY}));
        XConnection onSecond(second.display());
        ASSERT_NE(onSecond.display, nullptr);
        EXPECT_TRUE(waitUntil([&] { return onSecond.showsWindowOf(later.pid()); }, 30s, 20ms))
            << "exited with " << later.waitForExit(0).value_or(-1);
        EXPECT_EQ(later.stop(), 0);
        EXPECT_EQ(first.stop(), 0);
    }
}

}  // namespace
