#include "services/history_manager.hpp"

namespace clicktrove {

HistoryManager::HistoryManager(StorageManager& storage, const platform::Clock& clock,
                               platform::FileProblemReport onProblem, QObject* parent)
    : QObject(parent), storage_(storage), clock_(clock), onProblem_(std::move(onProblem)), file_(storage) {
    // Written back at once: a missing file is created and an undecodable one (already moved aside by the
    // storage) replaced by an empty list.
    apply([](std::vector<HistoryRecord>&) { return true; });
    // The folder, not the file: every save replaces the file by a rename, which would end a watch on the file.
    folderWatch_.addPath(QString::fromStdString(storage_.appFolder().string()));
    connect(&folderWatch_, &QFileSystemWatcher::directoryChanged, this, &HistoryManager::refresh);
}

void HistoryManager::apply(const SharedListFile<HistoryRecord>::Change& change) {
    const auto outcome = file_.update(historyRecords_, change, [this](std::vector<HistoryRecord> records) {
        historyRecords_ = std::move(records);
        emit historyRecordsChanged();
    });
    if (outcome.readProblem && onProblem_) onProblem_(*outcome.readProblem);
    if (!outcome.attempted) return;
    if (outcome.saved) {
        saveFailing_ = false;
    } else if (outcome.saveProblem && !saveFailing_) {
        saveFailing_ = true;
        if (onProblem_) onProblem_(*outcome.saveProblem);
    }
}

void HistoryManager::setHistoryRecords(std::vector<HistoryRecord> records) {
    apply([records = std::move(records)](std::vector<HistoryRecord>& list) {
        list = records;
        return true;
    });
}

void HistoryManager::addRecord(std::int64_t totalClicks, ClickType clickType, double duration,
                               double averageIntervalMs) {
    if (totalClicks <= 0) return;
    const HistoryRecord record(clock_.now(), totalClicks, duration, clickType, averageIntervalMs);
    apply([record](std::vector<HistoryRecord>& list) {
        list.insert(list.begin(), record);
        return true;
    });
    if (historyRecords_.size() > kMaxRecords) {
        apply([](std::vector<HistoryRecord>& list) {
            if (list.size() <= kMaxRecords) return false;
            list.erase(list.begin() + kMaxRecords, list.end());
            return true;
        });
    }
}

void HistoryManager::clearHistory() {
    apply([](std::vector<HistoryRecord>& list) {
        list.clear();
        return true;
    });
}

void HistoryManager::exportToCSV(platform::FileProblemReport onFailure) {
    storage_.exportHistoryCSV(historyRecords_, std::move(onFailure));
}

void HistoryManager::refresh() {
    if (!file_.changedOnDisk()) return;
    apply([](std::vector<HistoryRecord>&) { return false; });
}

}  // namespace clicktrove
