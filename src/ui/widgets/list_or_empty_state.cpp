#include "ui/widgets/list_or_empty_state.hpp"

#include "ui/design/focus_in_sight.hpp"

#include <QLayoutItem>
#include <QScrollArea>
#include <QVBoxLayout>

namespace clicktrove {

ListOrEmptyState::ListOrEmptyState(QWidget* emptyState, QWidget* parent)
    : QStackedWidget(parent), emptyState_(emptyState) {
    addWidget(emptyState_);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    // No Tab stop: a scroll area draws no focus of its own, and Tab to a control inside scrolls it into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    FocusInSight::install(scroll);
    list_ = new QWidget;
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(16, 16, 16, 16);
    listLayout_->setSpacing(10);
    scroll->setWidget(list_);
    // No frame, no scroll bars, no fill of its own: the screen's background shows through, and the column
    // scrolls with the wheel.
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    addWidget(scroll);
}

void ListOrEmptyState::showEmptyState() {
    dropRows();
    setCurrentWidget(emptyState_);
}

void ListOrEmptyState::showRows(const QList<QWidget*>& rows) {
    dropRows();
    setCurrentIndex(1);
    for (QWidget* row : rows) listLayout_->addWidget(row);
    listLayout_->addStretch(1);
}

bool ListOrEmptyState::isShowingEmptyState() const {
    return currentWidget() == emptyState_;
}

void ListOrEmptyState::dropRows() {
    while (QLayoutItem* item = listLayout_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // A row may be the sender of the signal that led here (a Delete in its menu, the Clear Log click
            // that emptied the list): it goes once that signal is done.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

QList<QWidget*> ListOrEmptyState::shownWidgets() const {
    QList<QWidget*> out;
    for (int i = 0; i < listLayout_->count(); ++i) {
        if (QWidget* widget = listLayout_->itemAt(i)->widget()) out.push_back(widget);
    }
    return out;
}

}  // namespace clicktrove
