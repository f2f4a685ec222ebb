/*
 * Switches a stacked widget between a screen's empty-state view and a LazyRowColumn of rows.
 * Showing the empty state clears the column first, so no row widgets stay alive behind it.
 */
#include "ui/widgets/list_or_empty_state.hpp"

namespace clicktrove {

ListOrEmptyState::ListOrEmptyState(QWidget* emptyState, QWidget* parent)
    : QStackedWidget(parent), emptyState_(emptyState) {
    addWidget(emptyState_);
    column_ = new LazyRowColumn;
    addWidget(column_);
}

void ListOrEmptyState::showEmptyState() {
    column_->clear();
    setCurrentWidget(emptyState_);
}

void ListOrEmptyState::showRows(std::vector<LazyRowColumn::Row> rows, LazyRowColumn::Provide provide) {
    setCurrentWidget(column_);
    column_->setRows(std::move(rows), std::move(provide));
}

bool ListOrEmptyState::isShowingEmptyState() const {
    return currentWidget() == emptyState_;
}

}  // namespace clicktrove
