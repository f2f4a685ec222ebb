/*
 * Draws a selectable option as a radio-style ring and dot followed by its label, all painted by
 * the button itself. The ring comes from DesignControlStyle's radio indicator, tinted with the
 * accent while selected, and the label is medium weight when selected and normal weight otherwise.
 * setSelected and setAccent ignore unchanged values and otherwise request a repaint. A theme
 * change also repaints, since every colour is looked up while painting.
 */
#include "ui/dashboard/position_option_button.hpp"

#include "services/accent_colors.hpp"
#include "ui/design/design_control_style.hpp"
#include "ui/design/design_font.hpp"
#include "ui/design/focus_ring.hpp"
#include "ui/design/return_key_activation.hpp"
#include "ui/design/theme_appearance.hpp"
#include "ui/design/theme_colors.hpp"

#include <QPainter>
#include <QStyleOptionButton>
#include <cmath>

namespace clicktrove {

namespace {

constexpr int kSpacing = 6;

QFont optionFont(bool selected) {
    return designFont(12, selected ? QFont::Medium : QFont::Normal);
}

}  // namespace

PositionOptionButton::PositionOptionButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setObjectName(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    ReturnKeyActivation::install(this);
    connect(&ThemeAppearance::instance(), &ThemeAppearance::changed, this, qOverload<>(&QWidget::update));
}

void PositionOptionButton::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    updateGeometry();
    update();
}

void PositionOptionButton::setAccent(AccentThemeColor accent) {
    if (accent == accent_) return;
    accent_ = accent;
    update();
}

QSize PositionOptionButton::sizeHint() const {
    // Measured in the selected, heavier font whatever the state, so the hint fits either weight
    // and the button's width does not change when it is selected.
    const QFont f = optionFont(true);
    const int box = DesignControlStyle::kBoxSize;
    return {box + kSpacing + QFontMetrics(f).horizontalAdvance(text()) + 2 + 2 * kRingRoom,
            std::max(box, QFontMetrics(f).height()) + 2 * kRingRoom};
}

void PositionOptionButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // While pressed, the whole button draws at 75 % opacity and the indicator gets the sunken
    // state.
    if (isDown()) p.setOpacity(0.75);
    const QFont f = optionFont(selected_);
    // The same ring and dot as the radio buttons of the cards, in the accent while selected.
    const int side = DesignControlStyle::kIndicatorSize;
    // Placed at kRingRoom less the indicator's own ring room, and centred vertically: a height of
    // 30 and a side of 20 give y = 5.
    const QRect box(kRingRoom - DesignControlStyle::kIndicatorRingRoom, (height() - side) / 2, side, side);
    QStyleOptionButton indicator;
    indicator.initFrom(this);
    indicator.rect = box;
    indicator.state = QStyle::State_Enabled | (selected_ ? QStyle::State_On : QStyle::State_Off);
    if (isDown()) indicator.state |= QStyle::State_Sunken;
    indicator.palette.setColor(QPalette::Highlight, accentColor(accent_, ThemeAppearance::isDarkFor(this)));
    DesignControlStyle::instance().drawPrimitive(QStyle::PE_IndicatorRadioButton, &indicator, &p, this);
    p.setFont(f);
    p.setPen(selected_ ? ThemeColors::textPrimary() : ThemeColors::textSecondary());
    const qreal textLeft = kRingRoom + DesignControlStyle::kBoxSize + kSpacing;
    p.drawText(QRectF(textLeft, 0, width() - textLeft - kRingRoom, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    focus_ring::paint(p, *this, QRectF(rect()), 5);
}

}  // namespace clicktrove
