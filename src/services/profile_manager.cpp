#include "services/profile_manager.hpp"

#include <algorithm>
#include <unordered_set>

namespace clicktrove {

namespace {

using Presets = std::vector<ClickPreset>;

// Every operation finds a preset by its id, so two of one id would be renamed, favoured and deleted together
// (deleting one deletes the other). The first keeps the id, which the last active preset may name.
bool renewRepeatedIds(Presets& presets) {
    std::unordered_set<Uuid> seen;
    bool renewed = false;
    for (auto& preset : presets) {
        if (seen.insert(preset.id).second) continue;
        do {
            preset.id = Uuid::random();
        } while (!seen.insert(preset.id).second);
        renewed = true;
    }
    return renewed;
}

Presets::iterator firstWithId(Presets& presets, const Uuid& id) {
    return std::find_if(presets.begin(), presets.end(), [&](const ClickPreset& p) { return p.id == id; });
}

}  // namespace

ProfileManager::ProfileManager(StorageManager& storage, const platform::Clock& clock,
                               const platform::FileProblemReport& onLoadProblem, QObject* parent)
    : QObject(parent), storage_(storage), clock_(clock), onProblem_(onLoadProblem), file_(storage) {
    // Written back at once: a missing file is created and an undecodable one (already moved aside by the
    // storage) replaced.
    apply([](Presets&) { return true; });
    if (presets_.empty()) {
        apply([this](Presets& list) {
            // Another copy may have seeded them meanwhile.
            if (!list.empty()) return false;
            list = defaultPresets(clock_);
            return true;
        });
    }
    // The folder, not the file: every save replaces the file by a rename, which would end a watch on the file.
    folderWatch_.addPath(QString::fromStdString(storage_.appFolder().string()));
    connect(&folderWatch_, &QFileSystemWatcher::directoryChanged, this, &ProfileManager::refresh);
}

void ProfileManager::apply(const SharedListFile<ClickPreset>::Change& change) {
    const auto renewing = [change](Presets& list) {
        const bool renewed = renewRepeatedIds(list);
        return change(list) || renewed;
    };
    const auto outcome = file_.update(presets_, renewing, [this](Presets list) {
        presets_ = std::move(list);
        emit presetsChanged();
    });
    if (outcome.attempted) lastSaveSucceeded_ = outcome.saved;
    if (outcome.readProblem && onProblem_) onProblem_(*outcome.readProblem);
}

void ProfileManager::setPresets(std::vector<ClickPreset> presets) {
    apply([presets = std::move(presets)](Presets& list) {
        list = presets;
        return true;
    });
}

void ProfileManager::addPreset(const std::string& name, const ClickConfig& config) {
    const ClickPreset added(name, config, false, clock_.now());
    apply([added](Presets& list) {
        list.push_back(added);
        return true;
    });
}

void ProfileManager::toggleFavorite(const Uuid& id) {
    apply([id](Presets& list) {
        const auto it = firstWithId(list, id);
        if (it == list.end()) return false;
        it->isFavorite = !it->isFavorite;
        return true;
    });
}

void ProfileManager::duplicatePreset(const ClickPreset& preset) {
    const ClickPreset copy(preset.name + " Copy", preset.config, false, clock_.now());
    apply([copy](Presets& list) {
        list.push_back(copy);
        return true;
    });
}

void ProfileManager::deletePreset(const Uuid& id) {
    apply([id](Presets& list) {
        std::erase_if(list, [&](const ClickPreset& p) { return p.id == id; });
        return true;
    });
}

void ProfileManager::renamePreset(const Uuid& id, const std::string& name) {
    apply([id, name](Presets& list) {
        const auto it = firstWithId(list, id);
        if (it == list.end()) return false;
        it->name = name;
        return true;
    });
}

void ProfileManager::replaceConfig(const Uuid& id, const ClickConfig& config) {
    apply([id, config](Presets& list) {
        const auto it = firstWithId(list, id);
        if (it == list.end()) return false;
        it->config = config;
        return true;
    });
}

void ProfileManager::deletePresets(const std::set<std::size_t>& offsets) {
    // The positions are those of the list on screen; the file's list may have more or fewer presets by now,
    // so what goes is the presets that stood there.
    std::unordered_set<Uuid> ids;
    for (const std::size_t offset : offsets) {
        if (offset < presets_.size()) ids.insert(presets_[offset].id);
    }
    apply([ids = std::move(ids)](Presets& list) {
        std::erase_if(list, [&](const ClickPreset& p) { return ids.contains(p.id); });
        return true;
    });
}

void ProfileManager::refresh() {
    if (!file_.changedOnDisk()) return;
    apply([](Presets&) { return false; });
}

std::vector<ClickPreset> ProfileManager::defaultPresets(const platform::Clock& clock) {
    std::vector<ClickPreset> presets;

    // intervalSeconds keeps its default of 1, so this one clicks every 1.05 s.
    ClickConfig gaming(clock.now());
    gaming.clickType = ClickType::left;
    gaming.intervalMilliseconds = 50;
    gaming.randomizeInterval = true;
    gaming.intervalRandomRangeMs = 10;
    presets.emplace_back("Gaming Speed Clicker", gaming, true, clock.now());

    ClickConfig office(clock.now());
    office.clickType = ClickType::left;
    office.intervalSeconds = 2;
    presets.emplace_back("Office Automation", office, false, clock.now());

    ClickConfig testing(clock.now());
    testing.clickType = ClickType::doubleClick;
    testing.intervalSeconds = 5;
    presets.emplace_back("Quality Testing Mode", testing, false, clock.now());

    return presets;
}

}  // namespace clicktrove
