#include "ui/screens/history_record_delegate.hpp"

#include "ui/design/adaptive_color.hpp"
#include "ui/design/design_font.hpp"
#include "ui/design/drop_shadow.hpp"
#include "ui/design/rounded_shape.hpp"
#include "ui/design/shadow_pixmap_cache.hpp"
#include "ui/design/theme_colors.hpp"
#include "ui/design/theme_gradient.hpp"
#include "ui/screens/history_records_model.hpp"
#include "ui/screens/view_style.hpp"

#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace clicktrove {

namespace {

constexpr qreal kCorner = 14;
constexpr int kListPadding = 16;
constexpr int kRowSpacing = 10;
constexpr int kPadX = 14;
constexpr int kPadY = 12;
constexpr int kSpacing = 14;
constexpr int kBarWidth = 4;
constexpr int kNumberWidth = 28;
constexpr int kChipSpacing = 8;
constexpr int kChipPadX = 10;
constexpr int kChipPadY = 6;
constexpr int kChipIconSpacing = 5;
constexpr int kTypePadX = 7;
constexpr int kTypePadY = 3;
constexpr int kTrailingSpacing = 2;

QFont numberFont() {
    return designFont(11, QFont::Bold, FontDesign::monospaced);
}
QFont valueFont() {
    return designFont(12, QFont::Bold, FontDesign::rounded);
}
QFont captionFont() {
    return designFont(9);
}
QFont typeFont() {
    return designFont(11, QFont::DemiBold);
}
QFont dateFont() {
    return designFont(10);
}

// A label's natural size for one line of plain text: its bounding box, which takes in the font's leading where
// QFontMetrics::height() does not.
QSize textSize(const QFont& font, const QString& text) {
    return QFontMetrics(font).boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, text).size();
}

int lineHeight(const QFont& font) {
    return textSize(font, QStringLiteral("0")).height();
}

const DropShadow& cardShadow() {
    static const DropShadow shadow{QColor::fromRgbF(0, 0, 0, 0.2f), 6, QPointF(0, 2), kCorner,
                                   DropShadow::Shape::roundedRect};
    return shadow;
}

struct Chip {
    const char* symbol;
    QColor colour;
    int role;
    const char* caption;
};

const std::array<Chip, 3>& chips() {
    static const std::array<Chip, 3> list{{
        {"cursorarrow.click.2", ThemeColors::purple(), HistoryRecordsModel::ClicksRole, "clicks"},
        {"timer", ThemeColors::cyan(), HistoryRecordsModel::DurationRole, "duration"},
        {"bolt.fill", ThemeColors::green(), HistoryRecordsModel::SpeedRole, "avg speed"},
    }};
    return list;
}

}  // namespace

HistoryRecordDelegate::HistoryRecordDelegate(std::function<AccentThemeColor()> accent, QObject* parent)
    : QStyledItemDelegate(parent), accent_(std::move(accent)) {}

const HistoryRecordDelegate::Metrics& HistoryRecordDelegate::metrics() const {
    if (metrics_) return *metrics_;
    Metrics m;
    m.numberHeight = lineHeight(numberFont());
    m.valueHeight = lineHeight(valueFont());
    m.captionHeight = lineHeight(captionFont());
    m.typeHeight = lineHeight(typeFont()) + 2 * kTypePadY;
    m.dateHeight = lineHeight(dateFont());
    for (std::size_t i = 0; i < chips().size(); ++i) {
        icons_[i] = view_style::symbol(QString::fromLatin1(chips()[i].symbol), chips()[i].colour, 10, QFont::DemiBold);
    }
    m.icon = icons_[0].deviceIndependentSize().toSize();
    const int chip = 2 * kChipPadY + std::max(m.icon.height(), m.valueHeight + m.captionHeight);
    const int trailing = m.typeHeight + kTrailingSpacing + m.dateHeight;
    m.cardHeight = 2 * kPadY + std::max({m.numberHeight, chip, trailing});
    metrics_ = m;
    return *metrics_;
}

QSize HistoryRecordDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const int rows = index.model() ? index.model()->rowCount(index.parent()) : 1;
    const int above = index.row() == 0 ? kListPadding : kRowSpacing / 2;
    const int below = index.row() == rows - 1 ? kListPadding : kRowSpacing - kRowSpacing / 2;
    return {2 * kListPadding, above + metrics().cardHeight + below};
}

QRect HistoryRecordDelegate::cardRect(const QRect& rowRect, const QModelIndex& index) const {
    const int above = index.row() == 0 ? kListPadding : kRowSpacing / 2;
    return QRect(rowRect.left() + kListPadding, rowRect.top() + above, rowRect.width() - 2 * kListPadding,
                 metrics().cardHeight);
}

void HistoryRecordDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const bool dark = view_style::isDark();
    const QRect card = cardRect(option.rect, index);
    const int rows = index.model()->rowCount(index.parent());
    painter->save();
    painter->setClipRect(option.rect, Qt::IntersectClip);
    // The neighbours' shadows that reach into this row first, then this card's over them, as a column of cards
    // lays them.
    if (index.row() > 0) {
        paintShadow(*painter, QRect(card.left(), option.rect.top() - kRowSpacing / 2 - card.height(), card.width(),
                                    card.height()));
    }
    if (index.row() < rows - 1) {
        paintShadow(*painter,
                    QRect(card.left(), option.rect.bottom() + 1 + kRowSpacing / 2, card.width(), card.height()));
    }
    paintShadow(*painter, card);
    paintCard(*painter, card, index, dark, option.direction);
    painter->restore();
}

void HistoryRecordDelegate::paintShadow(QPainter& painter, const QRect& card) const {
    ShadowPixmapCache::paint(painter, card, cardShadow());
}

void HistoryRecordDelegate::paintCard(QPainter& painter, const QRect& card, const QModelIndex& index, bool dark,
                                      Qt::LayoutDirection direction) const {
    const Metrics& m = metrics();
    // Laid out from the leading edge as if left to right, then mirrored inside the card for a right-to-left
    // layout, as the row's box layouts would place it.
    const auto place = [&](const QRect& r) { return QStyle::visualRect(direction, card, r); };
    // Texts keep to the side their own script starts from, as labels do, whichever way the card runs.
    const auto aligned = [](const QString& text) {
        return (text.isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    };
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = card;
    painter.fillPath(continuousRoundedRect(box, kCorner), ThemeColors::surface(dark));
    painter.setPen(QPen(ThemeColors::border(dark), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRect(borderRect(box), kCorner));

    const QRect content = card.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    const int top = content.top();
    const int height = content.height();
    int x = content.left();

    const QRectF bar = place(QRect(x, top, kBarWidth, height));
    painter.fillPath(continuousRoundedRect(bar, 3),
                     ThemeGradient::accent(accent_()).toLinearGradient(bar, dark, direction));
    x += kBarWidth + kSpacing;

    const QColor primary = ThemeColors::textPrimary(dark);
    const QColor secondary = ThemeColors::textSecondary(dark);
    painter.setFont(numberFont());
    painter.setPen(secondary);
    painter.drawText(place(QRect(x, top, kNumberWidth, height)), Qt::AlignCenter,
                     index.data(HistoryRecordsModel::NumberRole).toString());
    x += kNumberWidth + kSpacing;

    // The chips are the tallest part of a card: value and caption fill them at their own heights.
    const int chipInner = height - 2 * kChipPadY;
    const int valueHeight = m.valueHeight;
    const int captionHeight = chipInner - valueHeight;
    for (std::size_t i = 0; i < chips().size(); ++i) {
        const Chip& chip = chips()[i];
        const QString value = index.data(chip.role).toString();
        const QString caption = QString::fromLatin1(chip.caption);
        const int textWidth = std::max(textSize(valueFont(), value).width(), textSize(captionFont(), caption).width());
        const int width = 2 * kChipPadX + m.icon.width() + kChipIconSpacing + textWidth;
        painter.fillPath(continuousRoundedRect(place(QRect(x, top, width, height)), 8), withOpacity(chip.colour, 0.08));
        const int innerTop = top + kChipPadY;
        painter.drawPixmap(
            place(QRect(QPoint(x + kChipPadX, innerTop + (chipInner - m.icon.height()) / 2), m.icon)).topLeft(),
            icons_[i]);
        const int textLeft = x + kChipPadX + m.icon.width() + kChipIconSpacing;
        painter.setFont(valueFont());
        painter.setPen(primary);
        painter.drawText(place(QRect(textLeft, innerTop, textWidth, valueHeight)), aligned(value), value);
        painter.setFont(captionFont());
        painter.setPen(secondary);
        painter.drawText(place(QRect(textLeft, innerTop + valueHeight, textWidth, captionHeight)), aligned(caption),
                         caption);
        x += width + kChipSpacing;
    }

    const int right = content.right() + 1;
    // The badge keeps its height; the date takes the rest of the column and sits in its middle.
    const int typeHeight = m.typeHeight;
    const int dateHeight = height - typeHeight - kTrailingSpacing;
    const QString type = index.data(HistoryRecordsModel::ClickTypeRole).toString();
    // As a label with a styled box lays it out: the padding counted once more in its width, and the text a label's
    // indent (half an x) further in from the side its text starts from.
    const int indent = QFontMetrics(typeFont()).horizontalAdvance(QLatin1Char('x')) / 2;
    const int typeWidth = textSize(typeFont(), type).width() + 3 * kTypePadX;
    const QColor purple = ThemeColors::purple();
    const QRect badge(right - typeWidth, top, typeWidth, typeHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(purple, 0.15));
    painter.drawRoundedRect(QRectF(place(badge)), 6, 6);
    painter.setFont(typeFont());
    painter.setPen(purple);
    const QRect typeBox = place(badge).adjusted(kTypePadX, kTypePadY, -kTypePadX, -kTypePadY);
    painter.drawText(type.isRightToLeft() ? typeBox.adjusted(0, 0, -indent, 0) : typeBox.adjusted(indent, 0, 0, 0),
                     aligned(type), type);
    const QString date = index.data(HistoryRecordsModel::DateRole).toString();
    const int dateWidth = textSize(dateFont(), date).width();
    painter.setFont(dateFont());
    painter.setPen(secondary);
    painter.drawText(place(QRect(right - dateWidth, top + typeHeight + kTrailingSpacing, dateWidth, dateHeight)),
                     aligned(date), date);
}

}  // namespace clicktrove
