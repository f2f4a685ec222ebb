#include "app/display_loss_exit.hpp"

#include "platform/x11/x11_connection_loss.hpp"

#include <unistd.h>
#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QString>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace clicktrove {

namespace {

// Main thread only.
DisplayLossExit* active = nullptr;
QtMessageHandler previousMessageHandler = nullptr;

xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Whether the toolkit's own connection is broken, asking the server when it is not known to be: a connection of
// the program's that broke alone was killed by another client, while the server lives on.
bool qtConnectionBroken() {
    xcb_connection_t* connection = qtConnection();
    if (!connection) return false;
    if (xcb_connection_has_error(connection)) return true;
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return xcb_connection_has_error(connection) != 0;
}

void filterMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Qt's xcb layer says this just before its exit(1), which the program turns into its own ending with a line
    // of its own.
    if (type == QtWarningMsg && message.startsWith(QLatin1String("The X11 connection broke"))) return;
    // What Qt's xcb layer says of its failing requests once the connection broke ("Ignoring window icon ...
    // exceeds maximum xcb request length 0") comes before the ending's own line and says less.
    xcb_connection_t* connection = qtConnection();
    if (type == QtWarningMsg && connection && xcb_connection_has_error(connection)) return;
    if (previousMessageHandler) {
        previousMessageHandler(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}

}  // namespace

// Destroyed first when the main thread calls exit(): thread_local destructors run before the atexit list, so
// everything the ending uses is still there.
struct MainThreadExitWatch {
    bool armed = false;
    ~MainThreadExitWatch() {
        if (armed && active) active->exitingOnMainThread();
    }
};

namespace {
thread_local MainThreadExitWatch mainThreadExitWatch;
}  // namespace

DisplayLossExit::DisplayLossExit() : displayName_(qEnvironmentVariable("DISPLAY").toStdString()) {
    active = this;
    mainThreadExitWatch.armed = true;
    // A write to the socket of a server that went away raises SIGPIPE, whose default ends the process at once,
    // before any of this can happen; the write fails with EPIPE instead and the connection reports itself broken.
    std::signal(SIGPIPE, SIG_IGN);
    // Qt's xcb layer has installed Xlib's process-wide I/O error handler with the application object, and it
    // exits; Qt's own display, if any, must not exit from whatever thread meets the error either.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    platform::X11ConnectionLoss::neverExitOn(x11 ? x11->display() : nullptr, [] {
        // Xlib found Qt's connection broken inside one of Qt's calls; returning into it would crash, so the main
        // thread, which makes them, ends here. Another thread leaves it to the main thread.
        if (active && qApp && QThread::currentThread() == qApp->thread()) active->end({});
    });
    platform::X11ConnectionLoss::setHandler([](const std::string& connection) {
        // From any thread, possibly inside an Xlib call: the main thread ends the program.
        QMetaObject::invokeMethod(
            qApp,
            [connection] {
                if (active) active->end(connection);
            },
            Qt::QueuedConnection);
    });
    previousMessageHandler = qInstallMessageHandler(filterMessages);
}

DisplayLossExit::~DisplayLossExit() {
    platform::X11ConnectionLoss::setHandler({});
    qInstallMessageHandler(previousMessageHandler);
    previousMessageHandler = nullptr;
    mainThreadExitWatch.armed = false;
    active = nullptr;
}

bool DisplayLossExit::toolkitConnectionBroken() {
    return qtConnectionBroken();
}

void DisplayLossExit::setQuitWork(std::function<void()> prepareToQuit, std::function<bool()> runUnderWay) {
    prepareToQuit_ = std::move(prepareToQuit);
    runUnderWay_ = std::move(runUnderWay);
}

void DisplayLossExit::exitingOnMainThread() {
    xcb_connection_t* connection = qtConnection();
    // Any other exit goes its own way.
    if (!connection || xcb_connection_has_error(connection) == 0) return;
    end({});
}

void DisplayLossExit::end(const std::string& lost) {
    // Something the quit work set off came back here: the first ending goes on.
    if (ending_) ::_exit(1);
    ending_ = true;
    const std::string display = displayName_.empty() ? std::string("display") : "display " + displayName_;
    std::string line = lost.empty() || qtConnectionBroken()
                           ? "Clicktrove: lost the connection to the X " + display
                           : "Clicktrove: the X " + display + " closed the program's " + lost + " connection";
    const bool running = runUnderWay_ && runUnderWay_();
    if (prepareToQuit_) prepareToQuit_();
    line += running ? "; the run under way was stopped and recorded in the history; quitting\n" : "; quitting\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    // Nothing of the process is torn down: its other threads still run, and the toolkit's connection is gone.
    ::_exit(1);
}

}  // namespace clicktrove
