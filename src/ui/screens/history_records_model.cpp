#include "ui/screens/history_records_model.hpp"

#include "ui/screens/history_view.hpp"

namespace clicktrove {

HistoryRecordsModel::HistoryRecordsModel(QObject* parent) : QAbstractListModel(parent) {}

void HistoryRecordsModel::setRecords(const std::vector<HistoryRecord>& records) {
    beginResetModel();
    records_ = records;
    dates_ = std::make_unique<ShortDateFormatter>();
    endResetModel();
}

int HistoryRecordsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(records_.size());
}

QVariant HistoryRecordsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= records_.size()) return {};
    const HistoryRecord& record = records_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return summary(index);
        case NumberRole:
            // The top row carries the highest number, the oldest record 1.
            return QStringLiteral("#") + QString::number(static_cast<long long>(records_.size()) - index.row());
        case ClicksRole:
            return QString::number(static_cast<long long>(record.totalClicks));
        case DurationRole:
            return HistoryView::durationText(record.duration);
        case SpeedRole:
            return HistoryView::averageSpeedText(record.averageIntervalMs);
        case ClickTypeRole: {
            const auto text = displayText(record.clickType);
            return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        }
        case DateRole:
            return dates_->format(record.date);
        default:
            return {};
    }
}

QString HistoryRecordsModel::summary(const QModelIndex& index) const {
    return QStringLiteral("%1, %2, %3 clicks, %4 duration, %5 avg speed, %6")
        .arg(data(index, NumberRole).toString(), data(index, ClickTypeRole).toString(),
             data(index, ClicksRole).toString(), data(index, DurationRole).toString(),
             data(index, SpeedRole).toString(), data(index, DateRole).toString());
}

}  // namespace clicktrove
