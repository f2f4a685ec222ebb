/*
 * A chip button labelled with a theme's raw name. setState records whether this theme is the
 * chosen one and which accent to use. paintEvent then draws either the accent gradient, with the
 * text colour LegibleFill picks for it, or a plain raised surface with secondary text. The size
 * comes from the label's font metrics plus fixed padding, and Return activates the chip like a
 * click.
 */
#include "ui/screens/theme_chip.hpp"

#include "ui/design/design_font.hpp"
#include "ui/design/focus_ring.hpp"
#include "ui/design/legible_fill.hpp"
#include "ui/design/return_key_activation.hpp"
#include "ui/design/rounded_shape.hpp"
#include "ui/design/theme_colors.hpp"
#include "ui/design/theme_gradient.hpp"
#include "ui/screens/view_style.hpp"

#include <QFontMetrics>
#include <QPainter>

namespace clicktrove {

namespace {

constexpr int kPadX = 14;
constexpr int kPadY = 7;

QString themeLabel(AppTheme theme) {
    const auto text = rawValue(theme);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ThemeChip::ThemeChip(AppTheme theme, QWidget* parent) : QAbstractButton(parent), theme_(theme) {
    setText(themeLabel(theme));
    setFont(designFont(12, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    ReturnKeyActivation::install(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ThemeChip::setState(bool selected, AccentThemeColor accent) {
    selected_ = selected;
    accent_ = accent;
    // State only changes how the chip is painted and read aloud, so it is stored and a repaint is
    // queued; nothing is emitted.
    setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    update();
}

QSize ThemeChip::sizeHint() const {
    const QFontMetrics metrics(font());
    // For example, a label 40 px wide with a font 15 px high gives a 68 x 29 chip.
    return {metrics.horizontalAdvance(text()) + 2 * kPadX, metrics.height() + 2 * kPadY};
}

void ThemeChip::paintEvent(QPaintEvent*) {
    const bool dark = view_style::isDark();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    const QPainterPath shape = continuousRoundedRect(box, 8);
    QColor ink = ThemeColors::textSecondary(dark);
    if (selected_) {
        const LegibleFill legible = LegibleFill::of(ThemeGradient::accent(accent_), dark);
        painter.fillPath(shape, legible.fill().toLinearGradient(box, dark, layoutDirection()));
        ink = legible.text();
    } else {
        painter.fillPath(shape, ThemeColors::surfaceRaised(dark));
    }
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(box, Qt::AlignCenter, text());
    // Drawn last so that the ring lies over the fill and the text; the radius 8 matches the chip's
    // shape.
    focus_ring::paint(painter, *this, box, 8, selected_);
}

}  // namespace clicktrove
