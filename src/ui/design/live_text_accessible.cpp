/*
 * Registers a factory that gives each LiveText a static-text interface. Unless a name was set on
 * the widget, its name is the widget's text at the moment it is asked.
 */
#include "ui/design/live_text_accessible.hpp"

#include "ui/design/live_text.hpp"

namespace clicktrove {

namespace {

QAccessibleInterface* forLiveText(const QString&, QObject* object) {
    auto* text = qobject_cast<LiveText*>(object);
    // Any other object gets null, leaving it to other factories.
    return text != nullptr ? new LiveTextAccessible(text) : nullptr;
}

}  // namespace

LiveTextAccessible::LiveTextAccessible(LiveText* text) : QAccessibleWidget(text, QAccessible::StaticText) {}

void LiveTextAccessible::install() {
    QAccessible::installFactory(forLiveText);
}

QString LiveTextAccessible::text(QAccessible::Text which) const {
    if (which == QAccessible::Name && widget()->accessibleName().isEmpty()) {
        return static_cast<const LiveText*>(widget())->text();
    }
    return QAccessibleWidget::text(which);
}

}  // namespace clicktrove
