#include "app/display_requirement.hpp"

#include "platform/x11/x11_display_probe.hpp"

#include <unistd.h>
#include <QString>
#include <QtGlobal>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace clicktrove {

namespace {
const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// Main thread only, while Qt connects.
DisplayRequirement* watching = nullptr;
QtMessageHandler previousHandler = nullptr;

void say(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (previousHandler) {
        previousHandler(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}

// What Qt says while it connects: said once it is up, or before a fatal error that is not the server's going
// away; the loss of the display is told in one line of the program's own.
struct HeldMessage {
    QtMsgType type;
    const char* category;  // a logging category's name, which lives as long as the program
    QString text;
};
std::vector<HeldMessage> heldBack;

void sayHeldBack() {
    for (const HeldMessage& held : heldBack)
        say(held.type, QMessageLogContext(nullptr, 0, nullptr, held.category), held.text);
    heldBack.clear();
}

// Qt's xcb layer reads replies it never got as it sets its screens up (a null pointer it follows): a server gone
// under it then shows as a crash. Read by the signal handler.
struct sigaction previousSegv {};
struct sigaction previousBus {};
int probeSocket = -1;
std::string lostLine;

// A dying server's sockets are closed one after the other: Qt may read the end of its own connection, and fault,
// a moment before the check's connection shows the hang-up.
constexpr int kHangUpWaitMs = 500;

void onFault(int signal) {
    if (platform::X11DisplayProbe::serverHungUp(probeSocket, kHangUpWaitMs)) {
        [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, lostLine.data(), lostLine.size());
        ::_exit(1);
    }
    // Not the display's doing: the fault comes again as it would have.
    ::sigaction(SIGSEGV, &previousSegv, nullptr);
    ::sigaction(SIGBUS, &previousBus, nullptr);
    (void)signal;
}

}  // namespace

namespace {
void sayLostAndExit() {
    std::fputs(lostLine.c_str(), stderr);
    std::fflush(stderr);
    // Inside Qt's half-made application object: nothing of the process is torn down.
    ::_exit(1);
}
}  // namespace

// A friend of the class: reaches the probe.
void onToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!watching) return say(type, context, message);
    // Qt's xcb layer says this just before its exit(1), when it finds its connection broken while it starts.
    const bool broke = type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"));
    if (type != QtFatalMsg && !broke) {
        heldBack.push_back({type, context.category, message});
        return;
    }
    if (broke || (watching->probe_ && watching->probe_->serverGone())) sayLostAndExit();
    sayHeldBack();
    say(type, context, message);
}

DisplayRequirement::DisplayRequirement() {
    if (const char* platform = environment("QT_QPA_PLATFORM")) {
        const std::string_view name(platform);
        if (name.substr(0, name.find(':')) != "xcb") return;
    }
    const std::string prefix = "Clicktrove needs an X11 display: ";
    const char* display = environment("DISPLAY");
    if (!display) {
        missing_ = prefix + "DISPLAY is not set" +
                   (environment("WAYLAND_DISPLAY") ? " (this Wayland session offers no XWayland)" : "");
        return;
    }
    display_ = display;
    probe_ = std::make_unique<platform::X11DisplayProbe>(display);
    if (const auto& problem = probe_->problem()) {
        missing_ = prefix + "cannot open display \"" + display + "\" (" + *problem + ")";
    }
}

DisplayRequirement::~DisplayRequirement() = default;

void DisplayRequirement::watchToolkitStart() {
    watching = this;
    previousHandler = qInstallMessageHandler(onToolkitMessage);
    if (!probe_) return;
    lostLine = "Clicktrove: lost the connection to the X display " + display_ + "; quitting\n";
    probeSocket = probe_->socket();
    struct sigaction action {};
    action.sa_handler = onFault;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGSEGV, &action, &previousSegv);
    ::sigaction(SIGBUS, &action, &previousBus);
}

void DisplayRequirement::release() {
    if (watching == this && probeSocket >= 0) {
        ::sigaction(SIGSEGV, &previousSegv, nullptr);
        ::sigaction(SIGBUS, &previousBus, nullptr);
        probeSocket = -1;
    }
    if (watching == this) {
        qInstallMessageHandler(previousHandler);
        watching = nullptr;
        // The connection is up: what Qt warned of on the way is said after all.
        sayHeldBack();
    }
    probe_.reset();
}

}  // namespace clicktrove
