#pragma once

#include "platform/window_loss.hpp"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

class QWidget;

namespace clicktrove::platform {

// Notices when another client destroys a top-level window's native X window or unmaps it for good, which Qt does
// not tell: Qt keeps the window "visible" with a dead or unmapped native window, so the program would live on out
// of the user's reach. Reads the X events of the window itself (DestroyNotify, UnmapNotify, ReparentNotify,
// WM_STATE changes, which Qt already selects on its top-level windows) on Qt's connection, and judges each unmap
// once the window has settled (judgeWindowLoss), so that the program's own hide and minimise and the window
// manager's iconify are not taken for a loss. Follows the window across the native windows Qt makes for it.
// Main thread only; does nothing where the application does not run on X11.
class X11WindowLossWatch final : public QObject, public QAbstractNativeEventFilter {
public:
    using LossHandler = std::function<void(WindowLoss)>;

    // Create it right after showing the window, before the event loop delivers the window's first map: until the
    // server reports the window mapped, no unmap counts. onLoss runs on a later turn of the event loop, never
    // inside Qt's handling of an X event.
    X11WindowLossWatch(QWidget& window, LossHandler onLoss,
                       std::chrono::milliseconds settle = std::chrono::milliseconds{250}, QObject* parent = nullptr);
    ~X11WindowLossWatch() override;
    X11WindowLossWatch(const X11WindowLossWatch&) = delete;
    X11WindowLossWatch& operator=(const X11WindowLossWatch&) = delete;

    // Asks the server now (round trips) and judges what it says, for a caller that cannot wait for the events
    // still on their way; reports nothing through onLoss.
    WindowLoss check();
    // Lets go of a native window the server no longer has, so that the next show makes a new one. Qt's requests
    // on the dead window fail; their errors say nothing new and are not logged.
    void releaseDestroyedWindow();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The native window Qt has for the widget now, 0 without one.
    std::uint32_t nativeWindow() const;
    WindowLoss judge(std::uint32_t window);
    void reportDestroyed(std::uint32_t window);
    void forgetDeadWindow(std::uint32_t window);
    // Interned at the first need: a round trip, once.
    std::uint32_t wmStateAtom();

    QPointer<QWidget> window_;
    LossHandler onLoss_;
    QTimer settle_;
    bool mapPending_ = true;
    std::optional<std::uint32_t> wmStateAtom_;
    // Native windows known to be gone, newest last; a few are enough to recognise Qt's last requests on them.
    std::deque<std::uint32_t> deadWindows_;
};

}  // namespace clicktrove::platform
