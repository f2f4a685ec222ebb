#include "ui/widgets/lazy_row_column.hpp"

#include <QApplication>
#include <QScrollBar>

#include <algorithm>

namespace clicktrove {

namespace {

constexpr int kMargin = 16;
constexpr int kSpacing = 10;

// The rows' parent: as wide as the widest row needs, which is what a window holding the list has to give it.
class RowColumn final : public QWidget {
public:
    using QWidget::QWidget;
    void setMinimumHint(int width) {
        if (width == width_) return;
        width_ = width;
        updateGeometry();
    }
    QSize minimumSizeHint() const override { return {width_, 0}; }

private:
    int width_ = 0;
};

int naturalHeight(QWidget* widget) {
    widget->ensurePolished();
    const int width = widget->width();
    return widget->hasHeightForWidth() && width > 0 ? widget->heightForWidth(width) : widget->sizeHint().height();
}

}  // namespace

LazyRowColumn::LazyRowColumn(QWidget* parent) : QAbstractScrollArea(parent) {
    column_ = new RowColumn(viewport());
    column_->setAutoFillBackground(false);
    // No frame, no scroll bars, no fill of its own: the screen's background shows through, and the column
    // scrolls with the wheel.
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // A scroll area's viewport takes the Base role, and the rows' labels would then draw in the Text colour
    // rather than the WindowText their palettes set: the rows take the roles of the screen they are on.
    viewport()->setBackgroundRole(QPalette::NoRole);
    verticalScrollBar()->setSingleStep(20);
    // No Tab stop: the column draws no focus of its own, and a row's control reached by Tab is scrolled in.
    setFocusPolicy(Qt::NoFocus);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { followFocus(now); });
}

// The application's focus signal still reaches its receivers while QWidget's destructor hides the window; by then
// this object is only a QWidget, and the column and rows it would look at are gone.
LazyRowColumn::~LazyRowColumn() {
    disconnect(qApp, nullptr, this, nullptr);
}

void LazyRowColumn::setRows(std::vector<Row> rows, Provide provide) {
    rows_ = std::move(rows);
    provide_ = std::move(provide);
    // A kept widget is measured again once placed; a height learnt for a row it no longer has is stale.
    rowHeights_.clear();
    computeTops();
    placeRows();
}

void LazyRowColumn::clear() {
    setRows({}, {});
}

void LazyRowColumn::remake() {
    for (QWidget* widget : std::as_const(made_)) drop(widget);
    made_.clear();
    shown_.clear();
    kindHeights_.clear();
    rowHeights_.clear();
    computeTops();
    placeRows();
}

QList<QWidget*> LazyRowColumn::madeWidgets() const {
    QList<QWidget*> out;
    for (const auto& [index, widget] : shown_) out.push_back(widget);
    return out;
}

int LazyRowColumn::heightOf(std::size_t index) const {
    const Row& row = rows_[index];
    if (auto found = rowHeights_.constFind(row.key); found != rowHeights_.cend()) return *found;
    // Unknown kinds take a row's usual height until their first widget is made.
    return kindHeights_.value(row.kind, 60);
}

void LazyRowColumn::computeTops() {
    tops_.resize(rows_.size());
    int y = kMargin;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        tops_[i] = y;
        y += heightOf(i) + kSpacing;
    }
    contentHeight_ = rows_.empty() ? 0 : y - kSpacing + kMargin;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight_ - viewport()->height()));
}

void LazyRowColumn::placeRows() {
    if (placing_) return;
    placing_ = true;
    // A row remade while one of its controls has the focus (its star pressed with the keyboard) hands the focus
    // to the same control of its new widget, rather than to whatever follows in the window.
    QByteArray focusKey;
    QString focusName;
    QWidget* const focus = QApplication::focusWidget();
    if (focus != nullptr && column_->isAncestorOf(focus)) {
        for (auto it = made_.cbegin(); it != made_.cend(); ++it) {
            if (it.value() == focus || it.value()->isAncestorOf(focus)) {
                focusKey = it.key();
                focusName = focus->objectName();
                break;
            }
        }
    }
    auto* column = static_cast<RowColumn*>(column_);
    const int viewHeight = viewport()->height();
    // A row made for the first time may turn out taller or shorter than its kind was thought to be: then the rows
    // below move, and which rows are in view is decided again (a few times at most: once per kind).
    QHash<QByteArray, QWidget*> kept;
    std::vector<std::pair<std::size_t, QWidget*>> shown;
    for (int pass = 0;; ++pass) {
        const int top = verticalScrollBar()->value();
        const int width = std::max(viewport()->width(), column->minimumSizeHint().width()) - 2 * kMargin;
        column_->setGeometry(0, 0, width + 2 * kMargin, viewHeight);
        shown.clear();
        bool moved = false;
        if (!rows_.empty()) {
            auto first = std::size_t(std::upper_bound(tops_.begin(), tops_.end(), top) - tops_.begin());
            first = first > 1 ? first - 2 : 0;  // the row in view at the top, and one before it
            for (std::size_t i = first; i < rows_.size(); ++i) {
                const Row& row = rows_[i];
                QWidget* old = made_.take(row.key);
                QWidget* widget = provide_(static_cast<int>(i), old);
                if (old != nullptr && old != widget) drop(old);
                if (widget->parentWidget() != column_) widget->setParent(column_);
                const int expected = heightOf(i);
                widget->setGeometry(kMargin, tops_[i] - top, width, expected);
                const int height = naturalHeight(widget);
                if (height != expected) widget->resize(width, height);
                if (!widget->isVisibleTo(column_)) widget->show();
                kept.insert(row.key, widget);
                shown.emplace_back(i, widget);
                if (!kindHeights_.contains(row.kind)) kindHeights_.insert(row.kind, height);
                if (height == kindHeights_.value(row.kind)) {
                    rowHeights_.remove(row.key);
                } else {
                    rowHeights_.insert(row.key, height);
                }
                moved = moved || height != expected;
                // One row past the bottom of the view.
                if (tops_[i] - top > viewHeight) break;
            }
        }
        if (moved) computeTops();
        if (!moved || pass == 3) break;
        // Widgets made in this pass stay for the next: their keys are looked up there first.
        for (auto it = kept.begin(); it != kept.end(); ++it) made_.insert(it.key(), it.value());
        kept.clear();
    }
    for (QWidget* widget : std::as_const(made_)) drop(widget);
    made_ = std::move(kept);
    const bool sameWidgets =
        shown.size() == shown_.size() && std::equal(shown.begin(), shown.end(), shown_.begin(),
                                                    [](const auto& a, const auto& b) { return a.second == b.second; });
    shown_ = std::move(shown);
    int widest = 0;
    for (const auto& [index, widget] : shown_) widest = std::max(widest, widget->minimumSizeHint().width());
    column->setMinimumHint(widest + 2 * kMargin);
    if (!sameWidgets) orderFocus();
    if (QWidget* row = made_.value(focusKey); row != nullptr && !row->isAncestorOf(QApplication::focusWidget())) {
        QWidget* control = focusName.isEmpty() ? nullptr : row->findChild<QWidget*>(focusName);
        if (control != nullptr) control->setFocus(Qt::OtherFocusReason);
    }
    placing_ = false;
    // Focus that moved while the rows were being placed is followed now that they stand still.
    followFocus(QApplication::focusWidget());
}

void LazyRowColumn::orderFocus() {
    // Rows made later than others, on a scroll, would come last in the window's focus chain: Tab goes through the
    // rows top down, whenever they were made.
    // The list itself comes first, as a scroll area made before its rows would.
    QWidget* previous = (focusPolicy() & Qt::TabFocus) ? this : nullptr;
    for (const auto& [index, row] : shown_) {
        QList<QWidget*> stops;
        if (row->focusPolicy() & Qt::TabFocus) stops.push_back(row);
        for (QWidget* child : row->findChildren<QWidget*>()) {
            if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(row)) stops.push_back(child);
        }
        // A row's own controls keep their order (the order they were made in, left to right).
        for (QWidget* stop : stops) {
            if (previous != nullptr) QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
}

void LazyRowColumn::drop(QWidget* widget) {
    // A row may be the sender of the signal that led here (a Delete in its menu): it goes once that signal is done,
    // out of the list at once.
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

void LazyRowColumn::followFocus(QWidget* now) {
    if (placing_ || now == nullptr || !column_->isAncestorOf(now)) return;
    for (const auto& [index, row] : shown_) {
        if (row == now || row->isAncestorOf(now)) return scrollToRow(index);
    }
}

void LazyRowColumn::scrollToRow(std::size_t index) {
    if (index >= rows_.size()) return;
    const int top = tops_[index] - kSpacing;
    const int bottom = tops_[index] + heightOf(index) + kSpacing;
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value()) {
        bar->setValue(top);
    } else if (bottom > bar->value() + viewport()->height()) {
        bar->setValue(bottom - viewport()->height());
    }
}

void LazyRowColumn::scrollContentsBy(int, int) {
    placeRows();
}

void LazyRowColumn::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // The heights learnt were those of the old font or style: the rows are measured again as they are placed.
        kindHeights_.clear();
        rowHeights_.clear();
        computeTops();
        placeRows();
    }
}

void LazyRowColumn::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    computeTops();
    placeRows();
}

}  // namespace clicktrove
