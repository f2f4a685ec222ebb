#pragma once

#include <QObject>

class QScrollArea;
class QWidget;

namespace clicktrove {

// Scrolls a scroll area to the control inside it that the keyboard focused. The area does so by itself only for
// Tab from one of its own controls to the next; Tab from outside it (the sidebar into a screen, the last control
// of one column into the next) would leave the focus on a control scrolled out of sight.
class FocusInSight final : public QObject {
    Q_OBJECT
public:
    static void install(QScrollArea* area);

private:
    explicit FocusInSight(QScrollArea* area);
    void follow(QWidget* focused);

    // Held as a QWidget: focus changes reach follow() while QWidget's destructor runs, when the area is no
    // QScrollArea any more, and a QScrollArea pointer to it may not even be converted then.
    QWidget* area_;
};

}  // namespace clicktrove
