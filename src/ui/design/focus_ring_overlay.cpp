#include "ui/design/focus_ring_overlay.hpp"

#include "ui/design/focus_ring.hpp"

#include <QEvent>
#include <QPainter>

namespace clicktrove {

FocusRingOverlay::FocusRingOverlay(QWidget* control, qreal cornerRadius)
    : QWidget(control), control_(control), cornerRadius_(cornerRadius) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(control_->rect());
    // Hidden while the control has no focus, so it costs nothing as the list under it scrolls and repaints.
    hide();
    control_->installEventFilter(this);
}

FocusRingOverlay* FocusRingOverlay::install(QWidget* control, qreal cornerRadius) {
    if (control == nullptr) return nullptr;
    return new FocusRingOverlay(control, cornerRadius);
}

bool FocusRingOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched != control_) return false;
    switch (event->type()) {
        case QEvent::Resize:
            setGeometry(control_->rect());
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            setVisible(focus_ring::isShown(*control_));
            if (isVisible()) {
                // Above the viewport and whatever else the control has added since.
                raise();
                update();
            }
            break;
        default:
            break;
    }
    return false;
}

void FocusRingOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    focus_ring::paint(painter, *control_, QRectF(rect()), cornerRadius_);
}

}  // namespace clicktrove
