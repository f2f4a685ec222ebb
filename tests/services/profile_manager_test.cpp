/*
 * Exercises ProfileManager against a real presets file in the fixture's storage folder. Each test
 * starts a manager, drives its public calls, then checks the in-memory list, the JSON read back
 * from disk, and how many times the file was replaced by rename. The fixture clock does not move
 * unless a test advances it, so createdAt values and the timestamped kept-aside name can be
 * compared exactly. start builds a manager whose file-problem callback appends to problems, and
 * startWith first writes a preset list to disk. presetWrites counts renames onto the file, so
 * tests read it before an action and compare afterwards.
 */
#include "services/profile_manager.hpp"
#include "engine/model_json.hpp"
#include "rename_watch.hpp"
#include "storage_fixture.hpp"

#include <gtest/gtest.h>
#include <QVariant>
#include <nlohmann/json.hpp>

using namespace clicktrove;
using clicktrove::testing::readFile;
using clicktrove::testing::renamesOnto;
using clicktrove::testing::writeFile;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Reduces a preset list to its names in order, so an order check is one vector comparison.
std::vector<std::string> names(const std::vector<ClickPreset>& presets) {
    std::vector<std::string> out;
    for (const auto& p : presets) out.push_back(p.name);
    return out;
}

// The names a first start must seed, in the order the manager is expected to list them.
const std::vector<std::string> kDefaultNames = {"Gaming Speed Clicker", "Office Automation", "Quality Testing Mode"};

}  // namespace

class ProfileManagerTest : public clicktrove::testing::StorageFixture {
protected:
    // Each call builds a new manager over the same storage. Two calls in one test give two
    // managers sharing one file, and problems gathers reports from both until a test clears it.
    std::unique_ptr<ProfileManager> start() {
        return std::make_unique<ProfileManager>(
            storage(), clock, [this](const platform::FileProblem& problem) { problems.push_back(problem); });
    }
    // Counts renames onto the presets file since the fixture began, not since this manager
    // started, so totals include the load's own write-back.
    int presetWrites() const { return renamesOnto(presetsFile()); }
    std::vector<ClickPreset> onDisk() {
        // A missing or unparsable file reads as an empty list, so comparing it with a non-empty
        // list fails instead of throwing.
        return fromJsonText<std::vector<ClickPreset>>(readFile(presetsFile())).value_or(std::vector<ClickPreset>{});
    }
    // What the managers reported about the presets file.
    std::vector<platform::FileProblem> problems;
    // Starts with exactly these presets stored.
    std::unique_ptr<ProfileManager> startWith(const std::vector<ClickPreset>& presets) {
        // The file is written before the manager exists, so its constructor reads exactly this
        // list.
        writeFile(presetsFile(), *toPrettyJsonText(presets));
        return start();
    }
};

// A first start with no file yields the defaults. The expected 2 writes are the empty load written
// back, then the seeded list.
TEST_F(ProfileManagerTest, FirstStartSeedsTheThreeDefaultsAndStoresThem) {
    const auto manager = start();
    const auto& presets = manager->presets();
    ASSERT_EQ(names(presets), kDefaultNames);
    EXPECT_EQ(onDisk(), presets);
    // The load is written back (an empty list), then the defaults.
    EXPECT_EQ(presetWrites(), 2);

    // The fields seeding is expected to set for each default. totalNs is seconds times 1e9 plus
    // milliseconds times 1e6, so 1 s and 50 ms give 1,050,000,000.
    struct Expected {
        bool favorite;
        ClickType type;
        std::int64_t seconds, milliseconds;
        bool randomize;
        double range;
        std::uint64_t totalNs;
    };
    const Expected expected[] = {
        {true, ClickType::left, 1, 50, true, 10.0, 1'050'000'000},
        {false, ClickType::left, 2, 0, false, 50.0, 2'000'000'000},
        {false, ClickType::doubleClick, 5, 0, false, 50.0, 5'000'000'000},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(presets[i].name);
        const auto& e = expected[i];
        const auto& c = presets[i].config;
        EXPECT_EQ(presets[i].isFavorite, e.favorite);
        // Each default carries the clock's current time, which has not moved since start.
        EXPECT_EQ(presets[i].createdAt, clock.now());
        EXPECT_EQ(c.clickType, e.type);
        EXPECT_EQ(c.intervalSeconds, e.seconds);
        EXPECT_EQ(c.intervalMilliseconds, e.milliseconds);
        EXPECT_EQ(c.randomizeInterval, e.randomize);
        EXPECT_EQ(c.intervalRandomRangeMs, e.range);
        EXPECT_EQ(c.totalIntervalNanoseconds(), e.totalNs);
        // Everything else keeps the configuration's defaults.
        ClickConfig rest = c;
        // Setting the five checked fields to the values a fresh ClickConfig must hold reduces the
        // rest to one equality. Any other field that seeding changed would make rest differ.
        rest.clickType = ClickType::left;
        rest.intervalSeconds = 1;
        rest.intervalMilliseconds = 0;
        rest.randomizeInterval = false;
        rest.intervalRandomRangeMs = 50.0;
        EXPECT_EQ(rest, ClickConfig(clock.now()));
    }
    // Only the first two ids are compared. They must differ because toggle, rename and delete find
    // presets by id.
    EXPECT_NE(presets[0].id, presets[1].id);
}

TEST_F(ProfileManagerTest, StoredPresetsLoadAsTheyAreAndAreWrittenBackOnce) {
    // B is stored before A and carries the later time, so sorting by name or by date at load would
    // break the equality.
    const std::vector<ClickPreset> stored = {ClickPreset("B", ClickConfig(clock.now()), true, clock.now()),
                                             ClickPreset("A", ClickConfig(clock.now()), false, clock.now() - 1h)};
    const auto manager = startWith(stored);
    EXPECT_EQ(manager->presets(), stored);
    EXPECT_EQ(presetWrites(), 1);
}

// Each stored content leaves no usable preset and falls back to the defaults. Only content that
// fails to parse is copied aside and reported.
TEST_F(ProfileManagerTest, DefaultsReturnWhenNothingUsableIsStored) {
    struct Case {
        const char* what;
        std::string contents;
        bool keptAside;
    };
    const std::vector<Case> cases = {
        {"every preset deleted", "[]", false},
        {"one malformed element", R"([{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"Mine"}])", true},
        {"not JSON", "{{{", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Wiping the folder and restarting the fixture lets each case count only its own files and
        // problems.
        fs::remove_all(appFolder());
        restart();
        problems.clear();
        writeFile(presetsFile(), c.contents);
        const auto manager = start();
        EXPECT_EQ(names(manager->presets()), kDefaultNames);
        EXPECT_EQ(onDisk(), manager->presets());
        // One entry is the presets file itself; the second, when present, is the copy under the
        // unreadable suffix.
        EXPECT_EQ(folderEntries().size(), c.keptAside ? 2u : 1u);
        ASSERT_EQ(problems.size(), c.keptAside ? 1u : 0u) << "the user hears of a list that became the defaults";
        if (c.keptAside) {
            EXPECT_EQ(readFile(appFolder() / "presets.json.unreadable-20260101T000000Z"), c.contents);
            EXPECT_EQ(problems[0].kind, platform::FileProblem::Kind::keptAside);
            EXPECT_EQ(problems[0].keptAs, appFolder() / "presets.json.unreadable-20260101T000000Z");
        }
    }
}

TEST_F(ProfileManagerTest, DeletingEveryPresetBringsFreshDefaultsAtTheNextStart) {
    std::vector<Uuid> firstIds;
    {
        const auto manager = start();
        for (const auto& p : manager->presets()) firstIds.push_back(p.id);
        for (const auto& id : firstIds) manager->deletePreset(id);
        EXPECT_TRUE(manager->presets().empty());
        EXPECT_EQ(readFile(presetsFile()), "[]");
    }
    // The hour's advance lets the createdAt check tell the reseeded defaults from the first ones.
    clock.advance(1h);
    restart();
    const auto manager = start();
    ASSERT_EQ(names(manager->presets()), kDefaultNames);
    for (const auto& p : manager->presets()) {
        // None of the new ids may repeat an id from the deleted set.
        EXPECT_EQ(std::count(firstIds.begin(), firstIds.end(), p.id), 0);
        EXPECT_EQ(p.createdAt, clock.now());
    }
}

TEST_F(ProfileManagerTest, AddAndDuplicateAppendNewPresetsWithoutCheckingNames) {
    const auto manager = startWith({ClickPreset("Office Automation", ClickConfig(clock.now()), true, clock.now())});
    const ClickPreset office = manager->presets()[0];
    clock.advance(5s);
    ClickConfig config(clock.now());
    config.maxClicks = 12;

    manager->addPreset("Office Automation", config);
    manager->addPreset("", config);
    manager->duplicatePreset(office);
    manager->duplicatePreset(office);
    // The last preset is itself a copy, so its duplicate gains a second " Copy".
    manager->duplicatePreset(manager->presets().back());
    // The source of a copy need not be in the list any more.
    const ClickPreset gone("Gone", config, true, clock.now());
    manager->duplicatePreset(gone);

    const auto& presets = manager->presets();
    EXPECT_EQ(names(presets),
              (std::vector<std::string>{"Office Automation", "Office Automation", "", "Office Automation Copy",
                                        "Office Automation Copy", "Office Automation Copy Copy", "Gone Copy"}));
    // Index 0 is the stored favourite. Every appended preset is expected to be no favourite, to
    // carry the advanced time, and to have an id unlike every earlier one.
    for (std::size_t i = 1; i < presets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(presets[i].isFavorite);
        EXPECT_EQ(presets[i].createdAt, clock.now());
        // Indexes 1, 2 and 6 hold config: two adds, and the copy of gone, which was built from
        // config. Indexes 3 to 5 are copies of office.
        EXPECT_EQ(presets[i].config, i <= 2 || i == 6 ? config : office.config);
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(presets[i].id, presets[j].id);
    }
    EXPECT_EQ(onDisk(), presets);
    // One write from the load, plus one for each of the six add and duplicate calls.
    EXPECT_EQ(presetWrites(), 1 + 6);
}

TEST_F(ProfileManagerTest, ToggleAndRenameChangeTheFirstMatchAndWriteNothingForAnUnknownId) {
    const ClickPreset first("First", ClickConfig(clock.now()), false, clock.now());
    ClickPreset twin = first;  // the same id twice: only the first is changed
    twin.name = "Twin";
    const auto manager = startWith({first, twin});
    int changed = 0;
    // Connected after start, so changed counts only the calls below.
    QObject::connect(manager.get(), &ProfileManager::presetsChanged, [&] { ++changed; });
    const int writes = presetWrites();
    const Uuid unknown = Uuid::random();

    // An unknown id changes nothing, emits no signal and writes nothing.
    manager->toggleFavorite(unknown);
    manager->renamePreset(unknown, "Nobody");
    EXPECT_EQ(presetWrites(), writes);
    EXPECT_EQ(changed, 0);

    manager->toggleFavorite(first.id);
    // The new name is stored untrimmed, spaces and tab included.
    manager->renamePreset(first.id, "  Renamed\t");
    EXPECT_EQ(presetWrites(), writes + 2);
    EXPECT_EQ(changed, 2);
    ASSERT_EQ(manager->presets().size(), 2u);
    EXPECT_TRUE(manager->presets()[0].isFavorite);
    EXPECT_EQ(manager->presets()[0].name, "  Renamed\t");
    EXPECT_FALSE(manager->presets()[1].isFavorite);
    EXPECT_EQ(manager->presets()[1].name, "Twin");
    EXPECT_EQ(onDisk(), manager->presets());

    // A second toggle turns the favourite off again.
    manager->toggleFavorite(first.id);
    EXPECT_FALSE(manager->presets()[0].isFavorite);
}

// Unlike toggle and rename, delete writes and signals even when the id matches nothing.
TEST_F(ProfileManagerTest, DeleteRemovesThePresetAndAlwaysWrites) {
    const ClickPreset a("A", ClickConfig(clock.now()), false, clock.now());
    const ClickPreset b("B", ClickConfig(clock.now()), false, clock.now());
    const auto manager = startWith({a, b});
    int changed = 0;
    QObject::connect(manager.get(), &ProfileManager::presetsChanged, [&] { ++changed; });
    const int writes = presetWrites();

    manager->deletePreset(Uuid::random());
    EXPECT_EQ(names(manager->presets()), (std::vector<std::string>{"A", "B"}));
    // The list is unchanged, yet the file was still replaced once.
    EXPECT_EQ(presetWrites(), writes + 1);

    manager->deletePreset(a.id);
    EXPECT_EQ(names(manager->presets()), std::vector<std::string>{"B"});
    EXPECT_EQ(names(onDisk()), std::vector<std::string>{"B"});
    EXPECT_EQ(presetWrites(), writes + 2);
    // The count of 2 includes the delete that removed nothing.
    EXPECT_EQ(changed, 2);
}

// Two presets of one id were renamed, favoured and deleted together: deleting "Beta" deleted "Alpha" too.
TEST_F(ProfileManagerTest, APresetWhoseIdRepeatsAnEarlierOneGetsANewIdAtLoadAndTheFileIsSavedSo) {
    // Beta and Gamma are copies of alpha, so three presets share one id, with Other between them.
    const ClickPreset alpha("Alpha", ClickConfig(clock.now()), false, clock.now());
    const ClickPreset other("Other", ClickConfig(clock.now()), false, clock.now());
    ClickPreset beta = alpha;
    beta.name = "Beta";
    ClickPreset gamma = alpha;
    gamma.name = "Gamma";
    const auto manager = startWith({alpha, beta, other, gamma});
    const auto& presets = manager->presets();
    ASSERT_EQ(names(presets), (std::vector<std::string>{"Alpha", "Beta", "Other", "Gamma"}));
    // At load the first occurrence keeps the id, and each later repeat gets a fresh id of its own.
    // The on-disk check shows the new ids were saved.
    EXPECT_EQ(presets[0].id, alpha.id) << "the first keeps its id";
    EXPECT_EQ(presets[2].id, other.id);
    EXPECT_NE(presets[1].id, alpha.id);
    EXPECT_NE(presets[3].id, alpha.id);
    EXPECT_NE(presets[1].id, presets[3].id);
    EXPECT_EQ(presets[1].config, beta.config) << "nothing but the id changes";
    EXPECT_EQ(onDisk(), presets);

    // Beta's new id now removes Beta alone.
    manager->deletePreset(presets[1].id);
    EXPECT_EQ(names(manager->presets()), (std::vector<std::string>{"Alpha", "Other", "Gamma"}));
    EXPECT_EQ(names(onDisk()), (std::vector<std::string>{"Alpha", "Other", "Gamma"}));
}

// Offsets refer to the list before any removal, and 17, past the end, is ignored. Removing 0 and 2
// from Gaming, Office, Quality, Fourth leaves Office and Fourth.
TEST_F(ProfileManagerTest, DeletingAtOffsetsKeepsTheOrderOfTheRest) {
    const auto manager = start();  // the three defaults
    manager->addPreset("Fourth", ClickConfig(clock.now()));
    manager->deletePresets({0, 2, 17});
    EXPECT_EQ(names(manager->presets()), (std::vector<std::string>{"Office Automation", "Fourth"}));
    EXPECT_EQ(onDisk(), manager->presets());
}

TEST_F(ProfileManagerTest, StoringTheListPublishesThenWritesIt) {
    const auto manager = start();
    auto edited = manager->presets();
    edited[1].config.intervalSeconds = 9;
    // At each signal, records whether the file already holds the edited interval.
    std::vector<bool> editOnDiskAtSignal;
    QObject::connect(manager.get(), &ProfileManager::presetsChanged,
                     [&] { editOnDiskAtSignal.push_back(onDisk()[1].config.intervalSeconds == 9); });
    const int writes = presetWrites();
    manager->setPresets(edited);
    // Observers hear of the change before the file holds it; then it is written once.
    EXPECT_EQ(editOnDiskAtSignal, std::vector<bool>{false});
    EXPECT_EQ(presetWrites(), writes + 1);
    EXPECT_EQ(onDisk(), edited);
    // The Qt property "presets" returns the same list as the accessor.
    EXPECT_EQ(manager->property("presets").value<std::vector<ClickPreset>>(), edited);
}
