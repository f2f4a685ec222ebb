#pragma once

#include "services/accent_theme_color.hpp"

#include <QPixmap>
#include <QStyledItemDelegate>
#include <array>
#include <functional>
#include <optional>

namespace clicktrove {

// Draws one finished run of the History screen as its card: the shadow, the surface with its border, the accent
// bar, the number, the clicks, duration and average speed chips, and the click type over the date. Rows stand
// 10 points apart with 16 around the list, as a column of cards would. A card's shadow reaches into its
// neighbours' rows; each row draws the parts of its neighbours' shadows that fall in it, so a row repainted on
// its own (a scroll step that shows a sliver of it) looks the same as the whole list painted at once.
class HistoryRecordDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // accent is asked at every drawing, so a changed accent shows at the next repaint.
    explicit HistoryRecordDelegate(std::function<AccentThemeColor()> accent, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The card of a row inside the row's rectangle.
    QRect cardRect(const QRect& rowRect, const QModelIndex& index) const;

private:
    struct Metrics {
        int numberHeight = 0;
        int valueHeight = 0;
        int captionHeight = 0;
        int typeHeight = 0;
        int dateHeight = 0;
        QSize icon;
        int cardHeight = 0;
    };
    const Metrics& metrics() const;
    void paintCard(QPainter& painter, const QRect& card, const QModelIndex& index, bool dark,
                   Qt::LayoutDirection direction) const;
    void paintShadow(QPainter& painter, const QRect& card) const;

    std::function<AccentThemeColor()> accent_;
    mutable std::optional<Metrics> metrics_;
    mutable std::array<QPixmap, 3> icons_;
};

}  // namespace clicktrove
