/*
 * Tags a widget with a boolean dynamic Qt property and reads it back; a widget that was never
 * marked reads as false.
 */
#include "ui/design/toast_clearance.hpp"

#include <QVariant>
#include <QWidget>

namespace clicktrove::toast_clearance {

namespace {
constexpr const char* kKeepClearOfToast = "keepClearOfToast";
}

void mark(QWidget* widget) {
    widget->setProperty(kKeepClearOfToast, true);
}

bool isMarked(const QWidget* widget) {
    return widget->property(kKeepClearOfToast).toBool();
}

}  // namespace clicktrove::toast_clearance
