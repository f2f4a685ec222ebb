#include "app/display_requirement.hpp"

#include "platform/x11/x11_display_probe.hpp"

#include <QString>
#include <QtGlobal>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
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
// Qt's warnings that come before its fatal error when the connection fails: said only when that error is not
// the server's going away.
std::vector<QString> heldBack;

void say(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (previousHandler) {
        previousHandler(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}
}  // namespace

// A friend of the class: reaches the probe.
void onToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!watching) return say(type, context, message);
    if (type == QtWarningMsg && context.category && std::string_view(context.category).starts_with("qt.qpa")) {
        heldBack.push_back(message);
        return;
    }
    if (type == QtFatalMsg && watching->probe_ && watching->probe_->serverGone()) {
        const std::string line = "Clicktrove: lost the connection to the X display " + watching->display_ + "; quitting\n";
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        // Inside Qt's half-made application object: nothing of the process is torn down.
        ::_exit(1);
    }
    for (const QString& held : heldBack) say(QtWarningMsg, context, held);
    heldBack.clear();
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
}

void DisplayRequirement::release() {
    if (watching == this) {
        qInstallMessageHandler(previousHandler);
        watching = nullptr;
        // The connection is up: what Qt warned of on the way is said after all.
        for (const QString& held : heldBack) say(QtWarningMsg, QMessageLogContext(), held);
        heldBack.clear();
    }
    probe_.reset();
}

}  // namespace clicktrove
