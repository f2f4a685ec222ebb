/*
 * Draws check boxes, radio buttons, pop-up menus (combo boxes) and sliders in the design's own
 * look, and leaves every other element to the Fusion style it wraps. The widgets this is applied
 * to get one shared instance through apply() or applyToAll(). Those calls also turn on hover and
 * install Return-key activation on buttons. drawPrimitive() and drawComplexControl() hand each
 * control to a helper in the anonymous namespace, which reads light or dark from the widget. Each
 * helper draws between save() and restore(), with antialiasing on and half opacity when the
 * control is disabled. The combo box's arrow and edit rectangles from subControlRect() use the
 * same padding and arrow width that sizeFromContents() adds, so the text, chevrons and requested
 * size stay consistent.
 */
#include "ui/design/design_control_style.hpp"

#include "ui/design/design_font.hpp"
#include "ui/design/focus_ring.hpp"
#include "ui/design/return_key_activation.hpp"
#include "ui/design/rounded_shape.hpp"
#include "ui/design/theme_appearance.hpp"
#include "ui/design/theme_colors.hpp"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOption>

namespace clicktrove {

namespace {

// Stroke width of an empty box or ring; the outlines are inset by half of it (0.75) so the stroke
// stays inside the box.
constexpr qreal kOutline = 1.5;
// Width of the chevron column at a pop-up's trailing edge: taken from the edit field in
// subControlRect() and added to the width in sizeFromContents().
constexpr int kArrowWidth = 24;
constexpr int kFieldPaddingX = 10;
constexpr int kFieldPaddingY = 6;
// QLineEdit's own margin on each side of its text.
constexpr int kLineEditMargin = 2;
// Slider track thickness; the track's corner radius is half of it, so both ends are fully round.
constexpr int kTrackHeight = 4;
constexpr int kKnob = 16;
// The knob with room for its focus ring: the length the handle takes along the track.
constexpr int kHandleSpan = kKnob + 4;

bool darkFor(const QWidget* widget) {
    return ThemeAppearance::isDarkFor(widget);
}

// Always the Active group, so a control in a window without focus keeps the same accent rather
// than the inactive highlight.
QColor accentOf(const QStyleOption* option) {
    return option->palette.color(QPalette::Active, QPalette::Highlight);
}

// Both flags are needed: focus alone would also ring a control that was clicked.
bool keyboardFocus(const QStyleOption* option) {
    return (option->state & QStyle::State_HasFocus) && (option->state & QStyle::State_KeyboardFocusChange);
}

// The outline of an empty box or ring: the secondary text colour, which stands out from the card surface by more
// than 3 : 1 in both appearances; the accent under the pointer.
QColor emptyOutline(const QStyleOption* option, bool dark) {
    // Hover is ignored on a disabled control, which keeps its plain outline.
    if ((option->state & QStyle::State_MouseOver) && (option->state & QStyle::State_Enabled)) return accentOf(option);
    return ThemeColors::textSecondary(dark);
}

// Draws nothing unless the focus came from the keyboard; the colour is the accent made legible
// against this appearance.
void strokeFocusRing(QPainter* painter, const QStyleOption* option, const QPainterPath& path, bool dark) {
    if (!keyboardFocus(option)) return;
    QPen pen(focus_ring::legible(accentOf(option), dark), focus_ring::kWidth);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}

// Centred square of side in rect.
QRectF centredSquare(const QRectF& rect, qreal side) {
    // For example, rect (0, 0, 20, 10) with side 6 gives (7, 2, 6, 6).
    return {rect.center().x() - side / 2, rect.center().y() - side / 2, side, side};
}

void drawCheckBox(QPainter* painter, const QStyleOption* option, bool dark) {
    const QRectF outer = centredSquare(QRectF(option->rect), DesignControlStyle::kIndicatorSize);
    const QRectF box = centredSquare(outer, DesignControlStyle::kBoxSize);
    // The partially checked state counts as on, so it gets the filled box too, with a dash instead
    // of a tick.
    const bool on = option->state & (QStyle::State_On | QStyle::State_NoChange);
    const QPainterPath shape = continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4);
    if (on) {
        painter->fillPath(shape, accentOf(option));
        QPen tick(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(tick);
        painter->setBrush(Qt::NoBrush);
        if (option->state & QStyle::State_NoChange) {
            // The dash runs across the box's vertical centre, 3.5 points in from each side.
            painter->drawLine(QPointF(box.left() + 3.5, box.center().y()),
                              QPointF(box.right() - 3.5, box.center().y()));
        } else {
            QPainterPath check;
            // The tick's three points are fractions of the box, so the tick scales with kBoxSize.
            check.moveTo(box.left() + box.width() * 0.24, box.top() + box.height() * 0.53);
            check.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.71);
            check.lineTo(box.left() + box.width() * 0.77, box.top() + box.height() * 0.31);
            painter->drawPath(check);
        }
    } else {
        painter->fillPath(shape, ThemeColors::surface(dark));
        painter->setPen(QPen(emptyOutline(option, dark), kOutline));
        painter->setBrush(Qt::NoBrush);
        // Inset by half of kOutline so the stroke lies inside the box; the radius is 3.5 rather
        // than 4 to follow the smaller rectangle.
        painter->drawPath(continuousRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 3.5));
    }
    // The ring goes around the outer indicator square, inset by half its 2-point width so it stays
    // within the indicator.
    strokeFocusRing(painter, option, continuousRoundedRect(outer.adjusted(1, 1, -1, -1), 6), dark);
}

void drawRadioButton(QPainter* painter, const QStyleOption* option, bool dark) {
    const QRectF outer = centredSquare(QRectF(option->rect), DesignControlStyle::kIndicatorSize);
    const QRectF ring = centredSquare(outer, DesignControlStyle::kBoxSize).adjusted(0.75, 0.75, -0.75, -0.75);
    const bool on = option->state & QStyle::State_On;
    painter->setBrush(ThemeColors::surface(dark));
    // A selected ring keeps the accent even under the pointer; only an empty one switches to the
    // hover outline.
    painter->setPen(QPen(on ? accentOf(option) : emptyOutline(option, dark), kOutline));
    painter->drawEllipse(ring);
    if (on) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(accentOf(option));
        // The selected dot is 6 points across, centred in the ring.
        painter->drawEllipse(centredSquare(ring, 6));
    }
    QPainterPath focus;
    focus.addEllipse(outer.adjusted(1, 1, -1, -1));
    strokeFocusRing(painter, option, focus, dark);
}

// Two small chevrons, one up and one down, as a pop-up menu shows that it opens a list.
void drawUpDownChevrons(QPainter* painter, const QRectF& box, const QColor& colour) {
    // Each chevron is 7 wide and 3.5 tall, with 2.5 between them at the centre. With the centre at
    // (100, 50), the up chevron runs from (96.5, 48.75) up to (100, 45.25) and back down to
    // (103.5, 48.75).
    const qreal w = 7, h = 3.5, gap = 2.5;
    const QPointF c = box.center();
    QPen pen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    QPainterPath up;
    up.moveTo(c.x() - w / 2, c.y() - gap / 2);
    up.lineTo(c.x(), c.y() - gap / 2 - h);
    up.lineTo(c.x() + w / 2, c.y() - gap / 2);
    QPainterPath down;
    down.moveTo(c.x() - w / 2, c.y() + gap / 2);
    down.lineTo(c.x(), c.y() + gap / 2 + h);
    down.lineTo(c.x() + w / 2, c.y() + gap / 2);
    painter->drawPath(up);
    painter->drawPath(down);
}

void drawField(QPainter* painter, const QStyleOption* option, bool dark) {
    const QRectF bounds(option->rect);
    painter->fillPath(continuousRoundedRect(bounds, DesignControlStyle::kFieldRadius), ThemeColors::surface(dark));
    // Under the pointer the border becomes the secondary text colour at 60 % opacity; otherwise it
    // is the theme's border colour.
    const QColor border = (option->state & QStyle::State_MouseOver) && (option->state & QStyle::State_Enabled)
                              ? withOpacity(ThemeColors::textSecondary(dark), 0.6)
                              : ThemeColors::border(dark);
    QPen pen(border, 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(continuousRoundedRect(borderRect(bounds), DesignControlStyle::kFieldRadius));
    // The ring is inset 1 point and its radius reduced by 1, so it runs parallel to the field's
    // edge.
    strokeFocusRing(painter, option,
                    continuousRoundedRect(bounds.adjusted(1, 1, -1, -1), DesignControlStyle::kFieldRadius - 1), dark);
}

void drawSlider(QPainter* painter, const QStyleOptionSlider* slider, const QRect& handle, bool dark) {
    const bool horizontal = slider->orientation == Qt::Horizontal;
    const QRectF bounds(slider->rect);
    // From the knob's centre at one end to its centre at the other.
    const qreal inset = kHandleSpan / 2.0;
    QRectF track = horizontal ? QRectF(bounds.left() + inset, bounds.center().y() - kTrackHeight / 2.0,
                                       bounds.width() - 2 * inset, kTrackHeight)
                              : QRectF(bounds.center().x() - kTrackHeight / 2.0, bounds.top() + inset, kTrackHeight,
                                       bounds.height() - 2 * inset);
    const qreal radius = kTrackHeight / 2.0;
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, radius, radius);
    painter->fillPath(trackPath, ThemeColors::border(dark));
    // The handle rect comes from subControlRect(), which Fusion computes using PM_SliderLength
    // below.
    const QPointF knobCentre = QRectF(handle).center();
    QRectF filled = track;
    if (horizontal) {
        const bool rtl = slider->direction == Qt::RightToLeft;
        // The filled part runs from the minimum end to the knob. A horizontal slider's minimum is
        // on the left unless exactly one of right-to-left and upsideDown flips it, hence the
        // inequality.
        if (rtl != slider->upsideDown) {
            filled.setLeft(knobCentre.x());
        } else {
            filled.setRight(knobCentre.x());
        }
    } else {
        // A vertical slider has its minimum at the bottom unless upsideDown, so normally the fill
        // runs from the knob down.
        if (slider->upsideDown) {
            filled.setBottom(knobCentre.y());
        } else {
            filled.setTop(knobCentre.y());
        }
    }
    QPainterPath filledPath;
    filledPath.addRoundedRect(filled, radius, radius);
    painter->fillPath(filledPath, accentOf(slider));

    const QRectF knob = centredSquare(QRectF(handle), kKnob).adjusted(0.5, 0.5, -0.5, -0.5);
    // A faint dark border, stronger in the dark appearance, so the white knob stands out from the
    // track.
    painter->setPen(QPen(QColor(0, 0, 0, dark ? 90 : 50), 1.0));
    painter->setBrush(Qt::white);
    painter->drawEllipse(knob);
    QPainterPath focus;
    // The ring grows 2 points beyond the knob; the 4 extra points in kHandleSpan leave room for it
    // along the track.
    focus.addEllipse(knob.adjusted(-2, -2, 2, 2));
    strokeFocusRing(painter, slider, focus, dark);
}

// A date-time edit with a calendar pop-up paints itself as a pop-up menu's field and lays out its text there.
bool drawsAsField(const QWidget* widget) {
    // qobject_cast of a null widget gives null, so this is false for a null widget.
    const auto* edit = qobject_cast<const QDateTimeEdit*>(widget);
    return edit != nullptr && edit->calendarPopup();
}

bool isDesignControl(const QWidget* widget) {
    // The same classes decide which widgets applyToAll() styles and whose dotted focus rectangle
    // is suppressed. Date-time edits count as QAbstractSpinBox.
    return qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QSlider*>(widget);
}

}  // namespace

// QProxyStyle takes ownership of the Fusion base, and anything not overridden here falls through
// to it.
DesignControlStyle::DesignControlStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
    setObjectName(QStringLiteral("DesignControlStyle"));
}

DesignControlStyle& DesignControlStyle::instance() {
    // A child of the application object, which outlives every widget that draws with it.
    static DesignControlStyle* const style = [] {
        auto* s = new DesignControlStyle();
        // Created on first use; if no application object exists yet, the style is left without a
        // parent.
        if (qApp != nullptr) s->setParent(qApp);
        return s;
    }();
    return *style;
}

void DesignControlStyle::apply(QWidget* control) {
    // A control that already has this style is skipped, so ReturnKeyActivation is never installed
    // twice on it.
    if (control == nullptr || isApplied(control)) return;
    control->setStyle(&instance());
    // Without WA_Hover, State_MouseOver is never set, and the hover outlines in emptyOutline() and
    // drawField() would not appear.
    control->setAttribute(Qt::WA_Hover);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) ReturnKeyActivation::install(button);
}

void DesignControlStyle::applyToAll(QWidget* container) {
    if (container == nullptr) return;
    // The container itself is checked first, then every descendant, since findChildren() searches
    // recursively.
    if (isDesignControl(container)) apply(container);
    for (QWidget* child : container->findChildren<QWidget*>()) {
        if (isDesignControl(child)) apply(child);
    }
}

bool DesignControlStyle::isApplied(const QWidget* control) {
    // Compares by pointer; calling instance() here creates the style if it does not yet exist.
    return control != nullptr && control->style() == &instance();
}

void DesignControlStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const {
    const bool dark = darkFor(widget);
    switch (element) {
        case PE_IndicatorCheckBox:
        case PE_IndicatorRadioButton:
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            // A disabled indicator is drawn at half opacity rather than in separate disabled
            // colours.
            if (!(option->state & State_Enabled)) painter->setOpacity(0.5);
            if (element == PE_IndicatorCheckBox) {
                drawCheckBox(painter, option, dark);
            } else {
                drawRadioButton(painter, option, dark);
            }
            painter->restore();
            return;
        case PE_FrameFocusRect:
            // The indicators, fields and knobs draw their own ring; a dotted box around the label would be a second.
            if (isDesignControl(widget)) return;
            break;
        default:
            break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void DesignControlStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const {
    if (element == CE_ComboBoxLabel) {
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            // A copy of the option, so only this label's text colours change and the caller's
            // option is left as it was.
            QStyleOptionComboBox copy(*combo);
            const QColor text = ThemeColors::textPrimary(darkFor(widget));
            copy.palette.setColor(QPalette::ButtonText, text);
            copy.palette.setColor(QPalette::Text, text);
            QProxyStyle::drawControl(element, &copy, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void DesignControlStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                            QPainter* painter, const QWidget* widget) const {
    const bool dark = darkFor(widget);
    if (control == CC_ComboBox) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (!(option->state & State_Enabled)) painter->setOpacity(0.5);
        // Only the field and chevrons are drawn here; the current item's text is drawn through
        // CE_ComboBoxLabel.
        drawField(painter, option, dark);
        const QRect arrow = subControlRect(CC_ComboBox, option, SC_ComboBoxArrow, widget);
        // The chevrons sit in the same arrow rect that subControlRect() gives, so they mirror with
        // it in right-to-left layouts.
        drawUpDownChevrons(painter, QRectF(arrow), ThemeColors::textSecondary(dark));
        painter->restore();
        return;
    }
    if (control == CC_Slider) {
        // If the option is not a slider option, the control falls through to Fusion.
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            if (!(option->state & State_Enabled)) painter->setOpacity(0.5);
            drawSlider(painter, slider, subControlRect(CC_Slider, option, SC_SliderHandle, widget), dark);
            painter->restore();
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

int DesignControlStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            return kIndicatorSize;
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing:
            return 4;  // with the 3 points the indicator keeps around its box: 7 to the label
        case PM_SliderLength:
        case PM_SliderControlThickness:
        case PM_SliderThickness:
            // All three slider metrics use the handle span, so the groove's thickness and the
            // handle's length leave room for the knob's focus ring.
            return kHandleSpan;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize DesignControlStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                           const QWidget* widget) const {
    if (type == CT_ComboBox) {
        // Without an option, the height given is used as the text height. For example, size 80×16
        // with text height 18 gives 80 + 10 + 24 = 114 wide and 18 + 12 = 30 tall.
        const int textHeight = option != nullptr ? option->fontMetrics.height() : size.height();
        return {size.width() + kFieldPaddingX + kArrowWidth, std::max(size.height(), textHeight) + 2 * kFieldPaddingY};
    }
    if (type == CT_SpinBox && drawsAsField(widget)) {
        // A date picker with a calendar asks for its size as a spin box but is laid out as the pop-up field here
        // (padding and chevron, see SC_ComboBoxEditField): sized for spin buttons, its text lost its last digits.
        // The line edit inside keeps two points a side of its own.
        const QSize spinBox = QProxyStyle::sizeFromContents(type, option, size, widget);
        // Keeps the spin box's height and adds only width. For example, a content width of 90
        // gives 90 + 10 + 24 + 4 = 128.
        return {size.width() + kFieldPaddingX + kArrowWidth + 2 * kLineEditMargin, spinBox.height()};
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

QRect DesignControlStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                         SubControl subControl, const QWidget* widget) const {
    if (control == CC_ComboBox) {
        const QRect r = option->rect;
        QRect result;
        switch (subControl) {
            case SC_ComboBoxFrame:
                result = r;
                break;
            case SC_ComboBoxArrow:
                // right() + 1 is the exclusive right edge: a rect at x 0 and 120 wide puts the
                // arrow at x 96, 24 wide.
                result = QRect(r.right() + 1 - kArrowWidth, r.top(), kArrowWidth, r.height());
                break;
            case SC_ComboBoxEditField:
                // The field starts after the left padding and ends where the arrow begins, 2
                // points in from top and bottom. With the 120-wide rect, that is x 10, 86 wide,
                // ending at 95.
                result = QRect(r.left() + kFieldPaddingX, r.top() + 2, r.width() - kFieldPaddingX - kArrowWidth,
                               r.height() - 4);
                break;
            case SC_ComboBoxListBoxPopup:
                // The pop-up list uses the whole rect and skips mirroring, since it spans the full
                // width either way.
                return r;
            default:
                return QProxyStyle::subControlRect(control, option, subControl, widget);
        }
        // visualRect() mirrors the rect for right-to-left, which moves the arrow to the left edge
        // and the field after it.
        return visualRect(option->direction, r, result);
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

}  // namespace clicktrove
