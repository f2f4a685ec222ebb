/*
 * Builds a fixed-size dark sheet whose content column sits between two equal stretches, which
 * keeps it centred vertically. fitSize only ever grows the height, and only once the column's hint
 * plus the minimum padding exceeds the given size. Return presses the chosen default button
 * itself.
 */
#include "ui/widgets/sheet_dialog.hpp"

#include "ui/design/theme_appearance.hpp"
#include "ui/design/theme_colors.hpp"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace clicktrove {

SheetDialog::SheetDialog(QSize size, QWidget* parent) : QDialog(parent), size_(size) {
    ThemeAppearance::forceDark(*this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kSidePadding, kMinimumVerticalPadding, kSidePadding, kMinimumVerticalPadding);
    outer->setSpacing(0);
    outer->addStretch(1);
    column_ = new QVBoxLayout();
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(kSpacing);
    outer->addLayout(column_);
    outer->addStretch(1);
    setFixedSize(size_);
}

void SheetDialog::fitSize() {
    // A 300-high sheet whose column hints 310 needs 310 + 2×8 = 326, so it becomes 326 high; a
    // hint of 200 gives 216, and the height stays 300.
    const int needed = column_->sizeHint().height() + 2 * kMinimumVerticalPadding;
    setFixedSize(size_.width(), std::max(size_.height(), needed));
}

void SheetDialog::setDefaultButton(QAbstractButton* button) {
    defaultButton_ = button;
}

void SheetDialog::setAccent(const QColor& accent) {
    QPalette tinted = palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) tinted.setColor(group, QPalette::Highlight, accent);
    setPalette(tinted);
}

void SheetDialog::keyPressEvent(QKeyEvent* event) {
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, which is masked out so it counts as plain Return. With
    // any other modifier, or with no default button, the key goes to QDialog.
    if (isReturn && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && defaultButton_ != nullptr) {
        // The design's buttons are no QPushButton, which is all QDialog looks for.
        if (!event->isAutoRepeat() && defaultButton_->isVisible() && defaultButton_->isEnabled()) {
            defaultButton_->click();
        }
        // Accepted even when no click happens (repeat, hidden, disabled), so holding Return
        // presses the button once and QDialog never sees the key.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SheetDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ThemeColors::background(true));
}

}  // namespace clicktrove
