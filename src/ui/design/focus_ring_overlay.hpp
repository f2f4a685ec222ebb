#pragma once

#include <QWidget>

namespace clicktrove {

// The focus ring over a control whose own painting covers it: a list, whose viewport fills the whole view and
// paints over anything the view draws itself. It lies on top of the control, as large as it, lets every mouse
// event through, and draws the ring (shown as focus_ring shows it) along the control's edge with the given corner.
class FocusRingOverlay final : public QWidget {
    Q_OBJECT
public:
    static FocusRingOverlay* install(QWidget* control, qreal cornerRadius);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    FocusRingOverlay(QWidget* control, qreal cornerRadius);

    QWidget* control_;
    qreal cornerRadius_;
};

}  // namespace clicktrove
