/*
 * Tests StorageManager on its own. It covers the last active preset id kept in user defaults,
 * loading and saving presets.json and history.json when those files are missing, undecodable,
 * hostile or half written, and the dialog-driven configuration import and export and CSV history
 * export. StorageFixture supplies storage(), restart(), the fake defaults, clock, chooser and
 * queue. A dialog is asked for only when queue.drain() runs, so each test checks what has and has
 * not happened before and after that point. Files are compared byte for byte with readFile, or by
 * kind and content with fingerprint.
 */
#include "engine/model_json.hpp"
#include "rename_watch.hpp"
#include "services/history_csv.hpp"
#include "storage_fixture.hpp"
#include "support/hostile_files.hpp"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

using namespace clicktrove;
using clicktrove::testing::fingerprint;
using clicktrove::testing::HostileFile;
using clicktrove::testing::linkTarget;
using clicktrove::testing::readFile;
using clicktrove::testing::StorageFixture;
using clicktrove::testing::writeFile;
using platform::FileKind;
using platform::FileProblem;
using platform::OpenFileRequest;
using platform::SaveFileRequest;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The user-defaults key the tests read and write directly, to check the stored form of the id.
const char* const kKey = "Clicktrove.lastActivePresetId";

// Builds a non-favorite preset whose configuration and creation time are both at. The millisecond
// interval lets presets in one list differ.
ClickPreset preset(const std::string& name, Date at, std::int64_t milliseconds = 0) {
    ClickConfig config(at);
    config.intervalMilliseconds = milliseconds;
    return ClickPreset(name, config, false, at);
}

// Joins already-encoded JSON texts into an array. The comma goes in only once out holds more than
// "[", so {"a","b"} gives "[a,b]".
std::string jsonArray(const std::vector<std::string>& elements) {
    std::string out = "[";
    for (const auto& e : elements) out.append(out.size() > 1 ? "," : "").append(e);
    return out.append("]");
}

// Every field is fixed except the time and the click count, so a test varies only what it checks.
HistoryRecord run(Date at, std::int64_t clicks) {
    return HistoryRecord(at, clicks, 1.5, ClickType::right, 12.5);
}

}  // namespace

class StorageManagerTest : public StorageFixture {};

TEST_F(StorageManagerTest, FirstUseCreatesTheFolderAndItsMissingParents) {
    // Removes the data home itself, so the app folder's parents are missing too.
    fs::remove_all(tempHome.dataHome());
    storage();
    EXPECT_TRUE(fs::is_directory(appFolder()));
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(StorageManagerTest, LastActivePresetIdIsStoredAsUpperCaseTextAndRemovedForNone) {
    const Uuid id = *Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    storage().setLastActivePresetId(id);
    // The id is stored as its upper-case text.
    EXPECT_EQ(defaults.value(kKey), nlohmann::json("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_EQ(storage().lastActivePresetId(), id);

    // Setting no id removes the key instead of storing a null.
    storage().setLastActivePresetId(std::nullopt);
    EXPECT_FALSE(defaults.value(kKey).has_value());
    EXPECT_FALSE(storage().lastActivePresetId().has_value());
}

// Only the hyphenated UUID text is read back, in either case, and always comes out upper case.
// Empty text, text without hyphens, text that is not a UUID, and a non-string value all read as no
// id.
TEST_F(StorageManagerTest, LastActivePresetIdReadsOnlyUuidTexts) {
    struct Case {
        nlohmann::json stored;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"e621e1f8-c36c-495a-93fc-0c247a3e6e5f", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},
        {"not-a-uuid", std::nullopt},
        {"", std::nullopt},
        {"E621E1F8C36C495A93FC0C247A3E6E5F", std::nullopt},
        {42, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        defaults.setValue(kKey, c.stored);
        const auto id = storage().lastActivePresetId();
        // Compares text forms, so a case expecting no id passes only when lastActivePresetId
        // returns none.
        EXPECT_EQ(id ? std::optional(id->text()) : std::nullopt, c.expected);
    }
}

TEST_F(StorageManagerTest, MissingFilesLoadAsEmptyListsAndCreateNothing) {
    // Missing files load as empty lists. They are neither created nor set aside.
    EXPECT_TRUE(storage().loadPresets().empty());
    EXPECT_TRUE(storage().loadHistory().empty());
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(StorageManagerTest, UndecodableFilesLoadEmptyAndAreKeptAsideUnderTheirUtcTime) {
    const std::string goodPreset = *toCompactJsonText(preset("Good", clock.now()));
    nlohmann::json brokenPreset = nlohmann::json::parse(goodPreset);
    brokenPreset["config"].erase("notifyOnComplete");
    nlohmann::json recordWithoutType = nlohmann::json::parse(*toCompactJsonText(run(clock.now(), 5)));
    recordWithoutType.erase("clickType");
    nlohmann::json recordOfUnknownType = nlohmann::json::parse(*toCompactJsonText(run(clock.now(), 5)));
    recordOfUnknownType["clickType"] = "Triple Click";

    struct Case {
        const char* file;
        std::string contents;
    };
    // Each case breaks the file in a different way: not JSON, empty, an object instead of an
    // array, one bad element after a good one, a cut-off array, a record missing its type or
    // naming an unknown type, and bytes that are not UTF-8. One bad element is enough to reject
    // the whole file.
    const std::vector<Case> cases = {
        {"presets.json", "not json at all"},
        {"presets.json", ""},
        {"presets.json", "{}"},
        {"presets.json", jsonArray({goodPreset, brokenPreset.dump()})},
        {"presets.json", jsonArray({goodPreset}).substr(0, goodPreset.size() / 2)},
        {"history.json", jsonArray({recordWithoutType.dump()})},
        {"history.json", jsonArray({recordOfUnknownType.dump()})},
        {"history.json", "[\xff\xfe]"},
    };
    clock.setNow(Date(std::chrono::seconds(1765355400)));  // 2025-12-10 08:30:00 UTC
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contents);
        // Each case starts from an empty folder and a fresh StorageManager, so the only entry left
        // afterwards is the kept copy.
        fs::remove_all(appFolder());
        restart();
        writeFile(appFolder() / c.file, c.contents);
        const bool empty =
            std::string(c.file) == "presets.json" ? storage().loadPresets().empty() : storage().loadHistory().empty();
        EXPECT_TRUE(empty);
        // The kept copy's name adds ".unreadable-" and the clock's time in UTC to the file name.
        const std::string kept = std::string(c.file) + ".unreadable-20251210T083000Z";
        // The bad file was moved aside, not copied, and loading wrote no replacement file.
        EXPECT_EQ(folderEntries(), std::vector<std::string>{kept});
        // The kept copy holds exactly the bytes that were written.
        EXPECT_EQ(readFile(appFolder() / kept), c.contents);
    }
}

TEST_F(StorageManagerTest, HostilePresetsAndHistoryFilesGiveTheirOutcomeAndNothingIsDestroyed) {
    const std::vector<ClickPreset> presets = {preset("Fresh", clock.now())};
    const std::vector<HistoryRecord> history = {run(clock.now(), 3)};
    // Every hostile file kind is tried under both file names. Each row states the outcome it must
    // have: kept aside, started afresh, or left alone.
    for (const char* name : {StorageManager::kPresetsFileName, StorageManager::kHistoryFileName}) {
        const bool isPresets = std::string(name) == StorageManager::kPresetsFileName;
        for (const HostileFile& row : clicktrove::testing::hostileFiles()) {
            SCOPED_TRACE(std::string(name) + ": " + row.name);
            fs::remove_all(appFolder());
            fs::create_directories(appFolder());
            restart();
            const fs::path file = appFolder() / name;
            // plant puts the row's hostile entry at the file's path. The second path is where a
            // row that needs another place, such as a link target, puts it.
            row.plant(file, tempHome.root() / "elsewhere" / name / row.name);
            const std::string before = fingerprint(file);
            const std::string targetBefore = fingerprint(linkTarget(file));
            storage();  // created before the folder turns read-only, as at any start

            std::optional<FileProblem> problem;
            bool empty = false;
            bool saved = false;
            // Loading and saving run under whatever conditions the row sets up around the file.
            clicktrove::testing::underConditions(row, file, tempHome.root(), [&] {
                empty = isPresets ? storage().loadPresets(&problem).empty() : storage().loadHistory(&problem).empty();
                saved = isPresets ? storage().savePresets(presets) : storage().saveHistory(history);
            });
            EXPECT_TRUE(empty);
            switch (row.outcome) {
                // A file that could be moved aside is reported with the kept copy's path, and that
                // copy fingerprints as the original did. The save then goes ahead.
                case HostileFile::Outcome::keptAside:
                    ASSERT_TRUE(problem.has_value());
                    EXPECT_EQ(problem->kind, FileProblem::Kind::keptAside);
                    EXPECT_EQ(fingerprint(problem->keptAs), before);
                    EXPECT_TRUE(saved);
                    break;
                // Here no problem is reported and the save succeeds, yet the entry at the path
                // keeps its original fingerprint.
                case HostileFile::Outcome::startsAfresh:
                    EXPECT_FALSE(problem.has_value());
                    EXPECT_TRUE(saved);
                    EXPECT_EQ(fingerprint(file), before) << "still the link";
                    break;
                // When the file could not be kept, the save is refused, and neither the entry nor
                // its link target changes.
                case HostileFile::Outcome::leftAlone:
                    ASSERT_TRUE(problem.has_value());
                    EXPECT_EQ(problem->kind, FileProblem::Kind::notKept);
                    EXPECT_FALSE(saved) << "nothing is written over what could not be kept";
                    EXPECT_EQ(fingerprint(file), before);
                    EXPECT_EQ(fingerprint(linkTarget(file)), targetBefore);
                    break;
            }
            // Each row ends by confirming that /dev/zero is still a character device, so no load
            // or save replaced it.
            EXPECT_EQ(fingerprint("/dev/zero"), "character device");
            if (row.outcome == HostileFile::Outcome::leftAlone) continue;
            // After a save that went ahead, a fresh start must load exactly what was saved and
            // report no problem.
            restart();
            std::optional<FileProblem> again;
            if (isPresets) {
                EXPECT_EQ(storage().loadPresets(&again), presets);
            } else {
                EXPECT_EQ(storage().loadHistory(&again), history);
            }
            EXPECT_FALSE(again.has_value());
        }
    }
}

TEST_F(StorageManagerTest, AnotherBadFileInTheSameSecondDoesNotReplaceTheFirstCopy) {
    writeFile(presetsFile(), "first");
    // Sets the first bad file aside. A new bad file then takes its place under the same name.
    storage().loadPresets();
    writeFile(presetsFile(), "second");
    storage().loadPresets();
    // Both loads fall in the same clock second, so the second kept copy gets a "-2" suffix instead
    // of replacing the first.
    EXPECT_EQ(readFile(appFolder() / "presets.json.unreadable-20260101T000000Z"), "first");
    EXPECT_EQ(readFile(appFolder() / "presets.json.unreadable-20260101T000000Z-2"), "second");
}

TEST_F(StorageManagerTest, PresetsRoundTripWithNonAsciiNamesAsAPrettyPrintedArray) {
    const std::vector<ClickPreset> presets = {
        preset("Überweisung – schnell", clock.now(), 5),
        preset("日本語のプリセット", clock.now() + 1s, 10),
        preset("🖱️ \"quoted\" \\ back", clock.now() + 2s, 15),
        preset("", clock.now() + 3s, 20),
    };
    storage().savePresets(presets);
    const std::string text = readFile(presetsFile());
    // A newline shows that presets are written pretty-printed.
    EXPECT_NE(text.find('\n'), std::string::npos);
    const auto parsed = nlohmann::json::parse(text);
    ASSERT_TRUE(parsed.is_array());
    ASSERT_EQ(parsed.size(), presets.size());
    // Comparing the parsed names checks that quotes, backslashes, non-ASCII text and the empty
    // name are escaped and decoded back unchanged.
    for (std::size_t i = 0; i < presets.size(); ++i) EXPECT_EQ(parsed[i]["name"], presets[i].name);

    restart();
    EXPECT_EQ(storage().loadPresets(), presets);
}

TEST_F(StorageManagerTest, HistoryIsWrittenCompactInListOrder) {
    const std::vector<HistoryRecord> records = {run(clock.now() + 2h, 3), run(clock.now() + 1h, 2),
                                                run(clock.now(), 1)};
    storage().saveHistory(records);
    const std::string text = readFile(historyFile());
    // No newline: history is written compact. The three records are kept in the order given,
    // newest first, without being resorted.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(text).size(), 3u);
    restart();
    EXPECT_EQ(storage().loadHistory(), records);
}

TEST_F(StorageManagerTest, AListThatCannotBeEncodedLeavesThePreviousFileAsItWas) {
    const std::vector<ClickPreset> oldPresets = {preset("Old", clock.now())};
    const std::vector<HistoryRecord> oldHistory = {run(clock.now(), 4)};
    storage().savePresets(oldPresets);
    storage().saveHistory(oldHistory);
    const std::string presetsBefore = readFile(presetsFile());
    const std::string historyBefore = readFile(historyFile());

    auto badPreset = preset("NaN jitter", clock.now());
    // JSON has no NaN or infinity, so these lists cannot be encoded.
    badPreset.config.intervalRandomRangeMs = std::numeric_limits<double>::quiet_NaN();
    // A list mixing a good preset with one that cannot be encoded is not written at all, not even
    // in part.
    storage().savePresets({oldPresets[0], badPreset});
    auto badRun = run(clock.now(), 9);
    badRun.duration = std::numeric_limits<double>::infinity();
    storage().saveHistory({badRun});

    EXPECT_EQ(readFile(presetsFile()), presetsBefore);
    EXPECT_EQ(readFile(historyFile()), historyBefore);
}

TEST_F(StorageManagerTest, ACrashBetweenWriteAndRenameLeavesTheOldFileIntact) {
    const std::vector<ClickPreset> oldPresets = {preset("Old", clock.now())};
    const std::vector<ClickPreset> newPresets = {preset("New", clock.now()), preset("Newer", clock.now())};
    const std::vector<HistoryRecord> oldHistory = {run(clock.now(), 1)};
    const std::vector<HistoryRecord> newHistory = {run(clock.now() + 1h, 2), run(clock.now(), 1)};
    storage().savePresets(oldPresets);
    storage().saveHistory(oldHistory);
    const std::string presetsBefore = readFile(presetsFile());
    const std::string historyBefore = readFile(historyFile());

    // runAndCrashAtRename runs the save and kills it at the rename that would put the new file in
    // place.
    ASSERT_TRUE(clicktrove::testing::runAndCrashAtRename([&] { storage().savePresets(newPresets); }));
    ASSERT_TRUE(clicktrove::testing::runAndCrashAtRename([&] { storage().saveHistory(newHistory); }));

    EXPECT_EQ(readFile(presetsFile()), presetsBefore);
    EXPECT_EQ(readFile(historyFile()), historyBefore);
    // The writer did get as far as the new bytes: they sit complete in its temporary file.
    int temporaries = 0;
    // The one presets temporary, named with a ".presets.json.tmp-" prefix, must decode to the full
    // new list.
    for (const auto& name : folderEntries()) {
        if (name.rfind(".presets.json.tmp-", 0) == 0) {
            ++temporaries;
            EXPECT_EQ(fromJsonText<std::vector<ClickPreset>>(readFile(appFolder() / name)), newPresets);
        }
    }
    EXPECT_EQ(temporaries, 1);

    restart();
    EXPECT_EQ(storage().loadPresets(), oldPresets);
    EXPECT_EQ(storage().loadHistory(), oldHistory);
    // After the restart, the old lists load and the folder holds only the two data files.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"history.json", "presets.json"}))
        << "the next start removes what the killed saves left";
    // A save after the cleanup replaces the file normally.
    storage().savePresets(newPresets);
    EXPECT_EQ(storage().loadPresets(), newPresets);
}

TEST_F(StorageManagerTest, ConfigExportAsksOnALaterTurnAndWritesTheConfigAsItWasAtTheCall) {
    const fs::path target = tempHome.home() / "mine.json";
    // The existing file is 20000 bytes. Decoding the export below shows that no trailing bytes of
    // it remain.
    writeFile(target, std::string(20000, 'x'));  // an existing, longer file is replaced whole
    ClickConfig config(clock.now());
    config.intervalMilliseconds = 250;
    config.fixedCoordinates = {{10, 20}, {30.5, 40.25}};
    const ClickConfig exported = config;
    chooser.answer(target);

    storage().exportConfig(config);
    // The export already holds its own copy, so this later change must not reach the file.
    config.intervalMilliseconds = 999;
    // No dialog until the queue runs.
    EXPECT_TRUE(chooser.requests().empty());
    queue.drain();

    ASSERT_EQ(chooser.requests().size(), 1u);
    const auto& request = std::get<SaveFileRequest>(chooser.requests()[0]);
    EXPECT_EQ(request.title, "Export Click Configuration");
    EXPECT_EQ(request.proposedName, "click_config.json");
    EXPECT_EQ(request.kind, FileKind::json);
    const std::string text = readFile(target);
    // A newline shows that the exported configuration is pretty-printed.
    EXPECT_NE(text.find('\n'), std::string::npos);
    EXPECT_EQ(fromJsonText<ClickConfig>(text), exported);
}

TEST_F(StorageManagerTest, HistoryExportWritesTheCsvOfTheListAsItWasAtTheCall) {
    const fs::path target = tempHome.home() / "runs.csv";
    writeFile(target, "old export");
    std::vector<HistoryRecord> records = {run(clock.now() + 1h, 20), run(clock.now(), 10)};
    const auto exported = records;
    chooser.answer(target);

    storage().exportHistoryCSV(records);
    // Clearing the caller's list after the call must not empty the export.
    records.clear();
    EXPECT_TRUE(chooser.requests().empty());
    queue.drain();

    ASSERT_EQ(chooser.requests().size(), 1u);
    const auto& request = std::get<SaveFileRequest>(chooser.requests()[0]);
    EXPECT_EQ(request.title, "Export Click History to CSV");
    EXPECT_EQ(request.proposedName, "click_history.csv");
    EXPECT_EQ(request.kind, FileKind::csv);
    // The file holds exactly HistoryCsv's text for the list as it was at the call.
    EXPECT_EQ(readFile(target), HistoryCsv::text(exported));
}

TEST_F(StorageManagerTest, CancelledExportsWriteNothing) {
    // One cancel for each of the two dialogs that follow.
    chooser.cancel();
    chooser.cancel();
    storage().exportConfig(ClickConfig(clock.now()));
    storage().exportHistoryCSV({run(clock.now(), 1)});
    queue.drain();
    EXPECT_EQ(chooser.requests().size(), 2u);
    // With both dialogs cancelled, nothing is written in the home folder or the app folder.
    EXPECT_TRUE(fs::is_empty(tempHome.home()));
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(StorageManagerTest, ConfigImportCompletesOnceAfterTheDialogWithTheConfigOrNothing) {
    ClickConfig config(clock.now());
    config.clickType = ClickType::scrollUp;
    config.maxClicks = 77;
    nlohmann::json lacking = nlohmann::json::parse(*toCompactJsonText(config));
    lacking.erase("soundVolume");

    struct Case {
        const char* what;
        std::optional<std::string> fileContents;  // none: the user cancels
        bool decodes;
    };
    // Only a bare configuration with every key decodes. A preset, a presets array, a configuration
    // missing a key, and text that is not JSON all complete with nothing, just as a cancel does.
    const std::vector<Case> cases = {
        {"cancelled", std::nullopt, false},
        {"a bare configuration", *toPrettyJsonText(config), true},
        {"a preset", *toPrettyJsonText(preset("P", clock.now())), false},
        {"a presets file", *toPrettyJsonText(std::vector<ClickPreset>{preset("P", clock.now())}), false},
        {"a configuration lacking a key", lacking.dump(), false},
        {"not JSON", "click_config", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.fileContents) {
            const fs::path file = tempHome.home() / "chosen.json";
            writeFile(file, *c.fileContents);
            chooser.answer(file);
        } else {
            chooser.cancel();
        }
        int calls = 0;
        std::optional<ClickConfig> received;
        storage().importConfig([&](std::optional<ClickConfig> result) {
            ++calls;
            received = std::move(result);
        });
        // The completion is never called before the dialog has run.
        EXPECT_EQ(calls, 0);
        queue.drain();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(received.has_value(), c.decodes);
        if (c.decodes && received) {
            EXPECT_EQ(*received, config);
        }
    }
    // Each case asked for exactly one open dialog.
    ASSERT_EQ(chooser.requests().size(), cases.size());
    const auto& request = std::get<OpenFileRequest>(chooser.requests()[0]);
    EXPECT_EQ(request.title, "Import Click Configuration");
    EXPECT_EQ(request.kind, FileKind::json);
}

// A file anyone can edit, or an older version wrote, may hold numbers the Dashboard's fields never take. They
// arrive as the values the run already treats them as (0: no interval part, no limit, no drag time), so the
// fields never show "-5" ms or "-3" clicks; the rest of the configuration is as written.
TEST_F(StorageManagerTest, ConfigurationsFromFilesComeWithValuesTheirFieldsCanTake) {
    // The negative interval parts, click limit and drag time must come back as 0. The zero
    // seconds, middle click, negative coordinate and random range stay as written.
    ClickConfig written(clock.now());
    written.intervalSeconds = 0;
    written.intervalMilliseconds = -5;
    written.intervalMinutes = -2;
    written.maxClicks = -3;
    written.dragDuration = -0.5;
    written.clickType = ClickType::middle;
    written.fixedCoordinates = {{-40, 12.5}};
    written.intervalRandomRangeMs = 300;
    ClickConfig expected = written;
    expected.intervalMilliseconds = 0;
    expected.intervalMinutes = 0;
    expected.maxClicks = 0;
    expected.dragDuration = 0;

    const fs::path file = tempHome.home() / "click_config.json";
    writeFile(file, *toPrettyJsonText(written));
    chooser.answer(file);
    std::optional<ClickConfig> imported;
    std::vector<FileProblem> problems;
    storage().importConfig([&](std::optional<ClickConfig> result) { imported = std::move(result); },
                           [&](const FileProblem& problem) { problems.push_back(problem); });
    queue.drain();
    ASSERT_TRUE(imported.has_value());
    EXPECT_EQ(*imported, expected);
    // Clamping is not reported as a problem.
    EXPECT_TRUE(problems.empty());

    // The same clamping applies to a configuration inside a preset loaded from presets.json.
    ClickPreset stored("Hand-edited", written, true, clock.now());
    writeFile(presetsFile(), *toPrettyJsonText(std::vector<ClickPreset>{stored}));
    const auto presets = storage().loadPresets();
    ASSERT_EQ(presets.size(), 1u);
    ClickPreset loaded = stored;
    loaded.config = expected;
    EXPECT_EQ(presets[0], loaded) << "name, identifier and the rest as stored";
}

TEST_F(StorageManagerTest, FailedImportsAndExportsAreReportedAndCancelledOnesAreNot) {
    const fs::path fifo = tempHome.home() / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = tempHome.home() / "a folder.json";
    fs::create_directories(folder);
    const fs::path noFolder = tempHome.home() / "missing" / "out.json";
    writeFile(tempHome.home() / "preset.json", *toPrettyJsonText(preset("P", clock.now())));
    // Import failures give fixed reasons, while export failures give the strerror text of the
    // failing write. A cancelled dialog reports nothing.
    const struct {
        const char* what;
        std::function<void(platform::FileProblemReport)> start;
        std::optional<fs::path> chosen;  // none: cancelled
        std::optional<FileProblem::Kind> reported;
        std::string reason;
    } cases[] = {
        {"import of a FIFO, without waiting", [&](auto r) { storage().importConfig({}, r); }, fifo,
         FileProblem::Kind::notRead, "not a regular file"},
        {"import of a preset", [&](auto r) { storage().importConfig({}, r); }, tempHome.home() / "preset.json",
         FileProblem::Kind::notRead, "not a click configuration"},
        {"import of a file that is gone", [&](auto r) { storage().importConfig({}, r); }, tempHome.home() / "gone.json",
         FileProblem::Kind::notRead, "the file is gone"},
        {"cancelled import", [&](auto r) { storage().importConfig({}, r); }, std::nullopt, std::nullopt, ""},
        {"export onto a folder", [&](auto r) { storage().exportConfig(ClickConfig(clock.now()), r); }, folder,
         FileProblem::Kind::notSaved, std::strerror(EISDIR)},
        {"export onto a FIFO nobody reads", [&](auto r) { storage().exportConfig(ClickConfig(clock.now()), r); }, fifo,
         FileProblem::Kind::notSaved, std::strerror(ENXIO)},
        {"CSV export into a missing folder", [&](auto r) { storage().exportHistoryCSV({}, r); }, noFolder,
         FileProblem::Kind::notSaved, std::strerror(ENOENT)},
        {"cancelled export", [&](auto r) { storage().exportConfig(ClickConfig(clock.now()), r); }, std::nullopt,
         std::nullopt, ""},
    };
    // Each case answers or cancels the next dialog, then starts the operation with a report
    // callback that collects problems.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.chosen) {
            chooser.answer(*c.chosen);
        } else {
            chooser.cancel();
        }
        std::vector<FileProblem> reports;
        c.start([&](const FileProblem& p) { reports.push_back(p); });
        // Problems are reported only once the dialog has run.
        EXPECT_TRUE(reports.empty()) << "only after the dialog";
        queue.drain();
        ASSERT_EQ(reports.size(), c.reported ? 1u : 0u);
        if (!c.reported) continue;
        EXPECT_EQ(reports[0].kind, *c.reported);
        EXPECT_EQ(reports[0].file, *c.chosen);
        EXPECT_EQ(reports[0].reason, c.reason);
    }
    // The FIFO was neither read to completion nor replaced, and the folder stayed empty.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(StorageManagerTest, ImportOfAFileThatVanishedCompletesWithNothing) {
    // The chosen file does not exist, so the import completes once with no configuration.
    chooser.answer(tempHome.home() / "gone.json");
    int calls = 0;
    storage().importConfig([&](std::optional<ClickConfig> result) {
        ++calls;
        EXPECT_FALSE(result.has_value());
    });
    queue.drain();
    EXPECT_EQ(calls, 1);
}

// Measured before: an export onto an existing file on a full disk left 4096 bytes of cut-off JSON.
TEST_F(StorageManagerTest, AnExportThatFailsPartWayLeavesTheFileItWouldReplace) {
    std::vector<HistoryRecord> records;
    // 150 records make the CSV far longer than the 256-byte limit the child sets.
    for (int i = 0; i < 150; ++i) records.push_back(run(clock.now(), i + 1));
    const struct {
        const char* what;
        std::function<void(platform::FileProblemReport)> start;
    } cases[] = {
        {"configuration", [&](auto r) { storage().exportConfig(ClickConfig(clock.now()), r); }},
        {"history as CSV", [&](auto r) { storage().exportHistoryCSV(records, r); }},
    };
    const fs::path target = tempHome.home() / "export.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The old file is 200 bytes, under the limit, so only the export's write can fail.
        const std::string old(200, 'o');
        writeFile(target, old);
        // The unusual mode lets the check below tell the original file from a replacement.
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The export runs in a child so that the file-size limit does not bind the test process.
        if (pid == 0) {
            // Files may not grow past 256 bytes in this child: a writer that fails part-way, as a full disk.
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{256, 256};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            chooser.answer(target);
            std::string reason = "nothing reported";
            c.start([&](const FileProblem& p) { reason = p.reason; });
            queue.drain();
            // The child sends the reported reason through the pipe. The parent reads until
            // end-of-file.
            [[maybe_unused]] const auto n = ::write(pipeFds[1], reason.data(), reason.size());
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        std::string reason;
        char buffer[128];
        ssize_t n;
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) reason.append(buffer, std::size_t(n));
        ::close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);

        // The failed write is reported with EFBIG's text.
        EXPECT_EQ(reason, std::strerror(EFBIG));
        // The file the export would have replaced keeps its contents and mode, and no temporary
        // file is left in the home folder.
        EXPECT_EQ(readFile(target), old);
        EXPECT_EQ(fs::status(target).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        for (const auto& e : fs::directory_iterator(tempHome.home())) {
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
        }
    }
}
