#pragma once

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QHash>
#include <QList>

#include <functional>
#include <vector>

namespace clicktrove {

// A scrolling column of rows, top down at their natural heights, that holds widgets only for the rows in view
// and one beyond each end (so that Tab and Backtab reach the next row, which then scrolls in). However long the
// list, opening, scrolling or changing it costs what the rows on screen cost. Rows of one kind are taken to share
// one height until their widget, once made, says otherwise. A row keeps its widget across a change of the list
// while its key stays in view; the caller decides whether that widget still shows it.
class LazyRowColumn final : public QAbstractScrollArea {
    Q_OBJECT
public:
    struct Row {
        QByteArray key;
        int kind = 0;
    };
    // The widget for the row at index: kept, the one the row's key had (nullptr when it had none), or a new one.
    using Provide = std::function<QWidget*(int index, QWidget* kept)>;

    explicit LazyRowColumn(QWidget* parent = nullptr);
    ~LazyRowColumn() override;

    // Shows these rows instead of those shown; widgets come from provide as rows come into view.
    void setRows(std::vector<Row> rows, Provide provide);
    // Drops every row and widget.
    void clear();
    // Drops the widgets made, so that each row in view gets a new one (after a change of look they all share).
    void remake();

    std::size_t rowCount() const { return rows_.size(); }
    // The parent of the row widgets.
    QWidget* column() const { return column_; }
    // The row widgets made, in row order.
    QList<QWidget*> madeWidgets() const;
    // Scrolls as little as needed to show the whole row.
    void scrollToRow(std::size_t index);

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int heightOf(std::size_t index) const;
    void placeRows();
    void computeTops();
    void orderFocus();
    void drop(QWidget* widget);
    void followFocus(QWidget* now);

    std::vector<Row> rows_;
    Provide provide_;
    // Heights known from a widget made: per kind, and per row where one differs from its kind.
    QHash<int, int> kindHeights_;
    QHash<QByteArray, int> rowHeights_;
    // Top of each row, and the whole column's height, in content coordinates.
    std::vector<int> tops_;
    int contentHeight_ = 0;
    QHash<QByteArray, QWidget*> made_;
    std::vector<std::pair<std::size_t, QWidget*>> shown_;
    QWidget* column_ = nullptr;
    bool placing_ = false;
};

}  // namespace clicktrove
