/*
 * Implements the storage manager on top of two data files, user defaults and the file chooser.
 * Both lists are read through readList, which turns a missing file into an empty list and moves an
 * unreadable or undecodable one aside. They are written by encoding them to JSON and replacing the
 * file with the whole text. withFolderLocked counts nested calls so that only the outermost
 * creates the folder and takes the lock. Each dialog is posted to the main queue and first checks
 * a weak pointer to alive_, so work queued before the manager died does nothing.
 */
#include "services/storage_manager.hpp"

#include "engine/model_json.hpp"
#include "platform/chosen_file_write.hpp"
#include "platform/folder_creation.hpp"
#include "platform/folder_lock.hpp"
#include "services/history_csv.hpp"

#include <system_error>

namespace clicktrove {

namespace fs = std::filesystem;
using platform::FileProblem;

namespace {

// An empty callback means the caller wanted no report, so the problem is dropped rather than
// called through an empty std::function.
void report(const platform::FileProblemReport& onFailure, FileProblem::Kind kind, const fs::path& file,
            std::string reason) {
    if (onFailure) onFailure(FileProblem{kind, file, {}, std::move(reason)});
}

}  // namespace

StorageManager::StorageManager(fs::path appFolder, platform::UserDefaults& standardDefaults,
                               platform::MainQueue& mainQueue, platform::FileChooser& fileChooser,
                               const platform::Clock& clock)
    : appFolder_(std::move(appFolder)),
      defaults_(standardDefaults),
      mainQueue_(mainQueue),
      fileChooser_(fileChooser),
      clock_(clock),
      presetsFile_(appFolder_ / kPresetsFileName),
      historyFile_(appFolder_ / kHistoryFileName) {
    // The error_code overloads keep a failed check or creation from throwing out of the
    // constructor.
    std::error_code ec;
    if (!fs::exists(appFolder_, ec)) fs::create_directories(appFolder_, ec);
}

std::optional<Uuid> StorageManager::lastActivePresetId() const {
    const auto text = defaults_.string(lastActivePresetKey_);
    if (!text) return std::nullopt;
    // A stored text that does not parse gives nothing, the same as no stored text at all.
    return Uuid::parse(*text);
}

void StorageManager::setLastActivePresetId(const std::optional<Uuid>& id) {
    if (id) {
        defaults_.setValue(lastActivePresetKey_, id->text());
    } else {
        defaults_.removeValue(lastActivePresetKey_);
    }
}

bool StorageManager::savePresets(const std::vector<ClickPreset>& presets, std::optional<FileProblem>* problem) {
    // Cleared first, so a caller that reuses the same optional never sees a problem left from an
    // earlier failed save after a success.
    if (problem) problem->reset();
    std::string reason;
    const auto text = toPrettyJsonText(presets, &reason);
    // replace runs only when encoding gave text, so `reason` ends up holding the message of
    // whichever step failed.
    if (text && presetsFile_.replace(*text, &reason)) return true;
    // A held file returns false with *problem left empty, so callers must judge the outcome by the
    // return value, not by the problem.
    if (problem && !presetsFile_.held()) {
        *problem = FileProblem{FileProblem::Kind::notSaved, presetsFile_.path(), {}, reason};
    }
    return false;
}

bool StorageManager::saveHistory(const std::vector<HistoryRecord>& records, std::optional<FileProblem>* problem) {
    if (problem) problem->reset();
    std::string reason;
    // History uses the compact encoding and presets the pretty one; the failure handling that
    // follows is the same.
    const auto text = toCompactJsonText(records, &reason);
    if (text && historyFile_.replace(*text, &reason)) return true;
    if (problem && !historyFile_.held()) {
        *problem = FileProblem{FileProblem::Kind::notSaved, historyFile_.path(), {}, reason};
    }
    return false;
}

std::vector<ClickPreset> StorageManager::loadPresets(std::optional<FileProblem>* problem) {
    // A file that could not be used also becomes an empty list here; only the read functions keep
    // the two cases apart.
    return readPresets(problem).value_or(std::vector<ClickPreset>{});
}

std::vector<HistoryRecord> StorageManager::loadHistory(std::optional<FileProblem>* problem) {
    return readHistory(problem).value_or(std::vector<HistoryRecord>{});
}

std::optional<std::vector<ClickPreset>> StorageManager::readPresets(std::optional<FileProblem>* problem) {
    auto presets = readList<std::vector<ClickPreset>>(presetsFile_, problem);
    // Runs only on a decoded list; a missing file gives an empty list, so the loop does nothing.
    if (presets) {
        for (auto& preset : *presets) preset.config = preset.config.withTypableValues();
    }
    return presets;
}

std::optional<std::vector<HistoryRecord>> StorageManager::readHistory(std::optional<FileProblem>* problem) {
    return readList<std::vector<HistoryRecord>>(historyFile_, problem);
}

template <class List>
std::optional<List> StorageManager::readList(platform::DataFile& file, std::optional<FileProblem>* problem) {
    if (problem) problem->reset();
    const auto read = file.read();
    // A missing file is not a problem: `problem` stays empty and nothing is kept aside.
    if (read.status == platform::FileRead::Status::missing) return List{};
    std::string reason = read.reason;
    // When the read succeeded, a failed decode writes its own reason over the read's reason.
    if (read.ok()) {
        if (auto list = fromJsonText<List>(read.contents, &reason)) return list;
    }
    // Reached for a failed read and for a failed decode alike; whatever keepAside returns becomes
    // the problem.
    auto kept = file.keepAside(clock_.now(), std::move(reason));
    if (problem) *problem = std::move(kept);
    return std::nullopt;
}

void StorageManager::withFolderLocked(const std::function<void()>& work) {
    // Declared before the depth guard, so the guard is destroyed first: lockDepth_ is back to 0
    // before the lock is released.
    std::optional<platform::FolderLock> lock;
    if (lockDepth_ == 0) {
        // Made here when it has gone since the start, so that the lock has something to hold.
        platform::createFolders(appFolder_);
        lock.emplace(appFolder_);
    }
    // The guard decrements even when work throws, so a later call still takes the lock instead of
    // believing it is already held.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(lockDepth_);
    work();
}

void StorageManager::exportConfig(const ClickConfig& config, platform::FileProblemReport onFailure) {
    // The config is captured by value now, because the dialog runs on a later turn, when the
    // caller's object may be gone.
    mainQueue_.post([this, alive = std::weak_ptr<bool>(alive_), config, onFailure = std::move(onFailure)] {
        if (alive.expired()) return;
        const auto path = fileChooser_.chooseSaveFile({.title = "Export Click Configuration",
                                                       .proposedName = "click_config.json",
                                                       .kind = platform::FileKind::json});
        if (!path) return;
        std::string reason;
        const auto text = toPrettyJsonText(config, &reason);
        // A failed encode and a failed write are both reported as notSaved against the chosen
        // path; a successful write reports nothing.
        if (text && platform::writeChosenFile(*path, *text, &reason)) return;
        report(onFailure, FileProblem::Kind::notSaved, *path, reason);
    });
}

void StorageManager::importConfig(std::function<void(std::optional<ClickConfig>)> completion,
                                  platform::FileProblemReport onFailure) {
    mainQueue_.post([this, alive = std::weak_ptr<bool>(alive_), completion = std::move(completion),
                     onFailure = std::move(onFailure)] {
        // The completion still runs, with nothing, when the manager is gone, so a caller waiting
        // on it always hears back.
        if (alive.expired()) {
            if (completion) completion(std::nullopt);
            return;
        }
        const auto path =
            fileChooser_.chooseOpenFile({.title = "Import Click Configuration", .kind = platform::FileKind::json});
        if (!path) {
            if (completion) completion(std::nullopt);
            return;
        }
        std::optional<ClickConfig> config;
        const auto read = platform::readRegularFile(*path);
        // A file removed between the dialog and the read gets its own wording; any other failure
        // keeps the read's reason.
        std::string reason = read.status == platform::FileRead::Status::missing ? "the file is gone" : read.reason;
        if (read.ok()) {
            // No reason pointer is passed, so every decode failure is reported with the fixed text
            // below.
            config = fromJsonText<ClickConfig>(read.contents);
            if (config) {
                config = config->withTypableValues();
            } else {
                reason = "not a click configuration";
            }
        }
        // Worked out before the move: a moved-from optional stays engaged, so testing `config`
        // after the move would never see a failure.
        const bool failed = !config;
        // The completion runs before onFailure, so the caller has its result before the notice
        // comes.
        if (completion) completion(std::move(config));
        if (failed) report(onFailure, FileProblem::Kind::notRead, *path, reason);
    });
}

void StorageManager::exportHistoryCSV(const std::vector<HistoryRecord>& records,
                                      platform::FileProblemReport onFailure) {
    mainQueue_.post([this, alive = std::weak_ptr<bool>(alive_), records, onFailure = std::move(onFailure)] {
        if (alive.expired()) return;
        const auto path = fileChooser_.chooseSaveFile({.title = "Export Click History to CSV",
                                                       .proposedName = "click_history.csv",
                                                       .kind = platform::FileKind::csv});
        if (!path) return;
        std::string reason;
        // The CSV text is built from the records copied at call time; only the write itself can
        // fail here.
        if (platform::writeChosenFile(*path, HistoryCsv::text(records), &reason)) return;
        report(onFailure, FileProblem::Kind::notSaved, *path, reason);
    });
}

}  // namespace clicktrove
