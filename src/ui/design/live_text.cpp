#include "ui/design/live_text.hpp"

#include "ui/design/live_text_accessible.hpp"
#include "ui/design/surface_backdrop.hpp"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <cmath>

namespace clicktrove {

LiveText::LiveText(QWidget* parent) : QWidget(parent), backdrop_(new SurfaceBackdrop(this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    shaped_.setTextFormat(Qt::PlainText);
    lineHeight_ = QFontMetrics(font()).height();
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
    backdrop_->requestFrame();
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
    backdrop_->requestFrame();
}

QSize LiveText::sizeHint() const {
    return {textWidth(), lineHeight_};
}

QSize LiveText::minimumSizeHint() const {
    return sizeHint();
}

void LiveText::paintEvent(QPaintEvent*) {
    backdrop_->prepare();
    QPainter painter(this);
    if (!backdrop_->image().isNull()) painter.drawImage(QPointF(0, 0), backdrop_->image());
    if (text_.isEmpty()) return;
    const QSize size(textWidth(), lineHeight_);
    const QRect place = QStyle::alignedRect(layoutDirection(), alignment_, size, rect());
    painter.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole()));
    if (counter_) {
        painter.drawGlyphRun(place.topLeft(), counter_->glyphs);
    } else {
        painter.drawStaticText(place.topLeft(), shaped_);
    }
}

void LiveText::changeEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::FontChange:
            lineHeight_ = QFontMetrics(font()).height();
            glyphs_.reset();
            shape();
            updateGeometry();
            break;
        default:
            break;
    }
    QWidget::changeEvent(event);
}

}  // namespace clicktrove
