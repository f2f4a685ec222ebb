#include "ui/design/return_key_activation.hpp"

#include <QAbstractButton>
#include <QKeyEvent>

namespace clicktrove {

namespace {

bool isReturn(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

}  // namespace

ReturnKeyActivation::ReturnKeyActivation(QAbstractButton* button) : QObject(button), button_(button) {
    button_->installEventFilter(this);
}

void ReturnKeyActivation::install(QAbstractButton* button) {
    if (button == nullptr || button->findChild<ReturnKeyActivation*>(QString(), Qt::FindDirectChildrenOnly)) return;
    new ReturnKeyActivation(button);
}

bool ReturnKeyActivation::eventFilter(QObject* watched, QEvent* event) {
    if (watched != button_ || event->type() != QEvent::KeyPress) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!isReturn(key)) return false;
    // A repeat is taken too, so that a held key does not go on to press a dialog's default button.
    if (!key.isAutoRepeat()) button_->click();
    return true;
}

}  // namespace clicktrove
