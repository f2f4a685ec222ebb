/*
 * Tracks whether a widget can be seen from its last show or hide, its window's minimised state and
 * the native window's exposure. It filters events on the widget, its top-level window and that
 * window's QWindow. followWindow moves the filters when reparenting or a new native handle changes
 * which objects those are, and recheck emits only on a real change.
 */
#include "ui/design/on_screen_watch.hpp"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace clicktrove {

OnScreenWatch::OnScreenWatch(QWidget* widget) : QObject(widget), widget_(widget), shown_(widget->isVisible()) {
    widget_->installEventFilter(this);
    followWindow();
    onScreen_ = isOnScreen();
}

bool OnScreenWatch::isOnScreen() const {
    return shown_ && !widget_->window()->isMinimized() && exposed_;
}

void OnScreenWatch::followWindow() {
    QWidget* window = widget_->window();
    if (window != window_) {
        // When the widget is its own window, it keeps the filter from the constructor, so it is
        // never removed here.
        if (window_ && window_ != widget_) window_->removeEventFilter(this);
        window_ = window;
        if (window_ != widget_) window_->installEventFilter(this);
    }
    QWindow* handle = window_->windowHandle();
    if (handle != handle_) {
        if (handle_) handle_->removeEventFilter(this);
        handle_ = handle;
        exposed_ = true;
        if (handle_) handle_->installEventFilter(this);
    }
}

void OnScreenWatch::recheck() {
    const bool now = isOnScreen();
    if (now == onScreen_) return;
    onScreen_ = now;
    emit onScreenChanged(onScreen_);
}

bool OnScreenWatch::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
            // Minimised, a window's widgets get a (spontaneous) hide event yet still count as visible.
            if (watched == widget_) shown_ = event->type() == QEvent::Show;
            // Show and hide also re-follow the window, since a newly shown widget may have a new
            // native handle.
            [[fallthrough]];
        case QEvent::ParentChange:
        case QEvent::WinIdChange:
        case QEvent::WindowStateChange:
            if (watched == widget_ || watched == window_) {
                followWindow();
                recheck();
            }
            break;
        case QEvent::Expose:
            if (watched == handle_) {
                // Qt records the exposure before it delivers the event.
                exposed_ = handle_->isExposed();
                recheck();
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace clicktrove
