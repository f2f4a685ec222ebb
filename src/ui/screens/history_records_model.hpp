#pragma once

#include "engine/history_record.hpp"
#include "ui/screens/short_date_formatter.hpp"

#include <QAbstractListModel>
#include <vector>

namespace clicktrove {

// The finished runs of the History screen as list rows, newest first, numbered down to 1. Texts are made when a
// row is asked for, so a long history costs its records and nothing per row until a row is shown. The display
// text (and the accessible text) reads the whole row in one line for a screen reader.
class HistoryRecordsModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { NumberRole = Qt::UserRole + 1, ClicksRole, DurationRole, SpeedRole, ClickTypeRole, DateRole };

    explicit HistoryRecordsModel(QObject* parent = nullptr);

    // Takes the list anew; the date format is read again too, so a changed locale or time zone shows.
    void setRecords(const std::vector<HistoryRecord>& records);
    const std::vector<HistoryRecord>& records() const { return records_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QString summary(const QModelIndex& index) const;

    std::vector<HistoryRecord> records_;
    std::unique_ptr<ShortDateFormatter> dates_ = std::make_unique<ShortDateFormatter>();
};

}  // namespace clicktrove
