/*
 * Builds a statistic tile from a vertical column of icon label, LiveText value and word-wrapped
 * caption, and paints the rounded tile itself. Colours are written into each label's palette by
 * applyColors, which runs on every theme change and on a new value colour. setLabel, setValueColor
 * and setIcon return early on unchanged input. setValue always passes the text through to
 * LiveText. paintEvent first lets paintStraightStrip handle a partial repaint and draws the whole
 * tile only when that declines.
 */
#include "ui/design/vaq_stat_badge.hpp"

#include "ui/design/design_font.hpp"
#include "ui/design/live_text.hpp"
#include "ui/design/rounded_shape.hpp"
#include "ui/design/short_count.hpp"
#include "ui/design/straight_strip_painter.hpp"
#include "ui/design/symbol_icon_label.hpp"
#include "ui/design/theme_appearance.hpp"
#include "ui/design/theme_colors.hpp"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <utility>

namespace clicktrove {

namespace {
constexpr qreal kCornerRadius = 12.0;
constexpr int kVerticalPadding = 12;
constexpr int kSpacing = 4;
// The value keeps clear of the rounded border when it has to shrink.
constexpr int kValueInset = 8;
}  // namespace

VaqStatBadge::VaqStatBadge(QString label, QString value, AdaptiveColor valueColor, std::optional<QString> icon,
                           QWidget* parent)
    : QWidget(parent), valueColor_(std::move(valueColor)), icon_(std::move(icon)) {
    // Takes all offered width; height comes from the column's preferred size.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    // No side margins, so the labels span the tile; the value keeps clear of the border through
    // its own margins.
    column->setContentsMargins(0, kVerticalPadding, 0, kVerticalPadding);
    column->setSpacing(kSpacing);

    iconLabel_ = new SymbolIconLabel(icon_.value_or(QString()), ThemeColors::vaqTextSecondary(), designFont(11), this);
    // The icon label always exists, so setIcon only swaps its symbol and toggles visibility; while
    // hidden, the column starts with the value.
    iconLabel_->setVisible(icon_.has_value());
    value_ = new LiveText(this);
    value_->setFont(designFont(kValuePixels, QFont::Bold, FontDesign::rounded));
    value_->setAlignment(Qt::AlignCenter);
    // A count the tile is too narrow for (a maximum of 2^63 - 1 clicks remaining) shrinks, then is written short,
    // rather than be cut at the tile's edges.
    value_->setContentsMargins(kValueInset, 0, kValueInset, 0);
    // Shrinks from kValuePixels (18) down to kMinimumValuePixels (12), then switches to the
    // shortCount formatting.
    value_->setShrinkToFit(kMinimumValuePixels, shortCount);
    value_->setText(value);
    caption_ = new QLabel(label, this);
    caption_->setTextFormat(Qt::PlainText);
    caption_->setFont(designFont(10, QFont::Medium));
    caption_->setAlignment(Qt::AlignCenter);
    // A long caption wraps onto further lines, and the tile's preferred height grows with it.
    caption_->setWordWrap(true);

    column->addWidget(iconLabel_, 0, Qt::AlignHCenter);
    // Across the whole tile, centred inside: a value of another width is then drawn in place.
    column->addWidget(value_);
    column->addWidget(caption_);
    applyColors();
    // With this as context, the connection ends when the badge is destroyed.
    connect(&ThemeAppearance::instance(), &ThemeAppearance::changed, this, [this] { applyColors(); });
}

QString VaqStatBadge::label() const {
    return caption_->text();
}
QString VaqStatBadge::value() const {
    return value_->text();
}
QWidget* VaqStatBadge::iconLabel() const {
    return iconLabel_;
}

void VaqStatBadge::setLabel(const QString& label) {
    // Identical text is skipped so the label does not relayout.
    if (label != caption_->text()) caption_->setText(label);
}

void VaqStatBadge::setValue(const QString& value) {
    // No equality check here; equal text is handed to LiveText as well.
    value_->setText(value);
}

void VaqStatBadge::setValueColor(const AdaptiveColor& color) {
    if (color == valueColor_) return;
    valueColor_ = color;
    applyColors();
}

void VaqStatBadge::setIcon(const std::optional<QString>& icon) {
    // The optionals are compared as a whole, so nullopt and an empty string count as different
    // icons.
    if (icon == icon_) return;
    icon_ = icon;
    iconLabel_->setSymbol(icon_.value_or(QString()));
    iconLabel_->setVisible(icon_.has_value());
}

void VaqStatBadge::applyColors() {
    const auto setText = [](QWidget* label, const QColor& color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    };
    // The adaptive colour is resolved now; a theme change resolves it again through the connection
    // in the constructor.
    setText(value_, valueColor_.current());
    setText(caption_, ThemeColors::textSecondary());
    update();
}

void VaqStatBadge::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // A new value repaints the tile under its line, away from the corners.
    if (paintStraightStrip(painter, rect(), kCornerRadius, event->rect(), {ThemeColors::surfaceRaised()},
                           ThemeColors::border())) {
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.fillPath(continuousRoundedRect(bounds, kCornerRadius), ThemeColors::surfaceRaised());
    // A flat cap and a miter join with limit 10 keep the stroked corners of the path from being
    // bevelled.
    QPen pen(ThemeColors::border(), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    // The border is stroked along borderRect of the bounds rather than the bounds themselves.
    painter.drawPath(continuousRoundedRect(borderRect(bounds), kCornerRadius));
}

}  // namespace clicktrove
