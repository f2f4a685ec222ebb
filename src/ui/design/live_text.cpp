#include "ui/design/live_text.hpp"

#include "ui/design/live_text_accessible.hpp"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <cmath>

namespace clicktrove {

LiveText::LiveText(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    shaped_.setTextFormat(Qt::PlainText);
    LiveTextAccessible::install();
}

void LiveText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    // The accessible name is the text itself (LiveTextAccessible); a screen reader listening is told it changed.
    // Setting the widget's accessible name at every text sent that notice with no one listening.
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
    shape();
    // Only a text wider than the place it has needs the layouts; a narrower one is drawn where the old one was.
    if (textWidth() > width()) updateGeometry();
    update();
}

void LiveText::shape() {
    if (!glyphs_ && CounterGlyphs::covers(text_)) glyphs_.emplace(font());
    counter_ = glyphs_ ? glyphs_->layOut(text_) : std::nullopt;
    if (counter_) return;
    shaped_.setText(text_);
    shaped_.prepare(QTransform(), font());
}

int LiveText::textWidth() const {
    if (text_.isEmpty()) return 0;
    return static_cast<int>(std::ceil(counter_ ? counter_->width : shaped_.size().width()));
}

void LiveText::setAlignment(Qt::Alignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    update();
}

QSize LiveText::sizeHint() const {
    return {textWidth(), QFontMetrics(font()).height()};
}

QSize LiveText::minimumSizeHint() const {
    return sizeHint();
}

void LiveText::paintEvent(QPaintEvent*) {
    if (text_.isEmpty()) return;
    QPainter painter(this);
    const QSize size(textWidth(), QFontMetrics(font()).height());
    const QRect place = QStyle::alignedRect(layoutDirection(), alignment_, size, rect());
    painter.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole()));
    if (counter_) {
        painter.drawGlyphRun(place.topLeft(), counter_->glyphs);
    } else {
        painter.drawStaticText(place.topLeft(), shaped_);
    }
}

void LiveText::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        glyphs_.reset();
        shape();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

}  // namespace clicktrove
