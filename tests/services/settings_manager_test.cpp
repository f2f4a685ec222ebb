/*
 * Tests SettingsManager over the fixture's fake store, login item and activation policy. A shared
 * journal records saves, signals and side effects in the order they happen. The settings are one
 * ten-key JSON object, saved as compact text under SettingsManager::userDefaultsKey and read back
 * through record() and saves(). The tests expect a load to assign each stored value through its
 * setter and then save once. A record that does not decode is copied under a suffixed key,
 * removed, reported, and replaced by defaults. Launch at login is reconciled with the login item
 * both when it is assigned and at start.
 */
#include "engine/model_json.hpp"
#include "platform/xdg_login_item.hpp"
#include "settings_fixture.hpp"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

using clicktrove::AccentThemeColor;
using clicktrove::AppTheme;
using clicktrove::ClickConfig;
using clicktrove::ClickType;
using clicktrove::SettingsManager;
using clicktrove::testing::SettingsFixture;
using nlohmann::json;
using Policy = clicktrove::platform::ActivationPolicy::Policy;
using Status = clicktrove::platform::LoginItem::Status;
using Strings = std::vector<std::string>;

namespace {
// A complete, valid record with values other than the defaults.
json storedRecord() {
    // Whole seconds, so the dates survive the round trip through seconds-since-2001 exactly.
    ClickConfig config(std::chrono::system_clock::from_time_t(1'800'000'000));
    // These two fields differ from a default ClickConfig, so a remembered configuration can be
    // told from a reset one.
    config.maxClicks = 77;
    config.clickType = ClickType::doubleClick;
    // Every value except rememberLastConfig differs from the first-launch defaults, so each one
    // can be seen to load.
    return json{{"theme", "Dark"},
                {"accentColor", "Mint"},
                {"launchAtLogin", true},
                {"startMinimized", true},
                {"rememberLastConfig", true},
                {"showDockIcon", false},
                {"playSound", true},
                {"soundName", "Glass"},
                {"soundVolume", 0.25},
                {"lastConfig", *clicktrove::toJson(config)}};
}
// Wraps the record's text in a JSON string, the data-value form in which the store holds the
// settings.
json asData(const json& record) {
    return record.dump();
}

// Returns a hook that connects signal to an increment of count. The lambda holds count by
// reference, so the int must outlive the connection.
template <class Signal>
std::function<void(SettingsManager&, int&)> counting(Signal signal) {
    return [signal](SettingsManager& s, int& count) { QObject::connect(&s, signal, &s, [&count] { ++count; }); };
}
}  // namespace

class SettingsManagerTest : public SettingsFixture {};

// With no stored record only the activation policy is set. Nothing is saved and the store stays
// empty.
TEST_F(SettingsManagerTest, FirstLaunchKeepsTheDefaultsWritesNothingAndSendsNothing) {
    auto& s = settings();
    EXPECT_EQ(s.theme(), AppTheme::system);
    EXPECT_EQ(s.accentColor(), AccentThemeColor::blue);
    EXPECT_FALSE(s.launchAtLogin());
    EXPECT_FALSE(s.startMinimized());
    EXPECT_TRUE(s.rememberLastConfig());
    EXPECT_TRUE(s.showDockIcon());
    EXPECT_FALSE(s.playSound());
    EXPECT_EQ(s.soundName(), "Tink");
    EXPECT_EQ(s.soundVolume(), 0.5);
    EXPECT_EQ(s.lastConfig().maxClicks, 0);
    EXPECT_EQ(journal, Strings{"policy regular"}) << "no record, no signal, no login-item call";
    EXPECT_TRUE(defaults.store.snapshot().empty());
}

// Each setter is called twice with the same value. Both calls must save the full record, repeat
// the side effect and emit the signal.
TEST_F(SettingsManagerTest, EveryAssignmentSavesTheWholeRecordAndRunsItsSideEffectEvenWhenUnchanged) {
    ClickConfig edited;
    edited.maxClicks = 5;
    struct Case {
        const char* key;
        std::function<void(SettingsManager&)> assign;
        std::function<void(SettingsManager&, int&)> watch;
        json stored;
        Strings effect;  // journal of one assignment
    };
    // In effect, only theme, accent colour, launch at login and the taskbar icon add journal lines
    // beyond the save.
    const Case cases[] = {
        {"theme",
         [](auto& s) { s.setTheme(AppTheme::dark); },
         counting(&SettingsManager::themeChanged),
         "Dark",
         {"save", "ThemeChanged theme=Dark"}},
        {"accentColor",
         [](auto& s) { s.setAccentColor(AccentThemeColor::mint); },
         counting(&SettingsManager::accentColorChanged),
         "Mint",
         {"save", "AccentColorChanged color=Mint"}},
        {"launchAtLogin",
         [](auto& s) { s.setLaunchAtLogin(false); },
         counting(&SettingsManager::launchAtLoginChanged),
         false,
         {"save", "login unregister"}},
        {"startMinimized",
         [](auto& s) { s.setStartMinimized(true); },
         counting(&SettingsManager::startMinimizedChanged),
         true,
         {"save"}},
        {"rememberLastConfig",
         [](auto& s) { s.setRememberLastConfig(false); },
         counting(&SettingsManager::rememberLastConfigChanged),
         false,
         {"save"}},
        {"showDockIcon",
         [](auto& s) { s.setShowDockIcon(false); },
         counting(&SettingsManager::showDockIconChanged),
         false,
         {"save", "policy accessory"}},
        {"playSound",
         [](auto& s) { s.setPlaySound(true); },
         counting(&SettingsManager::playSoundChanged),
         true,
         {"save"}},
        {"soundName",
         [](auto& s) { s.setSoundName("Glass"); },
         counting(&SettingsManager::soundNameChanged),
         "Glass",
         {"save"}},
        {"soundVolume",
         [](auto& s) { s.setSoundVolume(0.75); },
         counting(&SettingsManager::soundVolumeChanged),
         0.75,
         {"save"}},
        {"lastConfig",
         [&](auto& s) { s.setLastConfig(edited); },
         counting(&SettingsManager::lastConfigChanged),
         *clicktrove::toJson(edited),
         {"save"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Removing the record and restarting gives each case a manager that loaded the defaults.
        defaults.store.removeValue(SettingsManager::userDefaultsKey);
        restart();
        auto& s = settings();
        journal.clear();
        int notified = 0;
        c.watch(s, notified);
        c.assign(s);
        c.assign(s);
        // The expected journal is the single-assignment effect, twice over.
        Strings twice = c.effect;
        twice.insert(twice.end(), c.effect.begin(), c.effect.end());
        EXPECT_EQ(journal, twice);
        EXPECT_EQ(notified, 2) << "observers hear every assignment";
        const json stored = record();
        ASSERT_TRUE(stored.is_object());
        // Ten keys: the whole record is rewritten, not only the key just set.
        EXPECT_EQ(stored.size(), 10u);
        EXPECT_EQ(stored[c.key], c.stored);
    }
}

// The value is a JSON string of compact text whose keys keep a fixed order. The prefix is compared
// as text up to lastConfig, and lastConfig itself by content.
TEST_F(SettingsManagerTest, RecordIsCompactJsonWithTheTenKeysInOrder) {
    auto& s = settings();
    s.setTheme(AppTheme::dark);
    s.setAccentColor(AccentThemeColor::mint);
    const auto stored = defaults.store.value(SettingsManager::userDefaultsKey);
    ASSERT_TRUE(stored && stored->is_string()) << "held as a data value: the JSON text";
    const std::string text = stored->get<std::string>();
    const std::string head =
        R"({"theme":"Dark","accentColor":"Mint","launchAtLogin":false,"startMinimized":false,)"
        R"("rememberLastConfig":true,"showDockIcon":true,"playSound":false,"soundName":"Tink","soundVolume":0.5,)"
        R"("lastConfig":{)";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(json::parse(text)["lastConfig"], json(*clicktrove::toJson(s.lastConfig())));
}

TEST_F(SettingsManagerTest, LoadAssignsEverySettingThroughItsSetterInOrderAndSavesOnce) {
    auto stored = storedRecord();
    // A stored record much larger than the settings need: each save writes all of it, so one is the most a
    // start may cost.
    stored["lastConfig"]["fixedCoordinates"] = json::array();
    // Twenty thousand pairs make every save costly, so the saves count pins a start to one save.
    for (int i = 0; i < 20000; ++i) stored["lastConfig"]["fixedCoordinates"].push_back({i, i});
    storeRecord(asData(stored));
    auto& s = settings();
    EXPECT_EQ(journal, (Strings{"ThemeChanged theme=Dark", "AccentColorChanged color=Mint", "login register",
                                "policy accessory", "save", "policy accessory"}))
        << "both signals before the login-item and taskbar steps, one save after the last setter; the policy "
           "once more by the initialiser";
    EXPECT_EQ(saves(), 1 + 1) << "the test's own write and the load's one save";
    EXPECT_EQ(s.theme(), AppTheme::dark);
    EXPECT_EQ(s.accentColor(), AccentThemeColor::mint);
    EXPECT_TRUE(s.launchAtLogin());
    EXPECT_TRUE(s.startMinimized());
    EXPECT_FALSE(s.showDockIcon());
    EXPECT_TRUE(s.playSound());
    EXPECT_EQ(s.soundName(), "Glass");
    EXPECT_EQ(s.soundVolume(), 0.25);
    EXPECT_EQ(s.lastConfig().maxClicks, 77);
    EXPECT_EQ(s.lastConfig().clickType, ClickType::doubleClick);
    EXPECT_EQ(s.lastConfig().fixedCoordinates.size(), 20000u);
    EXPECT_EQ(policy.current, Policy::accessory);
    // The one save writes back the stored record unchanged, large array included.
    EXPECT_EQ(record(), stored) << "the save writes back what was read";
    EXPECT_TRUE(problems.empty());

    // Once the load has finished, every setter call saves again.
    journal.clear();
    s.setPlaySound(false);
    EXPECT_EQ(journal, Strings{"save"}) << "after the load every assignment saves again";
}

// A record another version wrote, or a person edited, may remember numbers the Dashboard's fields never take: they
// come back as what the run treats them as, and the rest of the remembered configuration as stored.
TEST_F(SettingsManagerTest, ARememberedConfigurationComesBackWithValuesItsFieldsCanTake) {
    // Negative hours, clicks and drag duration come back as zero, while other config fields keep
    // their stored values. The clamped values are what the load saves, and no problem is reported.
    auto stored = storedRecord();
    stored["lastConfig"]["intervalHours"] = -5;
    stored["lastConfig"]["maxClicks"] = -3;
    stored["lastConfig"]["dragDuration"] = -2.5;
    storeRecord(asData(stored));
    auto& s = settings();
    EXPECT_EQ(s.lastConfig().intervalHours, 0);
    EXPECT_EQ(s.lastConfig().maxClicks, 0);
    EXPECT_EQ(s.lastConfig().dragDuration, 0.0);
    EXPECT_EQ(s.lastConfig().clickType, ClickType::doubleClick);
    EXPECT_EQ(record()["lastConfig"]["maxClicks"], 0) << "and so it is saved";
    EXPECT_TRUE(problems.empty());
}

TEST_F(SettingsManagerTest, WithRememberLastConfigOffTheStoredConfigurationIsReplacedByTheDefault) {
    auto stored = storedRecord();
    // With the flag off, the stored configuration is swapped for a default one, and the load's
    // single save writes that default over it.
    stored["rememberLastConfig"] = false;
    storeRecord(asData(stored));
    auto& s = settings();
    EXPECT_EQ(s.lastConfig().maxClicks, 0);
    EXPECT_EQ(s.lastConfig().clickType, ClickType::left);
    EXPECT_EQ(saves(), 1 + 1) << "the test's own write and the load's one save";
    EXPECT_EQ(record()["lastConfig"], json(*clicktrove::toJson(s.lastConfig())))
        << "the stored configuration is gone for good";
    EXPECT_FALSE(record()["rememberLastConfig"].get<bool>());
}

TEST_F(SettingsManagerTest, RecordThatDoesNotDecodeIsIgnoredWholeAndKeptAsideAtOnce) {
    auto without = [](const char* key) {
        auto r = storedRecord();
        r.erase(key);
        return asData(r);
    };
    auto with = [](const char* key, json value) {
        auto r = storedRecord();
        r[key] = std::move(value);
        return asData(r);
    };
    // Removing clickType from lastConfig alone is enough to reject the whole record.
    auto incompleteConfig = storedRecord();
    incompleteConfig["lastConfig"].erase("clickType");
    // Cases cover an unknown enum name, wrong letter case, missing keys, wrongly typed values,
    // broken JSON, JSON that is no object, a record stored as an object instead of text, a number
    // beyond double range, and nesting 300 levels deep.
    const std::pair<const char*, json> cases[] = {
        {"theme that is no choice", with("theme", "Sepia")},
        {"accent colour in the wrong case", with("accentColor", "mint")},
        {"missing soundVolume", without("soundVolume")},
        {"missing lastConfig", without("lastConfig")},
        {"Boolean as text", with("playSound", "true")},
        {"volume as text", with("soundVolume", "0.5")},
        {"incomplete lastConfig", asData(incompleteConfig)},
        {"not JSON", "{\"theme\":\"Dark\","},
        {"JSON but no object", "[1,2,3]"},
        {"not a data value", storedRecord()},
        {"volume beyond a double",
         [] {
             std::string text = asData(storedRecord()).get<std::string>();
             // The 18 characters of the soundVolume entry are replaced in the text by an exponent
             // no double can hold. A json number value could not carry it.
             text.replace(text.find("\"soundVolume\":0.25"), 18, "\"soundVolume\":1e400");
             return json(text);
         }()},
        {"an extra key nested too deep", with("extra", json::parse(std::string(300, '[') + std::string(300, ']')))},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        // Clears every key, earlier cases' kept copies included, so the snapshot shows only this
        // case.
        for (const auto& [key, v] : defaults.store.snapshot()) defaults.store.removeValue(key);
        storeRecord(value);
        restart();
        auto& s = settings();
        EXPECT_EQ(journal, (Strings{"copy", "remove", "policy regular"}))
            << "kept under a key of its own and taken from its place; nothing saved, sent or registered";
        EXPECT_EQ(s.theme(), AppTheme::system) << "valid values of a bad record are not taken either";
        EXPECT_EQ(s.accentColor(), AccentThemeColor::blue);
        EXPECT_TRUE(s.showDockIcon());
        EXPECT_EQ(s.soundName(), "Tink");
        const auto snapshot = defaults.store.snapshot();
        // Only the copy remains: the original key was removed and nothing was saved.
        ASSERT_EQ(snapshot.size(), 1u);
        const auto& [copyKey, copy] = *snapshot.begin();
        EXPECT_EQ(copyKey, std::string(SettingsManager::userDefaultsKey) + ".unreadable-20260101T000000Z");
        EXPECT_EQ(copy, value) << "the old record is kept exactly as it was";
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].kind, clicktrove::platform::FileProblem::Kind::keptAside);
        EXPECT_EQ(problems[0].keptAs, copyKey) << "the user is told where it went";

        // The next save puts the main key back beside the copy, and a restart then loads it
        // without any report.
        s.setPlaySound(true);
        EXPECT_EQ(defaults.store.snapshot().size(), 2u);
        EXPECT_TRUE(record()["playSound"].get<bool>());
        restart();
        settings();
        EXPECT_TRUE(problems.empty()) << "met once: the next start finds the new record";
        EXPECT_EQ(defaults.store.snapshot().size(), 2u);
    }
}

TEST_F(SettingsManagerTest, AKeptRecordIsNeverOverwrittenByTheNextOneKeptInTheSameSecond) {
    const std::string copyKey = std::string(SettingsManager::userDefaultsKey) + ".unreadable-20260101T000000Z";
    // Occupies the key a kept copy would take in this second, forcing the next copy to use the
    // "-2" name.
    defaults.store.setValue(copyKey, "kept earlier");
    storeRecord("not a record");
    settings().setPlaySound(true);
    EXPECT_EQ(defaults.store.value(copyKey), json("kept earlier"));
    EXPECT_EQ(defaults.store.value(copyKey + "-2"), json("not a record"));
}

// A copy that did not reach the disk keeps nothing: telling the user where the record went would send them to a
// copy that is not there, and taking the record from its place would lose it at the next save.
TEST_F(SettingsManagerTest, ARecordWhoseCopyCannotBeWrittenStaysWhereItWasAndIsNotToldAsKept) {
    // Store writes fail, so the copy fails too. The record stays under its key, no keptAside
    // problem is reported, and the defaults are used anyway.
    const json unreadable = "{\"theme\":\"Sepia\"}";
    storeRecord(unreadable);
    defaults.store.failWrites("No space left on device");
    auto& s = settings();
    EXPECT_EQ(s.theme(), AppTheme::system);
    EXPECT_EQ(journal, (Strings{"copy", "policy regular"})) << "the copy was tried; the record was not taken away";
    EXPECT_EQ(defaults.store.value(SettingsManager::userDefaultsKey), unreadable);
    for (const auto& problem : problems) {
        EXPECT_NE(problem.kind, clicktrove::platform::FileProblem::Kind::keptAside) << problem.keptAs;
    }
}

TEST_F(SettingsManagerTest, ASuiteFileThatCouldNotBeReadIsReportedAtLoad) {
    // A read problem the store gives at load is passed to problems as it came.
    defaults.readProblemToGive = clicktrove::platform::FileProblem{
        clicktrove::platform::FileProblem::Kind::keptAside, "Clicktrove.json", "Clicktrove.json.unreadable-X", "bad"};
    settings();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].keptAs, "Clicktrove.json.unreadable-X");
}

TEST_F(SettingsManagerTest, AFileThatCouldNotBeKeptAsideIsToldOnceNotAgainAtEverySave) {
    using Kind = clicktrove::platform::FileProblem::Kind;
    // The store refuses every write while the file it could not keep aside stands there.
    defaults.readProblemToGive =
        clicktrove::platform::FileProblem{Kind::notKept, "Clicktrove.json", {}, "not valid JSON: it ends too early"};
    defaults.store.failWrites("it holds data that could not be read and could not be kept aside");
    auto& s = settings();
    s.setPlaySound(true);
    s.setTheme(AppTheme::dark);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, Kind::notKept);
    EXPECT_TRUE(s.playSound()) << "the settings go on in memory";
}

// Failing saves report notSaved once for each run of failures. A successful save ends the run, and
// the next failure reports again with its own reason.
TEST_F(SettingsManagerTest, SavesThatFailAreReportedOnceUntilOneSucceeds) {
    auto& s = settings();
    defaults.store.failWrites("No space left on device");
    s.setPlaySound(true);
    s.setSoundVolume(0.2);
    s.setTheme(AppTheme::dark);
    ASSERT_EQ(problems.size(), 1u) << "not once per change while it keeps failing";
    EXPECT_EQ(problems[0].kind, clicktrove::platform::FileProblem::Kind::notSaved);
    EXPECT_EQ(problems[0].reason, "No space left on device");
    EXPECT_EQ(s.soundVolume(), 0.2) << "the settings go on in memory";

    defaults.store.failWrites(std::nullopt);
    s.setPlaySound(false);
    EXPECT_EQ(problems.size(), 1u);
    defaults.store.failWrites("Read-only file system");
    s.setPlaySound(true);
    ASSERT_EQ(problems.size(), 2u) << "a new run of failures is told again";
    EXPECT_EQ(problems[1].reason, "Read-only file system");
}

TEST_F(SettingsManagerTest, ValuesThatCannotBeEncodedWriteNothing) {
    auto& s = settings();
    s.setSoundVolume(0.3);
    const json before = record();
    // NaN, infinity and invalid UTF-8 cannot be encoded as JSON, so these setters leave the saved
    // record as it was. The count stays at the one save from 0.3.
    for (const double bad : {std::nan(""), static_cast<double>(INFINITY)}) {
        s.setSoundVolume(bad);
        EXPECT_EQ(record(), before);
    }
    s.setSoundName("\xff\xfe");
    EXPECT_EQ(record(), before);
    EXPECT_EQ(saves(), 1);
}

// A refused change leaves the setting at what the login item really does, so the switch never promises a start
// at login that will not come, and the refusal is reported with its reason.
TEST_F(SettingsManagerTest, LaunchAtLoginRegistersAgainWhenAlreadyEnabledAndFollowsARefusal) {
    auto& s = settings();
    struct Case {
        const char* name;
        Status status;
        bool on;
        std::optional<std::string> registerError;
        std::optional<std::string> unregisterError;
        Strings calls;
        Strings logged;
        bool settled;  // the setting afterwards
        std::vector<std::pair<bool, std::string>> reported;
    };
    const std::string prefix = SettingsManager::kLoginItemFailurePrefix;
    // When already enabled, the item is unregistered and then registered again, and a failure to
    // unregister there is ignored. A failed register leaves the setting off, and a failed
    // unregister leaves it on while the item stays enabled. Where nothing was registered, a failed
    // unregister only logs, with no report.
    const Case cases[] = {
        {"on, not yet registered", Status::notRegistered, true, {}, {}, {"register"}, {}, true, {}},
        {"on, already enabled", Status::enabled, true, {}, {}, {"unregister", "register"}, {}, true, {}},
        {"on, its unregistration failing silently",
         Status::enabled,
         true,
         {},
         "busy",
         {"unregister", "register"},
         {},
         true,
         {}},
        {"on, registration failing",
         Status::notRegistered,
         true,
         "no autostart folder",
         {},
         {"register"},
         {prefix + "no autostart folder"},
         false,
         {{true, "no autostart folder"}}},
        {"off", Status::enabled, false, {}, {}, {"unregister"}, {}, false, {}},
        {"off, failing",
         Status::enabled,
         false,
         {},
         "read-only",
         {"unregister"},
         {prefix + "read-only"},
         true,
         {{false, "read-only"}}},
        {"off, failing where nothing starts anyway",
         Status::notRegistered,
         false,
         {},
         "read-only",
         {"unregister"},
         {prefix + "read-only"},
         false,
         {}},
    };
    // Log lines pile up across cases, so logged marks where this case's lines begin.
    std::size_t logged = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loginItem.fake.setStatus(c.status);
        loginItem.fake.failRegister(c.registerError);
        loginItem.fake.failUnregister(c.unregisterError);
        loginItem.fake.clearCalls();
        loginProblems.clear();
        std::vector<bool> announced;
        // Connected for one case and disconnected after it, so announced holds only this case's
        // signals.
        const auto watch =
            QObject::connect(&s, &SettingsManager::launchAtLoginChanged, [&](bool on) { announced.push_back(on); });
        s.setLaunchAtLogin(c.on);
        QObject::disconnect(watch);
        EXPECT_EQ(loginItem.fake.calls(), c.calls);
        const auto lines = log->lines();
        EXPECT_EQ(Strings(lines.begin() + static_cast<long>(logged), lines.end()), c.logged);
        logged = lines.size();
        EXPECT_EQ(s.launchAtLogin(), c.settled);
        EXPECT_EQ(record()["launchAtLogin"], c.settled);
        EXPECT_EQ(announced.back(), c.settled) << "the switch follows the last announcement";
        EXPECT_EQ(loginProblems, c.reported);
    }
}

TEST_F(SettingsManagerTest, LaunchAtLoginTogglesTheAutostartEntry) {
    // The real XDG login item under the temporary home: registering writes an entry in the
    // autostart folder, and unregistering deletes it.
    clicktrove::platform::XdgLoginItem xdg("/usr/bin/clicktrove");
    SettingsManager s({defaults, xdg, policy, analytics, log, clock});
    const auto entry = tempHome.configHome() / "autostart" / clicktrove::platform::XdgLoginItem::fileName();
    s.setLaunchAtLogin(true);
    EXPECT_EQ(xdg.status(), Status::enabled);
    // Enabled already: the entry is written afresh, here over one pointing at an older location.
    clicktrove::testing::writeFile(entry, "[Desktop Entry]\nExec=/old/place/clicktrove\n");
    s.setLaunchAtLogin(true);
    EXPECT_NE(clicktrove::testing::readFile(entry).find("Exec=/usr/bin/clicktrove\n"), std::string::npos);
    s.setLaunchAtLogin(false);
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_TRUE(log->lines().empty());

    // Each start with the setting off asks again, and a refusal is logged.
    clicktrove::testing::writeFile(entry / "blocker", "x");
    SettingsManager again({defaults, xdg, policy, analytics, log, clock});
    ASSERT_EQ(log->lines().size(), 1u);
    // rfind at position 0 checks that the line starts with the prefix.
    EXPECT_EQ(log->lines()[0].rfind(SettingsManager::kLoginItemFailurePrefix, 0), 0u);
}

// A file where the autostart folder goes: no entry can be written, so the setting cannot stay on, neither when
// switched on nor when a stored record asks for it at start.
TEST_F(SettingsManagerTest, LaunchAtLoginWithAnAutostartPathThatCannotBeAFolderStaysOff) {
    clicktrove::platform::XdgLoginItem xdg("/usr/bin/clicktrove");
    // A plain file named autostart stops the folder being created, so registering fails and the
    // reported reason includes that path.
    clicktrove::testing::writeFile(tempHome.configHome() / "autostart", "not a folder");
    const auto report = [this](bool wanted, const std::string& reason) { loginProblems.emplace_back(wanted, reason); };
    {
        SettingsManager s({defaults, xdg, policy, analytics, log, clock, {}, report});
        s.setLaunchAtLogin(true);
        EXPECT_FALSE(s.launchAtLogin());
        EXPECT_EQ(record()["launchAtLogin"], false);
        ASSERT_EQ(loginProblems.size(), 1u);
        EXPECT_TRUE(loginProblems[0].first);
        EXPECT_NE(loginProblems[0].second.find(tempHome.configHome() / "autostart"), std::string::npos)
            << loginProblems[0].second;
    }

    // The stored record asks for launch at login. The load tries, fails, reports once and saves
    // false.
    json stored = storedRecord();
    storeRecord(asData(stored));
    restart();
    SettingsManager s({defaults, xdg, policy, analytics, log, clock, {}, report});
    EXPECT_FALSE(s.launchAtLogin());
    EXPECT_EQ(record()["launchAtLogin"], false) << "the record saved at start says so too";
    ASSERT_EQ(loginProblems.size(), 1u);
    EXPECT_TRUE(loginProblems[0].first);
}

// Settings that are lost or cannot be read come back as defaults, but the desktop keeps the autostart entry: the
// switch shows whether the next login starts the program, and the entry is neither written nor removed for it.
TEST_F(SettingsManagerTest, WithoutARecordToReadLaunchAtLoginShowsWhatTheLoginItemWillDo) {
    using Kind = clicktrove::platform::FileProblem::Kind;
    struct Case {
        const char* name;
        std::optional<json> stored;  // none: no record at all
        std::optional<clicktrove::platform::FileProblem> suiteProblem;
    };
    const Case cases[] = {
        {"no record", std::nullopt, std::nullopt},
        {"a record that does not decode", json("{\"theme\":\"Sepia\"}"), std::nullopt},
        {"a suite file that could not be read", std::nullopt,
         clicktrove::platform::FileProblem{Kind::keptAside, "Clicktrove.json", "Clicktrove.json.unreadable-X", "bad"}},
    };
    for (const auto& c : cases) {
        // Every case runs both with the item registered and without it.
        for (const Status status : {Status::enabled, Status::notRegistered}) {
            SCOPED_TRACE(std::string(c.name) + (status == Status::enabled ? ", registered" : ", not registered"));
            for (const auto& [key, v] : defaults.store.snapshot()) defaults.store.removeValue(key);
            if (c.stored) storeRecord(*c.stored);
            defaults.readProblemToGive = c.suiteProblem;
            loginItem.fake.setStatus(status);
            restart();
            auto& s = settings();
            EXPECT_EQ(s.launchAtLogin(), status == Status::enabled);
            EXPECT_EQ(s.theme(), AppTheme::system) << "the rest are the defaults";
            // The switch mirrors the item's status, and the item is neither registered nor
            // removed.
            EXPECT_TRUE(loginItem.fake.calls().empty()) << "nothing registered or removed";
            EXPECT_EQ(std::count(journal.begin(), journal.end(), "save"), 0)
                << "nothing saved until the user changes something";
            EXPECT_EQ(loginItem.fake.status(), status);
        }
    }
}

// The same with the desktop's own autostart folder: an entry the desktop would start, or one it was told to
// skip, decides the switch, and stays as it was.
TEST_F(SettingsManagerTest, WithoutARecordToReadLaunchAtLoginFollowsTheAutostartEntry) {
    clicktrove::platform::XdgLoginItem xdg("/usr/bin/clicktrove");
    const auto folder = tempHome.configHome() / "autostart";
    const auto entry = folder / clicktrove::platform::XdgLoginItem::fileName();
    const auto legacy = folder / clicktrove::platform::XdgLoginItem::legacyFileName;
    // Hidden or disabled entries read as off, and an entry under the legacy name reads as on.
    const struct {
        const char* name;
        std::filesystem::path file;  // empty: no entry
        const char* contents;
        bool shown;
    } cases[] = {
        {"no entry", {}, "", false},
        {"an entry", entry, "[Desktop Entry]\nType=Application\nExec=/usr/bin/clicktrove\n", true},
        {"an earlier version's entry", legacy, "[Desktop Entry]\nExec=clicktrove\n", true},
        {"an entry the desktop hides", entry, "[Desktop Entry]\nExec=/usr/bin/clicktrove\nHidden=true\n", false},
        {"an entry switched off for GNOME", entry,
         "[Desktop Entry]\nExec=/usr/bin/clicktrove\nX-GNOME-Autostart-enabled=false\n", false},
    };
    for (const bool unreadableRecord : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (unreadableRecord ? ", a record that does not decode" : ", no record"));
            std::filesystem::remove_all(folder);
            if (!c.file.empty()) clicktrove::testing::writeFile(c.file, c.contents);
            for (const auto& [key, v] : defaults.store.snapshot()) defaults.store.removeValue(key);
            if (unreadableRecord) storeRecord("not a record");
            SettingsManager s({defaults, xdg, policy, analytics, log, clock});
            EXPECT_EQ(s.launchAtLogin(), c.shown);
            if (!c.file.empty()) {
                EXPECT_EQ(clicktrove::testing::readFile(c.file), c.contents) << "left as it was";
            }
            // The current-name entry exists only when the case wrote it, so the legacy case gains
            // no new file.
            EXPECT_EQ(std::filesystem::exists(entry), c.file == entry);
            EXPECT_TRUE(log->lines().empty());
        }
    }
}

// The policy follows each assignment at once, and at start it follows a stored record whose icon
// is off.
TEST_F(SettingsManagerTest, TaskbarIconSwitchesTheActivationPolicyAtOnce) {
    auto& s = settings();
    EXPECT_EQ(policy.current, Policy::regular);
    s.setShowDockIcon(false);
    EXPECT_EQ(policy.current, Policy::accessory);
    s.setShowDockIcon(true);
    EXPECT_EQ(policy.current, Policy::regular);
    restart();
    storeRecord(asData(storedRecord()));  // stored with the icon off
    settings();
    EXPECT_EQ(policy.current, Policy::accessory);
}
