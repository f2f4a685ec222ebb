#include "ui/design/live_text.hpp"

#include "ui/design/surface_backdrop.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <cmath>

namespace clicktrove {

LiveText::LiveText(QWidget* parent) : QWidget(parent), backdrop_(new SurfaceBackdrop(this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    shaped_.setTextFormat(Qt::PlainText);
}

void LiveText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    // What a screen reader reads, as it would a label's text.
    setAccessibleName(text_);
    shape();
    // Only a text wider than the place it has needs the layouts; a narrower one is drawn where the old one was.
    if (textWidth() > width()) updateGeometry();
    backdrop_->requestFrame();
}

void LiveText::shape() {
    shaped_.setText(text_);
    shaped_.prepare(QTransform(), font());
}

int LiveText::textWidth() const {
    return text_.isEmpty() ? 0 : static_cast<int>(std::ceil(shaped_.size().width()));
}

void LiveText::setAlignment(Qt::Alignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    backdrop_->requestFrame();
}

QSize LiveText::sizeHint() const {
    return {textWidth(), QFontMetrics(font()).height()};
}

QSize LiveText::minimumSizeHint() const {
    return sizeHint();
}

void LiveText::paintEvent(QPaintEvent*) {
    backdrop_->prepare();
    QPainter painter(this);
    if (!backdrop_->image().isNull()) painter.drawImage(QPointF(0, 0), backdrop_->image());
    if (text_.isEmpty()) return;
    const QSize size(textWidth(), QFontMetrics(font()).height());
    const QRect place = QStyle::alignedRect(layoutDirection(), alignment_, size, rect());
    painter.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole()));
    painter.drawStaticText(place.topLeft(), shaped_);
}

void LiveText::changeEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::FontChange:
            shape();
            updateGeometry();
            break;
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
        case QEvent::ParentChange:
            backdrop_->drop();
            update();
            break;
        default:
            break;
    }
    QWidget::changeEvent(event);
}

void LiveText::resizeEvent(QResizeEvent* event) {
    backdrop_->drop();
    QWidget::resizeEvent(event);
}

}  // namespace clicktrove
