#pragma once

#include <functional>
#include <string>

namespace clicktrove {

// Ends the program when it loses its X display: the server went away, or another client killed one of the
// program's connections (XKillClient, as xkill and a window manager's force-quit do). The run under way ends as
// Escape ends it and goes into the history with the clicks that went out, one line goes to standard error, and
// the process exits with status 1, once, from the main thread. No crash: a lost display is not one.
//
// Killing one of the program's connections is how the X protocol tells a client to go, and the program cannot do
// without any of them (the main window, the clicks, the Escape key), so a killed connection ends the program as a
// lost display does, never half of it.
//
// Two ways in, whichever comes first: a connection of the program's own reports its loss (X11ConnectionLoss), or
// Qt's xcb layer finds its connection broken and calls exit(1) on the main thread, which no event filter sees; the
// first thing exit() does on a thread is to run its thread_local destructors, and one of this object's ends the
// program there, before anything of the process has been torn down.
//
// Needs the QApplication. One at a time, main thread only.
class DisplayLossExit {
public:
    DisplayLossExit();
    // Disarms: a later exit is an ordinary one.
    ~DisplayLossExit();
    DisplayLossExit(const DisplayLossExit&) = delete;
    DisplayLossExit& operator=(const DisplayLossExit&) = delete;

    // What every quit does (the run ended as Escape ends it and recorded, the analytics cache written), and
    // whether a run was under way; unset, the program just ends.
    void setQuitWork(std::function<void()> prepareToQuit, std::function<bool()> runUnderWay);

    // Whether Qt's own connection to the display is broken (a round trip when not known): its loss ends the
    // program soon with the one line, so what else failed with it needs no word of its own. Any thread.
    static bool toolkitConnectionBroken();

    // Ends the program now, saying what was lost.
    [[noreturn]] void end(const std::string& lost);

private:
    // Called from exit() on the main thread: ends the program when Qt's connection has broken.
    void exitingOnMainThread();
    friend struct MainThreadExitWatch;

    std::string displayName_;
    std::function<void()> prepareToQuit_;
    std::function<bool()> runUnderWay_;
    bool ending_ = false;
};

}  // namespace clicktrove
