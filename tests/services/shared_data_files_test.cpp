/*
 * Tests that two StorageManager instances over one shared folder merge their changes instead of
 * overwriting each other's. Each Copy bundles its own user defaults, main queue and file chooser
 * around a StorageManager, while both copies share one FakeClock and the temp home's Clicktrove
 * folder. The tests drive HistoryManager and ProfileManager in both copies, then compare what each
 * manager shows with what history.json and presets.json hold. The last test forks two processes
 * that each push records through SharedListFile::update at the same time, and checks that no
 * record is lost.
 */
#include "engine/model_json.hpp"
#include "platform/fake/fake_clock.hpp"
#include "platform/fake/in_memory_user_defaults.hpp"
#include "platform/fake/manual_main_queue.hpp"
#include "platform/fake/scripted_file_chooser.hpp"
#include "services/history_manager.hpp"
#include "services/profile_manager.hpp"
#include "services/shared_list_file.hpp"
#include "support/temp_home.hpp"
#include "support/wait_until.hpp"

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QCoreApplication>

using namespace clicktrove;
using clicktrove::testing::readFile;
using clicktrove::testing::TempHomeTest;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// One running copy of the program: its own storage manager over the shared folder, with its own fakes.
struct Copy {
    // The StorageManager receives references to defaults, queue and chooser, so those fields must
    // be declared before storage. Members are built in declaration order, and reordering them
    // would hand the constructor objects that do not exist yet.
    explicit Copy(const fs::path& folder, platform::FakeClock& clock)
        : queue(clock), storage(folder, defaults, queue, chooser, clock) {}
    platform::InMemoryUserDefaults defaults;
    platform::ManualMainQueue queue;
    platform::ScriptedFileChooser chooser;
    StorageManager storage;
};

// Reduces records to their totalClicks in list order, so expectations can check both order and
// count without spelling out whole records.
std::vector<std::int64_t> clicks(const std::vector<HistoryRecord>& records) {
    std::vector<std::int64_t> out;
    for (const auto& r : records) out.push_back(r.totalClicks);
    return out;
}

// Does the same for presets, keeping only their names in list order.
std::vector<std::string> names(const std::vector<ClickPreset>& presets) {
    std::vector<std::string> out;
    for (const auto& p : presets) out.push_back(p.name);
    return out;
}

}  // namespace

// Two copies of the program (one per X display) with the same user's folder.
class SharedDataFilesTest : public TempHomeTest {
protected:
    fs::path folder() const { return tempHome.dataHome() / "Clicktrove"; }
    // A file that fromJsonText cannot decode gives an empty list, so the comparison that follows
    // fails instead of the helper.
    std::vector<HistoryRecord> historyOnDisk() const {
        return fromJsonText<std::vector<HistoryRecord>>(readFile(folder() / "history.json"))
            .value_or(std::vector<HistoryRecord>{});
    }
    std::vector<ClickPreset> presetsOnDisk() const {
        return fromJsonText<std::vector<ClickPreset>>(readFile(folder() / "presets.json"))
            .value_or(std::vector<ClickPreset>{});
    }

    // The clock is declared before one and two because their initializers take a reference to it.
    platform::FakeClock clock;
    Copy one{folder(), clock};
    Copy two{folder(), clock};
};

TEST_F(SharedDataFilesTest, RunsStoppedInEitherCopyAreAllKeptAndEachCopyShowsTheOthers) {
    HistoryManager first(one.storage, clock);
    HistoryManager second(two.storage, clock);
    // Stopped in either order, as one copy's run ends before or after the other's.
    first.addRecord(1, ClickType::left, 1, 1);
    second.addRecord(2, ClickType::left, 1, 1);
    second.addRecord(3, ClickType::left, 1, 1);
    first.addRecord(4, ClickType::left, 1, 1);
    // Each add read what the other copy had written before saving. The file therefore holds all
    // four records, newest first, instead of only the last writer's list.
    EXPECT_EQ(clicks(historyOnDisk()), (std::vector<std::int64_t>{4, 3, 2, 1}));
    // The first copy's own add of 4 merged in the second copy's 2 and 3, so it already shows every
    // record.
    EXPECT_EQ(clicks(first.historyRecords()), (std::vector<std::int64_t>{4, 3, 2, 1}));

    int heard = 0;
    // Counts historyRecordsChanged emissions, to check that refresh publishes only when the file
    // brought something new.
    QObject::connect(&second, &HistoryManager::historyRecordsChanged, [&] { ++heard; });
    second.refresh();
    EXPECT_EQ(second.historyRecords(), historyOnDisk());
    EXPECT_EQ(heard, 1);
    second.refresh();
    EXPECT_EQ(heard, 1) << "nothing new: neither read again nor published";

    // The clear is written to the file. The first copy's refresh then sees an empty list, and its
    // next add writes only 5 instead of bringing back its earlier in-memory records.
    second.clearHistory();
    first.refresh();
    EXPECT_TRUE(first.historyRecords().empty());
    first.addRecord(5, ClickType::left, 1, 1);
    EXPECT_EQ(clicks(historyOnDisk()), std::vector<std::int64_t>{5}) << "the clear is not undone";
}

TEST_F(SharedDataFilesTest, PresetChangesInTwoCopiesNeverUndoEachOther) {
    ProfileManager first(one.storage, clock);
    ProfileManager second(two.storage, clock);
    // The first manager seeded the default presets into the file, and the second found them there
    // instead of seeding its own.
    ASSERT_EQ(first.presets(), second.presets()) << "the second copy finds the defaults the first seeded";
    const auto defaults = first.presets();

    first.addPreset("From one", ClickConfig(clock.now()));
    second.deletePreset(defaults[0].id);
    // A position on the first copy's screen, which still shows the preset the second deleted: "From one".
    first.deletePresets({3});
    first.renamePreset(defaults[1].id, "Renamed in one");
    second.toggleFavorite(defaults[2].id);
    second.addPreset("From two", ClickConfig(clock.now()));
    ClickConfig changed(clock.now());
    changed.intervalSeconds = 9;
    second.replaceConfig(defaults[2].id, changed);
    // Gone in the other copy: nothing to rename, nothing written.
    first.renamePreset(defaults[0].id, "Back from the dead");

    const auto stored = presetsOnDisk();
    // defaults[0] and "From one" are gone, defaults[1] carries the first copy's rename,
    // defaults[2] keeps its name, and the second copy's addition comes last.
    EXPECT_EQ(names(stored), (std::vector<std::string>{"Renamed in one", "Quality Testing Mode", "From two"}));
    ASSERT_EQ(stored.size(), 3u);
    // stored[1] is defaults[2]. It holds both of the second copy's changes, the favorite toggle
    // and the replaced configuration, on top of everything the first copy did.
    EXPECT_TRUE(stored[1].isFavorite);
    EXPECT_EQ(stored[1].config, changed);
    // The first copy's last call wrote nothing, yet it left the copy showing the stored list.
    EXPECT_EQ(first.presets(), stored);
    second.refresh();
    EXPECT_EQ(second.presets(), stored);
}

// Each copy hears of the other's change by itself, through the folder, with nothing to call.
TEST_F(SharedDataFilesTest, ACopyPublishesTheOthersChangeWhenTheFolderChanges) {
    HistoryManager first(one.storage, clock);
    HistoryManager second(two.storage, clock);
    first.addRecord(7, ClickType::left, 1, 1);
    // Only the event loop carries the folder-change notice to the second copy, so the loop keeps
    // processing events until the record shows up or waitUntil gives up.
    EXPECT_TRUE(clicktrove::testing::waitUntil([&] {
        QCoreApplication::processEvents();
        return second.historyRecords().size() == 1;
    }));
    EXPECT_EQ(second.historyRecords(), first.historyRecords());
}

// The copies are processes of their own: the folder's lock makes their read-change-write turns take turns.
TEST_F(SharedDataFilesTest, TwoProcessesAddingAtOnceLoseNoRecord) {
    constexpr int kEach = 40;
    int go[2];
    // The pipe is a start gate. Nothing is ever written to it, so each child's read returns
    // end-of-file once every write end is closed. That happens only after the parent has forked
    // both children.
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int copy = 0; copy < 2; ++copy) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(go[1]);
            char byte;
            // Both start when the pipe closes, so that their turns interleave.
            while (::read(go[0], &byte, 1) > 0) {
            }
            // Each child builds its own Copy after the fork, so the two processes share only the
            // folder on disk.
            Copy self(folder(), clock);
            SharedListFile<HistoryRecord> file(self.storage);
            std::vector<HistoryRecord> shown;
            for (int i = 0; i < kEach; ++i) {
                // The click counts tag each record with its writer: copy 0 writes 1000 to 1039 and
                // copy 1 writes 2000 to 2039, so dividing by 1000 later tells them apart.
                const HistoryRecord record(clock.now(), 1000 * (copy + 1) + i, 1, ClickType::left, 1);
                // The mutator puts the new record in front and returns true to mark the list as
                // changed. The last callback receives the saved list, and that list becomes what
                // shown holds for the next turn.
                const auto outcome = file.update(
                    shown,
                    [&](std::vector<HistoryRecord>& list) {
                        list.insert(list.begin(), record);
                        return true;
                    },
                    [&](std::vector<HistoryRecord> list) { shown = std::move(list); });
                // _exit ends the child without running destructors or test-framework exit code
                // inherited from the parent. Exit status 2 tells the parent that a save failed.
                if (!outcome.saved) ::_exit(2);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    // Both children must exit with status 0, meaning every one of their 80 saves succeeded.
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const auto stored = clicks(historyOnDisk());
    // Eighty records means no save overwrote a record the other process had just written.
    ASSERT_EQ(stored.size(), std::size_t{2 * kEach});
    for (int copy = 0; copy < 2; ++copy) {
        // Each copy's records, newest first, in the order it added them.
        std::vector<std::int64_t> mine;
        // Keeps one process's records by their thousands digit. Their relative order must survive
        // the interleaving.
        std::copy_if(stored.begin(), stored.end(), std::back_inserter(mine),
                     [&](std::int64_t c) { return c / 1000 == copy + 1; });
        std::vector<std::int64_t> expected;
        // Builds the newest-first order, for example 1039 down to 1000 for copy 0.
        for (int i = kEach - 1; i >= 0; --i) expected.push_back(1000 * (copy + 1) + i);
        EXPECT_EQ(mine, expected);
    }
}
