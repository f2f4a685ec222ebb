/*
 * Tests MenuBarManager's tray menu. It has nine entries, seven commands and two separators, each
 * command with a Ctrl shortcut. updateState sets which commands are enabled. Each command runs its
 * own assignable callback, except Quit, which runs the callback given to the constructor. The Ctrl
 * keys also work while the popup is open. A symbolic icon is drawn light or dark against the panel
 * colour. These tests run with no system tray, so they drive the menu and its actions directly.
 */
#include "services/menu_bar_manager.hpp"

#include "glyph_lightness.hpp"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <map>
#include <string>
#include <vector>

namespace clicktrove {
namespace {

using clicktrove::testing::glyphLightness;

// Returns the menu's actions in display order, separators included.
QList<QAction*> entries(const MenuBarManager& manager) {
    return manager.menu()->actions();
}

// Returns the first action with this exact text, or nullptr when none matches.
QAction* entry(const MenuBarManager& manager, const QString& title) {
    for (QAction* action : entries(manager)) {
        if (action->text() == title) return action;
    }
    return nullptr;
}

class MenuBarManagerTest : public ::testing::Test {
protected:
    // quits is declared before manager, so it is set up before the quit callback that increments
    // it exists.
    int quits = 0;
    MenuBarManager manager{[this] { ++quits; }};
};

TEST_F(MenuBarManagerTest, NineEntriesInOrderWithCtrlKeyEquivalents) {
    EXPECT_EQ(manager.menu()->title(), "Clicktrove");
    const struct {
        const char* title;  // empty: a separator
        QKeySequence key;
    } expected[] = {
        {"Show Control Panel", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"Settings...", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        {"", {}},
        {"Start Clicking", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"Stop Clicking", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"Pause", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"Resume", QKeySequence(Qt::CTRL | Qt::Key_R)},
        {"", {}},
        {"Quit Clicktrove", QKeySequence(Qt::CTRL | Qt::Key_Q)},
    };
    const auto actions = entries(manager);
    ASSERT_EQ(actions.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        // An empty title marks a separator, which has no text or shortcut to check.
        const bool separator = *expected[i].title == '\0';
        EXPECT_EQ(actions[i]->isSeparator(), separator);
        if (separator) continue;
        EXPECT_EQ(actions[i]->text(), expected[i].title);
        EXPECT_EQ(actions[i]->shortcut(), expected[i].key);
    }
    // The four run-state commands sit between the two separators, at positions 3 to 6.
    EXPECT_EQ(manager.startItem(), actions[3]);
    EXPECT_EQ(manager.stopItem(), actions[4]);
    EXPECT_EQ(manager.pauseItem(), actions[5]);
    EXPECT_EQ(manager.resumeItem(), actions[6]);
}

TEST_F(MenuBarManagerTest, EnabledStatesFollowTheRunState) {
    struct Row {
        const char* label;
        bool apply;  // false: the state right after creation
        bool isRunning;
        bool isPaused;
        bool start, stop, pause, resume;
    };
    // Rows apply in order, each after the one before. In "idle though paused", not running wins:
    // Start is enabled and Pause and Resume are not.
    const Row rows[] = {
        {"initial", false, false, false, true, false, false, false},
        {"running", true, true, false, false, true, true, false},
        {"paused", true, true, true, false, true, false, true},
        {"idle", true, false, false, true, false, false, false},
        {"idle though paused", true, false, true, true, false, false, false},
        {"running again", true, true, false, false, true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        if (row.apply) manager.updateState(row.isRunning, row.isPaused);
        EXPECT_EQ(manager.startItem()->isEnabled(), row.start);
        EXPECT_EQ(manager.stopItem()->isEnabled(), row.stop);
        EXPECT_EQ(manager.pauseItem()->isEnabled(), row.pause);
        EXPECT_EQ(manager.resumeItem()->isEnabled(), row.resume);
        // Show, Settings and Quit stay enabled in every row, and every entry stays visible,
        // disabled or not.
        for (const char* always : {"Show Control Panel", "Settings...", "Quit Clicktrove"}) {
            EXPECT_TRUE(entry(manager, always)->isEnabled()) << always;
        }
        for (QAction* action : entries(manager)) EXPECT_TRUE(action->isVisible());
    }
}

TEST_F(MenuBarManagerTest, EachEntryRunsItsOwnCallbackOnce) {
    std::map<std::string, int> calls;
    // Each callback counts under its own name, so a trigger that runs a wrong or an extra callback
    // shows up in the map.
    manager.onShowWindow = [&] { ++calls["showWindow"]; };
    manager.onShowSettings = [&] { ++calls["showSettings"]; };
    manager.onStart = [&] { ++calls["start"]; };
    manager.onStop = [&] { ++calls["stop"]; };
    manager.onPause = [&] { ++calls["pause"]; };
    manager.onResume = [&] { ++calls["resume"]; };

    // Each entry chosen in a run state that enables it: the menu refuses disabled entries.
    const struct {
        const char* title;
        const char* callback;
        bool isRunning, isPaused;
    } cases[] = {
        {"Show Control Panel", "showWindow", false, false},
        {"Settings...", "showSettings", true, false},
        {"Start Clicking", "start", false, false},
        {"Stop Clicking", "stop", true, false},
        {"Pause", "pause", true, false},
        {"Resume", "resume", true, true},
    };
    for (const auto& c : cases) {
        calls.clear();
        manager.updateState(c.isRunning, c.isPaused);
        entry(manager, c.title)->trigger();
        EXPECT_EQ(calls, (std::map<std::string, int>{{c.callback, 1}})) << c.title;
    }
    // A disabled entry does nothing.
    calls.clear();
    // In the idle state Pause is disabled, so triggering it runs nothing.
    manager.updateState(false, false);
    manager.pauseItem()->trigger();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(quits, 0);
    calls.clear();
    // Quit runs only the constructor's callback, none of the assignable ones.
    entry(manager, "Quit Clicktrove")->trigger();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(MenuBarManagerTest, EntriesWithoutCallbacksDoNothing) {
    // With no callbacks set, triggering every command in each run state must not quit or fail.
    // Quit is skipped because it always has its callback.
    for (const auto& [running, paused] : {std::pair{false, false}, {true, false}, {true, true}}) {
        manager.updateState(running, paused);
        for (QAction* action : entries(manager)) {
            if (!action->isSeparator() && action->text() != "Quit Clicktrove") action->trigger();
        }
    }
    EXPECT_EQ(quits, 0);
    // A callback set later is the one that runs.
    int pauses = 0;
    // A callback set after construction is the one that runs, so it is looked up when the entry
    // fires.
    manager.onPause = [&] { ++pauses; };
    manager.updateState(true, false);
    manager.pauseItem()->trigger();
    EXPECT_EQ(pauses, 1);
}

TEST_F(MenuBarManagerTest, WithoutATrayTheMenuStillWorks) {
    // The test environment has no tray, so there is no status item. The menu and the 64-pixel
    // application icon still work.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    EXPECT_EQ(manager.statusItem(), nullptr);
    int starts = 0;
    manager.onStart = [&] { ++starts; };
    manager.startItem()->trigger();
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(MenuBarManager::applicationIcon().pixmap(64).isNull());
}

// A key press as the open menu receives it: the popup holds the keyboard, so every key goes to the menu.
bool pressOnMenu(QMenu* menu, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // The press and the release are both sent. Whether the press was accepted tells if the menu
    // took the key.
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(menu, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(menu, &release);
    return press.isAccepted();
}

TEST_F(MenuBarManagerTest, KeyEquivalentsShownWorkWhileTheMenuIsOpen) {
    std::map<std::string, int> calls;
    manager.onShowWindow = [&] { ++calls["showWindow"]; };
    manager.onShowSettings = [&] { ++calls["showSettings"]; };
    manager.onStart = [&] { ++calls["start"]; };
    manager.onStop = [&] { ++calls["stop"]; };
    manager.onPause = [&] { ++calls["pause"]; };
    manager.onResume = [&] { ++calls["resume"]; };
    const struct {
        Qt::Key key;
        const char* callback;  // "quit": the terminate callback
        bool isRunning, isPaused;
    } cases[] = {
        {Qt::Key_O, "showWindow", false, false}, {Qt::Key_Comma, "showSettings", true, true},
        {Qt::Key_S, "start", false, false},      {Qt::Key_X, "stop", true, false},
        {Qt::Key_P, "pause", true, false},       {Qt::Key_R, "resume", true, true},
        {Qt::Key_Q, "quit", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.callback);
        calls.clear();
        quits = 0;
        manager.updateState(c.isRunning, c.isPaused);
        // The menu is opened before each key, since the test expects each command to close it.
        manager.menu()->popup(QPoint(0, 0));
        ASSERT_TRUE(manager.menu()->isVisible());
        EXPECT_TRUE(pressOnMenu(manager.menu(), c.key, Qt::ControlModifier));
        if (std::string(c.callback) == "quit") {
            EXPECT_EQ(quits, 1);
            EXPECT_TRUE(calls.empty());
        } else {
            EXPECT_EQ(calls, (std::map<std::string, int>{{c.callback, 1}}));
            EXPECT_EQ(quits, 0);
        }
        // The command closes the menu, as choosing the entry does.
        EXPECT_FALSE(manager.menu()->isVisible());
    }
}

TEST_F(MenuBarManagerTest, OtherKeysOnTheOpenMenuRunNoCommand) {
    int runs = 0;
    // Every callback counts into one total, so any command that runs shows up.
    for (MenuBarManager::Callback* callback : {&manager.onShowWindow, &manager.onShowSettings, &manager.onStart,
                                               &manager.onStop, &manager.onPause, &manager.onResume}) {
        *callback = [&] { ++runs; };
    }
    // The idle state leaves Stop disabled, for the disabled-entry case.
    manager.updateState(false, false);
    manager.menu()->popup(QPoint(0, 0));
    const struct {
        const char* label;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"the letter alone", Qt::Key_S, Qt::NoModifier},
        // Ctrl+Shift+S is the global start shortcut, not this entry's key.
        {"with Shift too", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier},
        {"with Alt instead", Qt::Key_S, Qt::AltModifier},
        {"a disabled entry's key", Qt::Key_X, Qt::ControlModifier},
        {"a key no entry shows", Qt::Key_T, Qt::ControlModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The press result is ignored here; what matters is that nothing runs and the menu stays
        // open.
        pressOnMenu(manager.menu(), c.key, c.modifiers);
        EXPECT_EQ(runs, 0);
        EXPECT_EQ(quits, 0);
        EXPECT_TRUE(manager.menu()->isVisible());
    }
    // The popup is closed at the end, since no case closed it.
    manager.menu()->hide();
}

TEST(MenuBarManagerIcon, SymbolicGlyphContrastsWithThePanel) {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x24));
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xf0, 0xf0, 0xf0));
    // Against a dark panel the glyph must be light, above 200. Against a light panel it must be
    // dark, below 60.
    EXPECT_GT(glyphLightness(MenuBarManager::symbolicIcon(dark)), 200);
    EXPECT_LT(glyphLightness(MenuBarManager::symbolicIcon(light)), 60);
}

}  // namespace
}  // namespace clicktrove
