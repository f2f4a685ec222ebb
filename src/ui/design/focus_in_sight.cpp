#include "ui/design/focus_in_sight.hpp"

#include <QApplication>
#include <QScrollArea>

namespace clicktrove {

FocusInSight::FocusInSight(QScrollArea* area) : QObject(area), area_(area) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
}

void FocusInSight::install(QScrollArea* area) {
    if (area == nullptr || area->findChild<FocusInSight*>(QString(), Qt::FindDirectChildrenOnly) != nullptr) return;
    new FocusInSight(area);
}

void FocusInSight::follow(QWidget* focused) {
    auto* area = qobject_cast<QScrollArea*>(area_);
    if (area == nullptr) return;
    const QWidget* content = area->widget();
    if (focused == nullptr || content == nullptr || !content->isAncestorOf(focused)) return;
    // A click focuses a control the user already sees; only the keyboard's focus is brought into sight.
    if (!focused->window()->testAttribute(Qt::WA_KeyboardFocusChange)) return;
    area->ensureWidgetVisible(focused);
}

}  // namespace clicktrove
