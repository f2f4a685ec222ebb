#pragma once

#include "platform/held_buttons.hpp"
#include "platform/mouse_input.hpp"
#include "platform/posted_press_ledger.hpp"
#include "platform/x11/x11_connection_loss.hpp"

#include <array>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct _XDisplay;
struct xcb_connection_t;

namespace clicktrove::platform {

// The pointer on an X server: XTest for synthetic input, pointer queries for the cursor, RandR monitors for
// the screens. One connection serves every thread; a lock makes each posting operation atomic, since ticks
// post from the engine queue while stop, pause and resume post from the caller's thread.
//
// Each posting operation sends a pointer query behind its events, and the next reading collects it: once it is
// back, so are the events. While a caller watches the pointer's moves, XInput2 raw motion comes on this same
// connection, so its sequence numbers order each move against that query: with no move since, the answer stands
// however old it is. A warp reports no motion to anyone; the query behind the next posting has it.
//
// Global coordinates are X root coordinates shifted so that the primary monitor's top-left corner is the
// origin; this class alone translates between the two.
//
// A connection that breaks (the server gone, or the connection killed by another client) is reported once
// (X11ConnectionLoss) and closed; nothing goes out on it any more, and the next operation opens a new one where a
// server still answers, so that an emergency stop can still let go of a button this connection held down.
//
// Every button this connection may hold down at the server is in `heldButtons` (the process's record, which the
// button guard reads once the process is gone): a press is noted before it is sent, a release once it has been
// flushed, so that a process that dies at any point leaves no button down that the record does not show.
class X11MouseInput final : public MouseInput {
public:
    // displayName empty: $DISPLAY. Without a display name no connection is attempted at all.
    explicit X11MouseInput(std::string displayName = {}, HeldButtons& heldButtons = HeldButtons::shared());
    X11MouseInput(const X11MouseInput&) = delete;
    X11MouseInput& operator=(const X11MouseInput&) = delete;
    ~X11MouseInput() override;

    bool post(std::span<const MouseEvent> events) override;
    std::optional<GlobalPoint> cursorPosition() override;
    std::optional<GlobalPoint> recentCursorPosition(std::chrono::nanoseconds maxAge) override;
    // XInput2 raw motion on this connection, so that a move is ordered against the readings by sequence number.
    void watchCursorMoves(bool on) override;
    void readScreens(std::vector<ScreenRect>& out) override;
    // Connects again when the display was not there before, so a poll can notice a server that came later.
    bool canPost() override;
    bool claimPostedPress(unsigned int physicalButton, std::chrono::steady_clock::time_point since) override;
    std::chrono::steady_clock::time_point startWatchingPresses(const std::function<void()>& selectPresses) override;

private:
    bool connectLocked();
    // Connected, with a connection that is not known to be broken: a broken one is closed here and a new one
    // tried.
    bool connectedLocked();
    // Reports the connection lost and closes it.
    void loseLocked();
    // Reads what earlier round trips left in the event queue (no system call): a change of the screens drops
    // the screen layout, a pointer-mapping change drops the button map.
    void takeQueuedNotificationsLocked();
    // One event (an xcb_generic_event_t, which cannot be declared here) taken from the queue.
    void noteEventLocked(const void* event);
    // The queue, then what has reached the socket, read without waiting (one system call).
    void readArrivedLocked();
    // The queue, and the socket too when nothing has read it for a while: an idle connection's notifications wait
    // there until something reads it.
    void takeNotificationsLocked();
    void refreshScreensLocked();
    void refreshButtonMapLocked();
    // The physical button XTest must press for applications to receive `logical`.
    unsigned int physicalButtonLocked(unsigned int logical);
    void fakeMotionLocked(GlobalPoint p);
    void fakeButtonLocked(unsigned int button, bool press);
    void notePressLocked(const MouseEvent& e);
    // Notes a physical button's press in the held record at once, and its release for after the flush.
    void noteHeldLocked(unsigned int physical, bool press);
    // The releases of the posting operation: reach the held record once sent; a failed flush keeps them held.
    void settleReleasesLocked(bool sent);
    std::optional<GlobalPoint> toGlobalLocked(int rootX, int rootY);
    void dropPrefetchLocked();
    // Selects raw motion on the root window, or no longer, where the server has XInput 2.
    void selectMovesLocked(bool on);
    // The answer to the query behind the last posting operation, collected; a query that failed leaves nothing.
    struct PointerReading {
        int rootX = 0;
        int rootY = 0;
        bool sameScreen = true;
    };
    std::optional<PointerReading> takePrefetchLocked();
    // Whether the reading with this sequence number still stands: moves are watched (since before it was asked
    // for: a selection drops the reading on its way), and none has been reported since the server answered it.
    // Reads what has reached the socket first.
    bool noMoveSinceLocked(unsigned int sequence);

    std::string displayName_;
    std::mutex mutex_;
    _XDisplay* display_ = nullptr;
    std::unique_ptr<X11ConnectionGuard> guard_;
    bool hasXtest_ = false;
    bool hasRandr_ = false;
    int randrEventBase_ = 0;
    // The same connection seen through XCB, for a pointer query whose reply is collected later: each
    // posting operation sends one behind its events, and the next tick finds the answer already there.
    xcb_connection_t* xcb_ = nullptr;
    std::optional<unsigned int> prefetch_;  // sequence number of the outstanding query
    std::chrono::steady_clock::time_point prefetchSentAt_{};
    int xiOpcode_ = -1;
    bool hasXi2_ = false;
    // How many callers watch the cursor's moves, and whether this connection has selected them.
    int moveWatchers_ = 0;
    bool movesSelected_ = false;
    // The sequence number the newest raw motion came with: a move the server made after answering request N
    // carries N or later.
    std::optional<unsigned int> lastMove_;
    // When the socket was last read to its end: by a reply (the server sent every earlier event before it) or by
    // readArrivedLocked.
    std::chrono::steady_clock::time_point notificationsReadAt_{};
    // The monitor layout changes rarely; reading it costs a round trip, so it is kept until the server reports a
    // change.
    std::vector<ScreenRect> screens_;  // root coordinates, primary first, cut to the root window
    bool screensValid_ = false;
    // The presses posted here (wheel steps left out: no watcher reports those); it has a lock of its own, so
    // claiming never waits for a posting operation.
    PostedPressLedger posted_;
    // XTest presses physical buttons and the server applies the pointer mapping, so with a left-handed mapping
    // (physical 1 and 3 swapped) a plain physical 1 would reach applications as a right click. Index: logical
    // button 1 to 5; value: the first physical button mapped to it. Read again whenever the server reports a new
    // mapping.
    std::array<std::uint8_t, 6> physicalFor_{0, 1, 2, 3, 4, 5};
    bool buttonMapValid_ = false;
    // Which of buttons 1 to 3 this connection's last events left down.
    std::array<bool, 4> held_{};
    HeldButtons& heldButtons_;
    // The physical buttons this object has noted as held, and those released by the posting operation under way.
    std::bitset<HeldButtons::kButtons> pressedHere_;
    std::bitset<HeldButtons::kButtons> releasing_;
    std::vector<unsigned int> releasingOrder_;
};

}  // namespace clicktrove::platform
