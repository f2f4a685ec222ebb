#pragma once

#include "engine/click_preset.hpp"
#include "engine/history_record.hpp"
#include "platform/file_problem.hpp"
#include "services/storage_manager.hpp"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace clicktrove {

// One list the program keeps in a file of the program folder that other copies of the program (one per X
// display) change too. A change is made to the file as it stands, never to this copy's picture of it: in one
// turn of the folder's lock the file is read afresh, the change is applied to what it holds, and the list is
// written back whole. So two copies never undo each other's change, and each change also brings in what the
// other copies did meanwhile.
//
// A change that did not reach the file (a full disk, a value the encoder refuses) is kept and applied again,
// after the file's own changes, with each later change until one is written: the list in memory keeps it, as
// it would without other copies. When the file cannot be used (it was kept aside, or is held), the list in
// memory stands in for it.
template <class Record>
class SharedListFile {
public:
    using List = std::vector<Record>;
    // Changes the list in place; returns whether the result is to be written (false: nothing to do, as a
    // rename of an id the list does not hold).
    using Change = std::function<bool(List&)>;

    struct Outcome {
        bool attempted = false;  // the list was to be written
        bool saved = false;      // and was
        std::optional<platform::FileProblem> readProblem;
        std::optional<platform::FileProblem> saveProblem;
    };

    explicit SharedListFile(StorageManager& storage) : storage_(storage) {}

    // Applies change as described above. publish gets the new list before it is written, when it differs from
    // current or is to be written (observers hear of a change before the file holds it).
    Outcome update(const List& current, const Change& change, const std::function<void(List)>& publish) {
        Outcome outcome;
        storage_.withFolderLocked([&] {
            std::optional<List> stored = read(&outcome.readProblem);
            // A file left alone stays so at every later read: told once, not at every change.
            const bool held = outcome.readProblem && outcome.readProblem->kind == platform::FileProblem::Kind::notKept;
            if (held && toldHeld_) outcome.readProblem.reset();
            toldHeld_ = held;
            List list = stored ? std::move(*stored) : current;
            if (stored) {
                // What did not reach the file: `current` holds it, the file's list does not.
                for (const auto& pending : unsaved_) pending(list);
            }
            const bool changed = change(list);
            outcome.attempted = changed || (stored && !unsaved_.empty());
            if (outcome.attempted || list != current) publish(list);
            if (!outcome.attempted) return;
            outcome.saved = save(list, &outcome.saveProblem);
            if (outcome.saved) {
                unsaved_.clear();
            } else if (changed) {
                unsaved_.push_back(change);
            }
        });
        return outcome;
    }

    // Whether the file may hold changes this copy has not seen.
    bool changedOnDisk() const;

private:
    std::optional<List> read(std::optional<platform::FileProblem>* problem);
    bool save(const List& list, std::optional<platform::FileProblem>* problem);

    StorageManager& storage_;
    std::vector<Change> unsaved_;
    bool toldHeld_ = false;
};

template <>
inline std::optional<std::vector<ClickPreset>> SharedListFile<ClickPreset>::read(
    std::optional<platform::FileProblem>* problem) {
    return storage_.readPresets(problem);
}

template <>
inline bool SharedListFile<ClickPreset>::save(const List& list, std::optional<platform::FileProblem>* problem) {
    return storage_.savePresets(list, problem);
}

template <>
inline bool SharedListFile<ClickPreset>::changedOnDisk() const {
    return storage_.presetsChangedOnDisk();
}

template <>
inline std::optional<std::vector<HistoryRecord>> SharedListFile<HistoryRecord>::read(
    std::optional<platform::FileProblem>* problem) {
    return storage_.readHistory(problem);
}

template <>
inline bool SharedListFile<HistoryRecord>::save(const List& list, std::optional<platform::FileProblem>* problem) {
    return storage_.saveHistory(list, problem);
}

template <>
inline bool SharedListFile<HistoryRecord>::changedOnDisk() const {
    return storage_.historyChangedOnDisk();
}

}  // namespace clicktrove
