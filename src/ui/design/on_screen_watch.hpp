#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace clicktrove {

// Whether a widget can be seen now: shown, in a window that is neither minimised nor taken off the screen by the
// window system (unmapped, or hidden to the tray). Widget visibility alone does not tell: a minimised or unmapped
// window's widgets still count as visible, and Qt keeps delivering their updates and timers. What changes
// figures only for the eye (a live counter, a pulse) can stop while it is off screen and catch up when it is back.
// A window counts as exposed until the window system says otherwise, so a window just shown, whose first expose
// is still on its way, is on screen.
class OnScreenWatch final : public QObject {
    Q_OBJECT
public:
    // Watches widget; a child of it.
    explicit OnScreenWatch(QWidget* widget);

    bool isOnScreen() const;

signals:
    void onScreenChanged(bool onScreen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window the widget is in now, and its native window once it has one.
    void followWindow();
    void recheck();

    QWidget* widget_;
    QPointer<QWidget> window_;
    QPointer<QWindow> handle_;
    // From the widget's last show or hide event.
    bool shown_;
    bool exposed_ = true;
    bool onScreen_ = false;
};

}  // namespace clicktrove
