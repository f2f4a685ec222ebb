/*
 * Paints each recorded click as a rounded card inset from both sides, alternating two surface
 * colours, with a cursor icon at the leading edge, the delay text at the trailing edge, and two
 * lines between them: the display text over the coordinates. sizeHint derives the row height from
 * the same padding constants and fonts that paint uses, so both must change together. Theme
 * colours are read on every paint, and the icon colour comes from the accent callback. Positions
 * are worked out left to right and mirrored for right-to-left rows.
 */
#include "ui/screens/recorded_click_delegate.hpp"

#include "ui/design/design_font.hpp"
#include "ui/design/rounded_shape.hpp"
#include "ui/design/symbol_icons.hpp"
#include "ui/design/theme_colors.hpp"
#include "ui/screens/recorded_clicks_model.hpp"
#include "ui/screens/view_style.hpp"

#include <QPainter>
#include <QStyle>

namespace clicktrove {

namespace {

// kPadY separates the card from the item's edges; kRowPadY pads inside the card; both count twice
// in the height.
constexpr int kPadY = 2;
constexpr int kSpacing = 8;
constexpr int kInsetX = 16;  // the inset list's margin at both sides
constexpr int kPadX = 12;
constexpr int kRowPadY = 8;
constexpr int kLineSpacing = 2;
constexpr qreal kCorner = 8;

QFont typeFont() {
    return designFont(13, QFont::DemiBold);
}
// The coordinate line and the delay: the captions the other screens' rows use.
QFont captionFont() {
    return designFont(11);
}
QFont iconFont() {
    return designFont(13);
}

}  // namespace

RecordedClickDelegate::RecordedClickDelegate(std::function<QColor()> accent, QObject* parent)
    : QStyledItemDelegate(parent), accent_(std::move(accent)) {}

// Give access to the same fonts paint uses for the two lines.
QFont RecordedClickDelegate::typeLineFont() {
    return typeFont();
}

QFont RecordedClickDelegate::captionLineFont() {
    return captionFont();
}

QSize RecordedClickDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    const QFontMetrics type(typeFont());
    const QFontMetrics caption(captionFont());
    return {200, 2 * (kPadY + kRowPadY) + type.height() + kLineSpacing + caption.height()};
}

void RecordedClickDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const bool dark = view_style::isDark();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);

    // An inset list: rows inside the screen's margins, every other one on the raised surface.
    const QRect row = option.rect.adjusted(kInsetX, kPadY, -kInsetX, -kPadY);
    painter->fillPath(continuousRoundedRect(QRectF(row), kCorner),
                      index.row() % 2 == 0 ? ThemeColors::surface(dark) : ThemeColors::surfaceRaised(dark));

    const Qt::LayoutDirection direction = option.direction;
    const QRect box = row.adjusted(kPadX, kRowPadY, -kPadX, -kRowPadY);
    // Mirrors a rect within box when the row's direction is right to left.
    const auto place = [&](const QRect& r) { return QStyle::visualRect(direction, box, r); };
    const QColor primary = ThemeColors::textPrimary(dark);
    const QColor secondary = ThemeColors::textSecondary(dark);

    const QFont icon = iconFont();
    const int extent = qRound(SymbolIcons::extent(icon));
    // A square icon, centred vertically in the box.
    const QRect iconBox = place(QRect(box.left(), box.center().y() - extent / 2, extent, extent));
    SymbolIcons::paint(*painter, QRectF(iconBox), QStringLiteral("cursorarrow"), accent_(), icon);

    const QFont caption = captionFont();
    const QString delay = index.data(RecordedClicksModel::DelayRole).toString();
    const int delayWidth = QFontMetrics(caption).horizontalAdvance(delay);
    painter->setFont(caption);
    painter->setPen(secondary);
    // The rect ends exactly at box.right(), since a QRect's right is its left plus width minus
    // one.
    painter->drawText(place(QRect(box.right() - delayWidth + 1, box.top(), delayWidth, box.height())),
                      Qt::AlignVCenter | Qt::AlignHCenter, delay);

    const int textLeft = box.left() + extent + kSpacing;
    // The text fills the space from the icon plus spacing up to the delay minus spacing: with box
    // left 28, right 371, an icon extent of 16 and a delay 40 wide, textLeft is 52 and the width
    // 372 − 40 − 8 − 52 = 272.
    const int textWidth = box.right() + 1 - delayWidth - kSpacing - textLeft;
    const QFont type = typeFont();
    const int typeHeight = QFontMetrics(type).height();
    const int captionHeight = QFontMetrics(caption).height();
    // Centres the two lines together as one block in the box.
    const int top = box.center().y() - (typeHeight + kLineSpacing + captionHeight) / 2;
    const Qt::Alignment leading = Qt::AlignLeading | Qt::AlignVCenter;
    painter->setFont(type);
    painter->setPen(primary);
    painter->drawText(place(QRect(textLeft, top, textWidth, typeHeight)), leading,
                      index.data(Qt::DisplayRole).toString());
    painter->setFont(caption);
    painter->setPen(secondary);
    painter->drawText(place(QRect(textLeft, top + typeHeight + kLineSpacing, textWidth, captionHeight)), leading,
                      index.data(RecordedClicksModel::CoordinatesRole).toString());
    painter->restore();
}

}  // namespace clicktrove
