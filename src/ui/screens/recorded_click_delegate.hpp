#pragma once

#include <QColor>
#include <QFont>
#include <QStyledItemDelegate>
#include <functional>

namespace clicktrove {

// Draws one recorded click as a row of an inset list on the screen's backdrop: a pointer symbol in the accent
// colour, the click type over its coordinates, and the delay at the trailing edge, in the palette's text colours
// and the design's type sizes. Rows alternate between the surface and the raised surface.
class RecordedClickDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // accent is asked at every drawing, so a changed accent shows at the next repaint.
    explicit RecordedClickDelegate(std::function<QColor()> accent, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The click type's font, and the font of the coordinate line and the delay.
    static QFont typeLineFont();
    static QFont captionLineFont();

private:
    std::function<QColor()> accent_;
};

}  // namespace clicktrove
