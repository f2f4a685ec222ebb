#include "ui/design/live_text.hpp"

#include "ui/design/live_text_accessible.hpp"
#include "ui/design/surface_backdrop.hpp"

#include <QAccessible>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <utility>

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
    if (minimumPixelSize_) {
        refit();
    } else if (textWidth() > width()) {
        // Only a text wider than the place it has needs the layouts; a narrower one is drawn where the old one was.
        updateGeometry();
    }
    backdrop_->requestFrame();
}

void LiveText::setShrinkToFit(int minimumPixelSize, Shorten shorten) {
    minimumPixelSize_ = minimumPixelSize;
    shorten_ = std::move(shorten);
    refit();
    updateGeometry();
    backdrop_->requestFrame();
}

namespace {

QStaticText shapedText(const QString& text, const QFont& font) {
    QStaticText shaped(text);
    shaped.setTextFormat(Qt::PlainText);
    shaped.prepare(QTransform(), font);
    return shaped;
}

int widthOf(const QStaticText& shaped) {
    return static_cast<int>(std::ceil(shaped.size().width()));
}

}  // namespace

void LiveText::refit() {
    const int room = contentsRect().width();
    // The run's figures nearly always fit: one comparison, and the glyphs already laid out are drawn.
    if (textWidth() <= room || room <= 0) {
        if (fit_) {
            fit_.reset();
            setToolTip(QString());
        }
        return;
    }
    const int full = QFontInfo(font()).pixelSize();
    const int least = std::min(full, *minimumPixelSize_);
    QFont smaller = font();
    const auto fitIn = [&](const QString& text, int naturalWidth) -> std::optional<Fitted> {
        // The width follows the size closely; the first guess nearly always fits, a hinted one may need a step.
        for (int pixels = std::min(full - 1, full * room / std::max(1, naturalWidth)); pixels >= least; --pixels) {
            smaller.setPixelSize(pixels);
            QStaticText shaped = shapedText(text, smaller);
            if (widthOf(shaped) <= room) return Fitted{text, smaller, shaped, shaped.size().toSize()};
        }
        return std::nullopt;
    };
    std::optional<Fitted> fitted = fitIn(text_, textWidth());
    const QString shortened = shorten_ && !fitted ? shorten_(text_) : text_;
    if (!fitted && shortened != text_) {
        fitted = fitIn(shortened, widthOf(shapedText(shortened, font())));
    }
    if (!fitted) {
        // Legible before complete: at the smallest size, cut at the end where it still overflows.
        smaller.setPixelSize(least);
        const QString elided = QFontMetrics(smaller).elidedText(shortened, Qt::ElideRight, room);
        QStaticText shaped = shapedText(elided, smaller);
        fitted = Fitted{elided, smaller, shaped, shaped.size().toSize()};
    }
    fit_ = std::move(fitted);
    // The whole figure stays one hover away, as the screen reader reads it.
    setToolTip(fit_->text != text_ ? text_ : QString());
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
    const QMargins margins = contentsMargins();
    return {textWidth() + margins.left() + margins.right(), lineHeight_ + margins.top() + margins.bottom()};
}

QSize LiveText::minimumSizeHint() const {
    // A text kept inside fits any width down to its minimum size's first character.
    if (minimumPixelSize_) return {0, sizeHint().height()};
    return sizeHint();
}

void LiveText::paintEvent(QPaintEvent*) {
    backdrop_->prepare();
    QPainter painter(this);
    if (!backdrop_->image().isNull()) painter.drawImage(QPointF(0, 0), backdrop_->image());
    if (text_.isEmpty()) return;
    painter.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole()));
    if (fit_) {
        const QRect place = QStyle::alignedRect(layoutDirection(), alignment_, fit_->size, contentsRect());
        painter.setFont(fit_->font);
        painter.drawStaticText(place.topLeft(), fit_->shaped);
        return;
    }
    const QSize size(textWidth(), lineHeight_);
    const QRect place = QStyle::alignedRect(layoutDirection(), alignment_, size, contentsRect());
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
            if (minimumPixelSize_) refit();
            updateGeometry();
            break;
        default:
            break;
    }
    QWidget::changeEvent(event);
}

void LiveText::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (minimumPixelSize_) refit();
}

}  // namespace clicktrove
