#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <string>

namespace clicktrove {

namespace platform {
class X11DisplayProbe;
}

// Whether Clicktrove can run for want of an X11 display, found out before Qt starts: DISPLAY unset (a console, or
// a Wayland session without XWayland) or a display that cannot be opened, with the reason. Nothing is missing
// when the display opens, or when QT_QPA_PLATFORM names another Qt platform than xcb (the user chose to run
// without X11; input then stays unavailable, as the main window says).
//
// The check's own connection stays open until release(): closing it before Qt has connected could leave the
// server without a client, and a server that resets then may cut Qt's connection off on its way in.
class DisplayRequirement {
public:
    DisplayRequirement();
    ~DisplayRequirement();
    DisplayRequirement(const DisplayRequirement&) = delete;
    DisplayRequirement& operator=(const DisplayRequirement&) = delete;

    // The one line to print, without its line end, when the program cannot run.
    const std::optional<std::string>& missing() const { return missing_; }
    // Until release(): should the server go away while Qt connects, Qt's fatal error (or its exit at a broken
    // connection) ends the program as a lost display does, one line and status 1, instead of an abort with Qt's
    // account of a missing platform plugin. What Qt says meanwhile waits until release().
    void watchToolkitStart();
    // Closes the check's connection: call once the toolkit's own connection is up.
    void release();

private:
    friend void onToolkitMessage(QtMsgType, const QMessageLogContext&, const QString&);

    std::string display_;
    std::unique_ptr<platform::X11DisplayProbe> probe_;
    std::optional<std::string> missing_;
};

}  // namespace clicktrove
