#pragma once

#include "ui/widgets/lazy_row_column.hpp"

#include <QList>
#include <QStackedWidget>

namespace clicktrove {

// The body of a screen that lists things: the rows in a scrolling column, or, while there are none, the
// screen's own empty-state view in all the space. Only the rows in view have widgets (see LazyRowColumn).
class ListOrEmptyState final : public QStackedWidget {
    Q_OBJECT
public:
    // Takes the empty-state view as its child.
    explicit ListOrEmptyState(QWidget* emptyState, QWidget* parent = nullptr);

    // Drops the rows shown and shows the empty state.
    void showEmptyState();
    // Shows these rows instead of those shown, top down, at their natural heights.
    void showRows(std::vector<LazyRowColumn::Row> rows, LazyRowColumn::Provide provide);

    bool isShowingEmptyState() const;
    // The scrolling column, and the widget the rows' widgets sit in.
    LazyRowColumn* column() const { return column_; }
    QWidget* list() const { return column_->column(); }
    // The widgets of type Row made for the rows in view (and one beyond each end), in the order shown.
    template <class Row>
    QList<Row*> rows() const {
        QList<Row*> out;
        for (QWidget* widget : column_->madeWidgets()) {
            if (auto* row = qobject_cast<Row*>(widget)) out.push_back(row);
        }
        return out;
    }

private:
    QWidget* emptyState_ = nullptr;
    LazyRowColumn* column_ = nullptr;
};

}  // namespace clicktrove
