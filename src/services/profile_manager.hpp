#pragma once

#include "engine/click_config.hpp"
#include "engine/click_preset.hpp"
#include "engine/uuid.hpp"
#include "platform/clock.hpp"
#include "services/shared_list_file.hpp"
#include "services/storage_manager.hpp"

#include <QFileSystemWatcher>
#include <QObject>
#include <set>
#include <string>
#include <vector>

namespace clicktrove {

// The user's saved presets, in insertion order. Every change publishes presetsChanged and then writes the whole
// list to the presets file: one change, one write. On a start with no presets (no file, an unreadable file, or
// every preset deleted) the three default presets are seeded. Ids are unique: a stored preset whose id repeats an
// earlier one's gets a new id when it is read, and the file is saved so. Other copies of the program write the
// same file: each change is made to the file as it stands (see SharedListFile), so an operation finds a preset
// by its id there, and a change another copy makes is read in when the folder changes. Main thread only.
class ProfileManager final : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<clicktrove::ClickPreset> presets READ presets WRITE setPresets NOTIFY presetsChanged)

public:
    // A presets file that could not be read (kept aside, or left alone so that nothing is saved over it) is
    // reported to onLoadProblem before the constructor returns, as is one found so at a later change.
    explicit ProfileManager(StorageManager& storage, const platform::Clock& clock,
                            const platform::FileProblemReport& onLoadProblem = {}, QObject* parent = nullptr);

    const std::vector<ClickPreset>& presets() const { return presets_; }
    // Whether the last change reached the presets file; the list in memory is kept either way.
    bool lastSaveSucceeded() const { return lastSaveSucceeded_; }
    // Stores and publishes the list, then saves it: the file's list is replaced as a whole, so whatever another
    // copy changed since this one last read the file is undone. To change one preset, use the operations below.
    void setPresets(std::vector<ClickPreset> presets);

    // Appends a new preset with the name exactly as given (empty and duplicate names included).
    void addPreset(const std::string& name, const ClickConfig& config);
    // Inverts the favourite mark of the first preset with this id; an unknown id changes and writes nothing.
    void toggleFavorite(const Uuid& id);
    // Appends a copy named "<name> Copy"; the source need not be in the list any more.
    void duplicatePreset(const ClickPreset& preset);
    // Removes every preset with this id; the list is written even when none matched.
    void deletePreset(const Uuid& id);
    // Renames the first preset with this id (the name as given); an unknown id changes and writes nothing.
    void renamePreset(const Uuid& id, const std::string& name);
    // Gives the first preset with this id the configuration; an unknown id changes and writes nothing.
    void replaceConfig(const Uuid& id, const ClickConfig& config);
    // Removes the presets at these positions of presets() (positions past the end are ignored) and writes the
    // list.
    void deletePresets(const std::set<std::size_t>& offsets);
    // Reads the file again when someone else may have changed it, and publishes what it holds when that differs.
    // Runs by itself when the program folder changes.
    void refresh();

    // "Gaming Speed Clicker" (favourite), "Office Automation", "Quality Testing Mode", each created at `clock`'s
    // current time.
    static std::vector<ClickPreset> defaultPresets(const platform::Clock& clock);

signals:
    void presetsChanged();

private:
    void apply(const SharedListFile<ClickPreset>::Change& change);

    StorageManager& storage_;
    const platform::Clock& clock_;
    platform::FileProblemReport onProblem_;
    std::vector<ClickPreset> presets_;
    bool lastSaveSucceeded_ = true;
    SharedListFile<ClickPreset> file_;
    QFileSystemWatcher folderWatch_;
};

}  // namespace clicktrove
