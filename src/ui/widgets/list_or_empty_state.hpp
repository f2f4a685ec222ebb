#pragma once

#include <QList>
#include <QStackedWidget>

class QVBoxLayout;

namespace clicktrove {

// The body of a screen that lists things: the rows in a scrolling column, or, while there are none, the
// screen's own empty-state view in all the space. Rows are handed over whole at each change of the list.
class ListOrEmptyState final : public QStackedWidget {
    Q_OBJECT
public:
    // Takes the empty-state view as its child.
    explicit ListOrEmptyState(QWidget* emptyState, QWidget* parent = nullptr);

    // Drops the rows shown and shows the empty state.
    void showEmptyState();
    // Drops the rows shown and shows these instead, top down, at their natural heights.
    void showRows(const QList<QWidget*>& rows);

    bool isShowingEmptyState() const;
    // The column the rows sit in.
    QWidget* list() const { return list_; }
    // The rows of type Row, in the order shown.
    template <class Row>
    QList<Row*> rows() const {
        QList<Row*> out;
        for (QWidget* widget : shownWidgets()) {
            if (auto* row = qobject_cast<Row*>(widget)) out.push_back(row);
        }
        return out;
    }

private:
    void dropRows();
    QList<QWidget*> shownWidgets() const;

    QWidget* emptyState_ = nullptr;
    QWidget* list_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
};

}  // namespace clicktrove
