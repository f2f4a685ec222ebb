// The whole window by keyboard: Tab walks every screen through stops that are all visible controls drawing where
// the focus is, in both themes and several accents; the run button keeps the focus as it turns from Start into
// Stop and back; Return presses a focused button as Space does, and a sheet's main button from anywhere in it.
#include "engine/model_json.hpp"
#include "services/accent_colors.hpp"
#include "services/history_manager.hpp"
#include "services/profile_manager.hpp"
#include "services/settings_manager.hpp"
#include "session/view_model_rig.hpp"
#include "support/temp_home.hpp"
#include "ui/dashboard/click_interval_card.hpp"
#include "ui/dashboard/dashboard_view.hpp"
#include "ui/dashboard/run_bar.hpp"
#include "ui/dashboard/save_as_preset_sheet.hpp"
#include "ui/design/focus_ring.hpp"
#include "ui/design/vaq_ghost_button.hpp"
#include "ui/design/vaq_primary_button.hpp"
#include "ui/shell/main_view.hpp"
#include "ui/shell/screen_factory.hpp"
#include "ui/shell/sidebar_tab_row.hpp"
#include "ui/shell/sidebar_view.hpp"
#include "ui/support/pinned_look.hpp"
#include "ui/support/widget_events.hpp"
#include "ui/support/widget_input.hpp"

#include <gtest/gtest.h>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace clicktrove::testing {
namespace {

QString describe(const QWidget* widget) {
    if (widget == nullptr) return QStringLiteral("nothing");
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) text += " '" + widget->objectName() + "'";
    if (!widget->accessibleName().isEmpty()) text += " \"" + widget->accessibleName() + "\"";
    for (const QWidget* up = widget->parentWidget(); up != nullptr && !up->isWindow(); up = up->parentWidget()) {
        if (!up->objectName().isEmpty()) return text + " in '" + up->objectName() + "'";
    }
    return text;
}

void settle(std::chrono::milliseconds span) {
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents();
}

// What the focus adds to the picture around a control: the pixels that differ between a grab with the focus on it
// and one without, in a margin-wide band around it, and the box they fill.
struct FocusMark {
    int changed = 0;
    QRect box;
};

FocusMark focusMark(QWidget& window, QWidget& control) {
    constexpr int kMargin = 4;
    const QRect area = QRect(control.mapTo(&window, QPoint(0, 0)), control.size())
                           .adjusted(-kMargin, -kMargin, kMargin, kMargin)
                           .intersected(window.rect());
    const QImage focused = window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    control.clearFocus();
    const QImage plain = window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    control.setFocus(Qt::TabFocusReason);
    FocusMark mark;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            const QRgb a = focused.pixel(x, y);
            const QRgb b = plain.pixel(x, y);
            // A step anyone sees, not a shade that antialiasing or a caret's blink makes.
            const int step =
                std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            if (step < 90) continue;
            ++mark.changed;
            mark.box |= QRect(x, y, 1, 1);
        }
    }
    return mark;
}

constexpr std::size_t kMostStops = 400;

// Tabs on from `start` until the focus comes back to the first stop, visiting each stop while it has the focus.
std::vector<QWidget*> walkTabStops(QWidget* start, const std::function<void(QWidget*)>& visit) {
    start->setFocus(Qt::OtherFocusReason);
    pressKey(QApplication::focusWidget(), Qt::Key_Tab);
    std::vector<QWidget*> stops;
    QWidget* first = QApplication::focusWidget();
    for (QWidget* at = first; stops.size() < kMostStops;) {
        stops.push_back(at);
        if (visit) visit(at);
        if (at == nullptr) break;
        pressKey(at, Qt::Key_Tab);
        at = QApplication::focusWidget();
        if (at == first) break;
    }
    return stops;
}

// The part of the widget its ancestors leave in sight, in its window's coordinates: clipped by each of them (a
// scroll area's viewport cuts off what is scrolled away). Its own children, which cover it, do not count.
QRect rectInSight(const QWidget& widget) {
    QRect r = widget.rect();
    for (const QWidget* w = &widget; !w->isWindow(); w = w->parentWidget()) {
        r = r.translated(w->pos()).intersected(w->parentWidget()->rect());
    }
    return r;
}

// The stop is a control in sight in `window` that draws where the focus is.
void expectVisibleWithFocusShown(QWidget& window, QWidget* stop) {
    SCOPED_TRACE(describe(stop).toStdString());
    ASSERT_NE(stop, nullptr) << "Tab put the focus nowhere";
    EXPECT_EQ(stop->window(), &window);
    EXPECT_TRUE(stop->isVisible());
    EXPECT_FALSE(rectInSight(*stop).isEmpty()) << "focused but out of sight";
    EXPECT_TRUE(window.testAttribute(Qt::WA_KeyboardFocusChange));
    const FocusMark mark = focusMark(window, *stop);
    // A ring or an outline around the control: it spans most of the control both ways, where a caret is one line
    // and a selection as high as a line of text, and much of its edge changed.
    EXPECT_GE(mark.box.width(), std::max(8, stop->width() * 3 / 5)) << "no focus indication around it";
    EXPECT_GE(mark.box.height(), std::max(8, stop->height() * 3 / 5)) << "no focus indication around it";
    EXPECT_GE(mark.changed, mark.box.width() + mark.box.height()) << "a faint or partial indication";
}

struct Look {
    const char* name;
    AppTheme theme;
    AccentThemeColor accent;
    // The window's size: at the smallest, the columns scroll, and Tab has to bring each stop into sight.
    QSize size{1100, 820};
};

class KeyboardFocusTest : public ViewModelTest {
protected:
    void SetUp() override {
        ViewModelTest::SetUp();
        window = std::make_unique<MainView>(*vm, ScreenFactory::standard(rig.storage, rig.audio));
        window->resize(1100, 820);
        window->show();
        window->activateWindow();
        QApplication::processEvents();
    }

    void show(MainViewTab tab) {
        window->selectTab(tab);
        // The screen's entrance transition ends before anything is compared.
        settle(400ms);
    }

    SidebarTabRow* row(MainViewTab tab) const { return window->sidebar()->rows()[static_cast<std::size_t>(tab)]; }

    // Tabs from the sidebar row of the shown screen until the focus comes back to where the walk began.
    std::vector<QWidget*> tabStops(MainViewTab tab, const std::function<void(QWidget*)>& visit = {}) {
        return walkTabStops(row(tab), visit);
    }

    PinnedFont font;
    std::unique_ptr<MainView> window;
};

TEST_F(KeyboardFocusTest, EveryTabStopOfEveryScreenIsAVisibleControlThatShowsItsFocus) {
    const Look looks[] = {
        {"light, blue", AppTheme::light, AccentThemeColor::blue},
        {"dark, blue", AppTheme::dark, AccentThemeColor::blue},
        {"light, yellow", AppTheme::light, AccentThemeColor::yellow},
        {"dark, indigo", AppTheme::dark, AccentThemeColor::indigo},
        {"light, mint", AppTheme::light, AccentThemeColor::mint},
        {"dark, green, smallest window", AppTheme::dark, AccentThemeColor::green, QSize(820, 560)},
    };
    const MainViewTab tabs[] = {MainViewTab::dashboard, MainViewTab::presets,  MainViewTab::recorder,
                                MainViewTab::history,   MainViewTab::settings, MainViewTab::about};
    // Screens with something in their lists, whose rows and lists take the focus too.
    vm->profileManager().addPreset("Fast", vm->config());
    vm->profileManager().addPreset("Slow", vm->config());
    for (int i = 1; i <= 3; ++i) vm->historyManager().addRecord(100 * i, ClickType::left, 2.0 * i, 50);
    const auto macro = rig.home.root() / "macro.json";
    const Date at(std::chrono::seconds(1'700'000'000));
    writeFile(macro, toPrettyJsonText(std::vector<ClickRecord>{ClickRecord({10, 20}, ClickType::left, at, 0.25),
                                                               ClickRecord({30, 40}, ClickType::right, at, 0.5)})
                         .value());
    rig.chooser.answer(macro);
    vm->importMacro();
    rig.drain();
    ASSERT_EQ(vm->recordedClicks().size(), 2u);
    for (const Look& look : looks) {
        window->resize(look.size);
        const PinnedTheme theme(look.theme);
        vm->settingsManager().setAccentColor(look.accent);
        for (const MainViewTab tab : tabs) {
            show(tab);
            SCOPED_TRACE(std::string(look.name) + ", " + row(tab)->text().toStdString());
            const std::vector<QWidget*> stops =
                tabStops(tab, [this](QWidget* stop) { expectVisibleWithFocusShown(*window, stop); });
            EXPECT_LT(stops.size(), kMostStops) << "the walk never comes back to where it began";
            EXPECT_GE(stops.size(), 6u) << "at least the sidebar's rows";
        }
    }
}

TEST_F(KeyboardFocusTest, EveryTabStopOfTheSaveAsSheetShowsItsFocus) {
    for (const AccentThemeColor accent : {AccentThemeColor::blue, AccentThemeColor::yellow}) {
        SCOPED_TRACE(static_cast<int>(accent));
        vm->settingsManager().setAccentColor(accent);
        window->beginSaveAsPreset();
        SaveAsPresetSheet* sheet = window->saveAsSheet();
        ASSERT_NE(sheet, nullptr);
        sheet->activateWindow();
        QApplication::processEvents();
        typeInto(*sheet->nameField(), "Draft");
        const std::vector<QWidget*> stops =
            walkTabStops(sheet->nameField(), [sheet](QWidget* stop) { expectVisibleWithFocusShown(*sheet, stop); });
        EXPECT_EQ(stops, (std::vector<QWidget*>{sheet->cancelButton(), sheet->saveButton(), sheet->nameField()}));
        sheet->nameField()->setFocus(Qt::OtherFocusReason);
        const QColor ring = sheet->nameField()->grab().toImage().pixelColor(sheet->nameField()->width() / 2, 1);
        const QColor expected = accentColor(accent, true);
        EXPECT_LE(std::abs(ring.hue() - expected.hue()), 8) << "the ring in the window's accent";
        window->cancelSaveAsPreset();
    }
}

// Every enabled control of the Dashboard is a stop of the walk, so the checks above hold for all of them.
TEST_F(KeyboardFocusTest, TabReachesEveryFocusableControlOfTheDashboard) {
    show(MainViewTab::dashboard);
    const std::vector<QWidget*> stops = tabStops(MainViewTab::dashboard);
    for (QWidget* control : window->dashboard()->findChildren<QWidget*>()) {
        if (!(control->focusPolicy() & Qt::TabFocus) || !control->isVisible() || !control->isEnabled()) continue;
        if (control->focusProxy() != nullptr) continue;
        EXPECT_NE(std::find(stops.begin(), stops.end(), control), stops.end()) << describe(control).toStdString();
    }
}

TEST_F(KeyboardFocusTest, TheFocusStaysOnTheRunButtonAsItTurnsFromStartIntoStopAndBack) {
    show(MainViewTab::dashboard);
    RunBar* bar = window->dashboard()->runBar();
    const std::vector<QWidget*> stops = tabStops(MainViewTab::dashboard);
    ASSERT_NE(std::find(stops.begin(), stops.end(), bar->startButton()), stops.end());
    // Reached by Tab, as a keyboard user does, so the ring is shown.
    while (QApplication::focusWidget() != bar->startButton()) pressKey(QApplication::focusWidget(), Qt::Key_Tab);

    pressKey(bar->startButton(), Qt::Key_Space);
    ASSERT_TRUE(vm->isRunning());
    EXPECT_TRUE(bar->stopButton()->hasFocus()) << describe(QApplication::focusWidget()).toStdString();
    EXPECT_TRUE(focus_ring::isShown(*bar->stopButton()));

    pressKey(bar->stopButton(), Qt::Key_Space);
    rig.drain();
    ASSERT_FALSE(vm->isRunning());
    EXPECT_TRUE(bar->startButton()->hasFocus()) << describe(QApplication::focusWidget()).toStdString();
    EXPECT_TRUE(focus_ring::isShown(*bar->startButton()));

    // Started by the pointer or from elsewhere, the focus is not taken from where the user left it.
    QWidget* elsewhere = row(MainViewTab::dashboard);
    elsewhere->setFocus(Qt::TabFocusReason);
    bar->startButton()->click();
    ASSERT_TRUE(vm->isRunning());
    EXPECT_TRUE(elsewhere->hasFocus());
    vm->stopClicking();
    rig.drain();
}

TEST_F(KeyboardFocusTest, ThePauseButtonHandsTheFocusToResumeAndBack) {
    show(MainViewTab::dashboard);
    RunBar* bar = window->dashboard()->runBar();
    vm->setConfig(quickConfig());
    startAndPassCountdown();
    ASSERT_TRUE(bar->pauseButton()->isVisible());
    bar->pauseButton()->setFocus(Qt::TabFocusReason);

    pressKey(bar->pauseButton(), Qt::Key_Return);
    ASSERT_TRUE(vm->isPaused());
    EXPECT_TRUE(bar->resumeButton()->hasFocus()) << describe(QApplication::focusWidget()).toStdString();
    pressKey(bar->resumeButton(), Qt::Key_Space);
    ASSERT_FALSE(vm->isPaused());
    EXPECT_TRUE(bar->pauseButton()->hasFocus()) << describe(QApplication::focusWidget()).toStdString();
    vm->stopClicking();
    rig.drain();
    EXPECT_TRUE(bar->startButton()->hasFocus()) << describe(QApplication::focusWidget()).toStdString();
}

TEST_F(KeyboardFocusTest, ReturnOnAFocusedSidebarRowOpensItsScreenAsSpaceDoes) {
    const struct {
        Qt::Key key;
        MainViewTab tab;
    } cases[] = {{Qt::Key_Space, MainViewTab::history},
                 {Qt::Key_Return, MainViewTab::settings},
                 {Qt::Key_Enter, MainViewTab::about},
                 {Qt::Key_Return, MainViewTab::dashboard}};
    for (const auto& c : cases) {
        SCOPED_TRACE(row(c.tab)->text().toStdString());
        row(c.tab)->setFocus(Qt::TabFocusReason);
        pressKey(row(c.tab), c.key);
        EXPECT_EQ(window->selectedTab(), c.tab);
    }
}

TEST_F(KeyboardFocusTest, ReturnInTheSaveAsSheetSavesWhileSaveIsEnabledAndPressesAFocusedCancel) {
    const std::size_t before = vm->profileManager().presets().size();
    window->beginSaveAsPreset();
    SaveAsPresetSheet* sheet = window->saveAsSheet();
    ASSERT_NE(sheet, nullptr);
    typeAndCommit(*sheet->nameField(), "   ");
    EXPECT_TRUE(window->showingSaveAsSheet()) << "Save is disabled for a blank name: Return does nothing";
    EXPECT_EQ(vm->profileManager().presets().size(), before);

    typeInto(*sheet->nameField(), "Draft");
    sheet->cancelButton()->setFocus(Qt::TabFocusReason);
    pressKey(sheet->cancelButton(), Qt::Key_Return);
    EXPECT_FALSE(window->showingSaveAsSheet()) << "the focused button is the one Return presses";
    EXPECT_EQ(vm->profileManager().presets().size(), before);

    window->beginSaveAsPreset();
    sheet = window->saveAsSheet();
    typeAndCommit(*sheet->nameField(), "  Night shift ");
    EXPECT_FALSE(window->showingSaveAsSheet());
    ASSERT_EQ(vm->profileManager().presets().size(), before + 1);
    EXPECT_EQ(vm->profileManager().presets().back().name, "Night shift");
}

}  // namespace
}  // namespace clicktrove::testing
