/*
 * Paints a full-width gradient button on top of HoverButton. The base class's hover progress
 * drives currentLook, which blends the rest Look into the hovered Look. hoverProgressChanged
 * pushes that blend into the ShadowUnderlay and repaints. The LegibleFill for the gradient is
 * cached in mutable members for one appearance at a time, and setGradient drops it. sizeHint and
 * paintEvent measure the same row of icon, spacing and label, so the hint matches what is drawn.
 */
#include "ui/design/vaq_primary_button.hpp"

#include "ui/design/design_font.hpp"
#include "ui/design/focus_ring.hpp"
#include "ui/design/hover_spring.hpp"
#include "ui/design/legible_fill.hpp"
#include "ui/design/rounded_shape.hpp"
#include "ui/design/shadow_underlay.hpp"
#include "ui/design/symbol_icons.hpp"
#include "ui/design/theme_appearance.hpp"
#include "ui/design/theme_colors.hpp"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <utility>

namespace clicktrove {

namespace {
constexpr qreal kSpacing = 8.0;
constexpr qreal kVerticalPadding = 12.0;
constexpr qreal kCornerRadius = 12.0;
constexpr QPointF kShadowOffset{0.0, 4.0};

QFont iconFont() {
    return designFont(14, QFont::Bold);
}
QFont labelFont() {
    return designFont(14, QFont::Bold, FontDesign::rounded);
}
}  // namespace

VaqPrimaryButton::VaqPrimaryButton(QString label, QString icon, ThemeGradient gradient, std::function<void()> action,
                                   QWidget* parent)
    : HoverButton(std::move(label), std::move(icon), std::move(action), hoverSpringDurationMs, hoverSpringCurve(),
                  parent),
      gradient_(std::move(gradient)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // The shadow starts transparent; the hoverProgressChanged call at the end of the constructor
    // gives it its real colour and radius.
    shadow_ = new ShadowUnderlay(this, {QColor(Qt::transparent), lookFor(false).shadowRadius, kShadowOffset,
                                        kCornerRadius, DropShadow::Shape::roundedRect});
    // The hover spring only repaints the shadow, never moves it.
    shadow_->reserveRadius(lookFor(true).shadowRadius * 1.1);

    // Applies the rest look and the shadow colour at once, before any hover event has arrived.
    hoverProgressChanged();
}

VaqPrimaryButton::VaqPrimaryButton(QWidget* parent)
    : VaqPrimaryButton(QString(), QString(), ThemeGradient::vaqGreen(), nullptr, parent) {}

void VaqPrimaryButton::setGradient(const ThemeGradient& gradient) {
    // An equal gradient keeps the cached fill and skips the repaint.
    if (gradient == gradient_) return;
    gradient_ = gradient;
    // The cached fill was worked out for the old gradient, so the next legibleFill call recomputes
    // it.
    legible_.reset();
    update();
}

const LegibleFill& VaqPrimaryButton::legibleFill(bool dark) const {
    // Worked out once per gradient and appearance, not on every frame of the hover spring.
    if (!legible_ || legibleDark_ != dark) {
        legible_ = LegibleFill::of(gradient_, dark);
        legibleDark_ = dark;
    }
    return *legible_;
}

bool VaqPrimaryButton::hasIcon() const {
    // Either a symbol name or a picture counts as an icon; both take the same square box in layout
    // and paint.
    return !symbol().isEmpty() || !icon().isNull();
}

VaqPrimaryButton::Look VaqPrimaryButton::lookFor(bool hovered) {
    // Hovered, the content shrinks to 0.98 and the shadow grows from radius 8 and opacity 0.3 to
    // radius 14 and opacity 0.5.
    return hovered ? Look{0.98, 14.0, 0.5} : Look{1.0, 8.0, 0.3};
}

VaqPrimaryButton::Look VaqPrimaryButton::currentLook() const {
    const Look rest = lookFor(false);
    const Look hover = lookFor(true);
    // Linear blend by hover progress: at 0.5 this gives scale 0.99, radius 11 and opacity 0.4. The
    // clamps keep radius and opacity in range should the progress leave 0..1.
    const auto mix = [&](qreal a, qreal b) { return a + (b - a) * hoverProgress(); };
    return {mix(rest.scale, hover.scale), std::max(0.0, mix(rest.shadowRadius, hover.shadowRadius)),
            std::clamp(mix(rest.shadowOpacity, hover.shadowOpacity), 0.0, 1.0)};
}

void VaqPrimaryButton::hoverProgressChanged() {
    const Look look = currentLook();
    // The QPointer becomes null once the underlay is deleted; after that only the body is
    // repainted.
    if (shadow_) {
        DropShadow shadow = shadow_->shadow();
        // A dimmed or disabled button's body lets what lies beneath show through, and a shadow there would tint it
        // purple: it casts none.
        const bool seeThrough = dimming() < 1.0 || !isEnabled();
        shadow.color = withOpacity(ThemeColors::purple(), seeThrough ? 0.0 : look.shadowOpacity);
        shadow.radius = look.shadowRadius;
        shadow_->setShadow(shadow);
        // The shadow's shape is scaled with the body, so it shrinks along with the button on
        // hover.
        shadow_->setShapeScale(look.scale);
    }
    update();
}

void VaqPrimaryButton::changeEvent(QEvent* event) {
    HoverButton::changeEvent(event);
    // Enabling or disabling flips seeThrough, so the shadow colour is worked out again.
    if (event->type() == QEvent::EnabledChange) hoverProgressChanged();
}

QSize VaqPrimaryButton::sizeHint() const {
    const QFontMetricsF labelMetrics(labelFont());
    const qreal iconSide = hasIcon() ? SymbolIcons::extent(iconFont()) : 0.0;
    // Example: an icon side of 16 and a label advance of 80 give 16 + 8 + 80 = 104.
    const qreal width = (hasIcon() ? iconSide + kSpacing : 0.0) + labelMetrics.horizontalAdvance(label());
    // The taller of label line and icon, plus 12 above and 12 below.
    const qreal height = std::max(labelMetrics.height(), iconSide) + 2 * kVerticalPadding;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QSize VaqPrimaryButton::minimumSizeHint() const {
    // Zero minimum width lets a layout squeeze the button; paintEvent then clips the centred row
    // evenly at both sides.
    return {0, sizeHint().height()};
}

void VaqPrimaryButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const bool dark = ThemeAppearance::isDarkFor(this);
    const Look look = currentLook();

    // The toolkit's plain-button feedback: dimmed while pressed or disabled.
    painter.setOpacity(paintOpacity());

    const QRectF bounds(rect());
    // Scales about the centre, so the 0.98 hover shrink keeps the body centred in its rect.
    painter.translate(bounds.center());
    painter.scale(look.scale, look.scale);
    painter.translate(-bounds.center());

    const LegibleFill& legible = legibleFill(dark);
    // The fill is the legibility-adjusted gradient, and its direction follows the layout
    // direction.
    painter.fillPath(continuousRoundedRect(bounds, kCornerRadius),
                     legible.fill().toLinearGradient(bounds, dark, layoutDirection()));

    const QFont icon = iconFont();
    const QFont text = labelFont();
    const QFontMetricsF metrics(text);
    const qreal iconSide = hasIcon() ? SymbolIcons::extent(icon) : 0.0;
    const qreal labelWidth = metrics.horizontalAdvance(label());
    // Measured exactly as in sizeHint, so the drawn row and the size hint agree.
    const qreal content = (hasIcon() ? iconSide + kSpacing : 0.0) + labelWidth;
    // Centred; when the button is narrower than its content the row is clipped at both sides alike.
    qreal x = bounds.center().x() - content / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QRectF iconBox, labelBox;
    if (hasIcon()) {
        iconBox = QRectF(x, bounds.center().y() - iconSide / 2, iconSide, iconSide);
        x += iconSide + kSpacing;
    }
    labelBox = QRectF(x, bounds.top(), labelWidth, bounds.height());
    if (rtl) {
        // Leading is on the right: mirror both boxes about the centre.
        const auto mirror = [&](QRectF r) {
            // New left = 2·cx − right. Example: with cx 100, a box spanning 40..56 moves to
            // 144..160.
            r.moveLeft(2 * bounds.center().x() - r.right());
            return r;
        };
        iconBox = mirror(iconBox);
        labelBox = mirror(labelBox);
    }
    // A picture takes precedence over a symbol name when both are set.
    if (!this->icon().isNull()) {
        this->icon().paint(&painter, iconBox.toAlignedRect());
    } else if (!symbol().isEmpty()) {
        SymbolIcons::paint(painter, iconBox, symbol(), legible.text(), icon);
    }
    painter.setFont(text);
    painter.setPen(legible.text());
    painter.drawText(labelBox, Qt::AlignCenter | Qt::TextSingleLine, label());
    // The ring is drawn last, in the scaled painter, so it follows the shrunken body.
    focus_ring::paint(painter, *this, bounds, kCornerRadius, true);
}

}  // namespace clicktrove
