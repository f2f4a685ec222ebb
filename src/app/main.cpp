#include "app/address_space_limit.hpp"
#include "app/clicktrove_app.hpp"
#include "app/desktop_identity.hpp"
#include "app/display_loss_exit.hpp"
#include "app/display_requirement.hpp"
#include "app/file_descriptor_limit.hpp"
#include "app/main_window_factory.hpp"
#include "app/real_view_model_services.hpp"
#include "app/single_instance_step.hpp"
#include "build_config.hpp"
#include "crash/sentry_sdk.hpp"
#include "platform/file_user_defaults.hpp"
#include "platform/qt/x11_keyboard_state_events.hpp"
#include "platform/x11/x11_button_guard.hpp"
#include "services/analytics_manager.hpp"
#include "services/settings_manager.hpp"
#include "session/auto_clicker_view_model.hpp"

#include <unistd.h>
#include <QApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

namespace {
// Writes the settings that still wait for their quiet spell when main ends, after everything that may change
// them (the window's last frame among them) is gone: the suites themselves live on to the process's end.
struct WriteWaitingSettingsAtEnd {
    WriteWaitingSettingsAtEnd() = default;
    WriteWaitingSettingsAtEnd(const WriteWaitingSettingsAtEnd&) = delete;
    WriteWaitingSettingsAtEnd& operator=(const WriteWaitingSettingsAtEnd&) = delete;
    ~WriteWaitingSettingsAtEnd() { clicktrove::platform::FileUserDefaults::flushAll(); }
};

// A resource the system refuses while the program starts (a thread under a low address-space limit gives
// std::system_error) ends it with one line naming it, not with the runtime's "terminate called" and an abort.
// Only the start-up's own call chain is caught here: anything else that escapes is a crash, and reported as one.
[[noreturn]] void sayWhatEndedTheProgram() {
    std::string reason = "an unknown error";
    if (const auto error = std::current_exception()) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            reason = e.what();
        } catch (...) {
        }
    }
    const std::string line = "Clicktrove: cannot go on: " + reason + "\n";
    // Whatever state the process is in, one write of the whole line and an exit without running destructors.
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line.data(), line.size());
    std::_Exit(1);
}

int run(int argc, char** argv);
}  // namespace

int main(int argc, char** argv) {
    // Before any library opens a descriptor: GLib and xcb end the process on their own when they run out.
    if (const auto tooFew = clicktrove::FileDescriptorLimit::ensure()) {
        std::fprintf(stderr, "%s\n", tooFew->c_str());
        return 1;
    }
    if (const auto tooLittle = clicktrove::AddressSpaceLimit::ensure()) {
        std::fprintf(stderr, "%s\n", tooLittle->c_str());
        return 1;
    }
    try {
        return run(argc, argv);
    } catch (...) {
        sayWhatEndedTheProgram();
    }
}

namespace {
int run(int argc, char** argv) {
    // Qt aborts the whole process when it finds no display; say what is missing instead.
    clicktrove::DisplayRequirement display;
    if (const auto& missing = display.missing()) {
        std::fprintf(stderr, "%s\n", missing->c_str());
        return 1;
    }
    // While the process has one thread, before anything opens a file or a connection the guard would inherit: a
    // crash or SIGKILL during a hold must not leave the button down.
    clicktrove::platform::X11ButtonGuard::start();
    // Before the application object: it takes the launch's startup identifier out of the environment.
    auto instance = clicktrove::makeSingleInstance();
    // A write to the socket of a server that went away raises SIGPIPE, whose default ends the process at once
    // and without a word; the write fails with EPIPE instead and the connection reports itself broken.
    std::signal(SIGPIPE, SIG_IGN);
    display.watchToolkitStart();
    QApplication application(argc, argv);
    // Qt's own connection is up and keeps the server from resetting: the check's may go.
    display.release();
    // From here on a lost display ends the program with its one line, also while this launch hands over or starts.
    clicktrove::DisplayLossExit displayLoss;
    clicktrove::applyDesktopIdentity();
    // A later launch hands over before it loads or saves anything.
    if (const auto exitStatus = clicktrove::claimSingleInstance(*instance, std::cerr)) return *exitStatus;

    // Crash reporting comes before everything else the one running copy does (analytics follows in start()). It
    // starts only once the launch is known to be the running copy, so that a launch that merely hands over never
    // works on the reports of earlier runs beside the copy that already does.
    clicktrove::crash::SentrySDK::start([](clicktrove::crash::SentryOptions& options) {
        options.dsn = CLICKTROVE_CRASH_REPORTING_DSN;
        options.debug = false;
        options.tracesSampleRate = 1.0;
    });

    // The settings are written off this thread, once a burst of changes (a slider drag) is over.
    clicktrove::platform::FileUserDefaults::writeStandardAfterQuietSpell(clicktrove::SettingsManager::kFileQuietSpell);
    const WriteWaitingSettingsAtEnd writeWaitingSettings;

    clicktrove::ClicktroveApp::Options options;
    options.makeWindow = clicktrove::mainWindowFactory();
    options.afterFirstFrame = [] {
        // The window is on screen: the start-up span ends here, before the rest of the put-off work.
        clicktrove::crash::SentrySDK::appStartFinished();
        clicktrove::applyWindowIcon();
        // A round trip to the X server; until it is done, clicks anywhere merely wake the program needlessly.
        clicktrove::platform::narrowKeyboardStateEvents();
    };
    clicktrove::ClicktroveApp app(clicktrove::realViewModelServices(), clicktrove::AnalyticsManager::shared(),
                                  std::move(options));
    clicktrove::showMainWindowOnLaterLaunch(*instance, app);
    displayLoss.setQuitWork([&app] { app.prepareToQuit(); },
                            [&app] { return app.viewModel() != nullptr && app.viewModel()->isRunning(); });
    app.start();
    return QApplication::exec();
}
}  // namespace
