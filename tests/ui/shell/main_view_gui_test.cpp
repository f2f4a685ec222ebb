// The main window over a view model on fakes: the sidebar's tabs, the screens it builds and with what, the
// permission screen in place of every tab, the toast and the Save-as-Preset sheet.
#include "services/permission_manager.hpp"
#include "services/profile_manager.hpp"
#include "services/settings_manager.hpp"
#include "session/run_controller.hpp"
#include "session/view_model_rig.hpp"
#include "ui/dashboard/dashboard_view.hpp"
#include "ui/dashboard/preset_header_card.hpp"
#include "ui/dashboard/save_as_preset_sheet.hpp"
#include "ui/dashboard/statistic_badges.hpp"
#include "ui/design/live_text.hpp"
#include "ui/design/vaq_ghost_button.hpp"
#include "ui/design/vaq_primary_button.hpp"
#include "ui/design/vaq_stat_badge.hpp"
#include "ui/screens/live_cps_chart_view.hpp"
#include "ui/screens/permission_overlay_view.hpp"
#include "ui/screens/settings_view.hpp"
#include "ui/shell/floating_panel.hpp"
#include "ui/shell/main_view.hpp"
#include "ui/shell/screen_stage.hpp"
#include "ui/shell/sidebar_tab_row.hpp"
#include "ui/shell/sidebar_view.hpp"
#include "ui/shell/toast_view.hpp"
#include "ui/shell/window_frame_placement.hpp"
#include "ui/support/pinned_look.hpp"
#include "ui/support/widget_input.hpp"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QScrollArea>
#include <QVariantAnimation>
#include <map>
#include <string>

using namespace std::chrono_literals;

namespace clicktrove::testing {
namespace {

// A factory whose screens are plain widgets named after the screen, recording what each was built with.
struct RecordingScreens {
    // Counts how many times each screen name was built. It is read through operator[], which
    // inserts 0 for a name never built, so a check of 0 also works for a screen that was never
    // made.
    std::map<std::string, int> built;
    // Records the view model handed to each of the three view-model screens, in call order, so a
    // test can check that every one of them got the window's own model.
    std::vector<AutoClickerViewModel*> viewModels;
    std::vector<SettingsManager*> settings;
    // Filled by both the settings builder and the permission-screen builder, so index 0 is
    // whichever of the two ran first in a test.
    std::vector<PermissionManager*> permissions;

    // Bumps the count before creating the widget, so a build is counted even if the caller later
    // drops it. The widget is parented to the given widget, and that parent's tree deletes it.
    // Tests tell the shown screen apart by the object name.
    QWidget* make(const char* name, QWidget* parent) {
        ++built[name];
        auto* w = new QWidget(parent);
        w->setObjectName(name);
        return w;
    }

    // Every lambda captures this, so the RecordingScreens must outlive every MainView built from
    // the returned factory. Here that holds because windows are locals of a test body, and the
    // fixture member outlives them.
    ScreenFactory factory() {
        ScreenFactory f;
        f.presets = [this](AutoClickerViewModel& vm, QWidget* p) {
            viewModels.push_back(&vm);
            return make("presets", p);
        };
        f.recorder = [this](AutoClickerViewModel& vm, QWidget* p) {
            viewModels.push_back(&vm);
            return make("recorder", p);
        };
        f.history = [this](AutoClickerViewModel& vm, QWidget* p) {
            viewModels.push_back(&vm);
            return make("history", p);
        };
        f.settings = [this](SettingsManager& s, PermissionManager& pm, QWidget* p) {
            settings.push_back(&s);
            permissions.push_back(&pm);
            return make("settings", p);
        };
        // About gets no model or manager, so only its build count is recorded.
        f.about = [this](QWidget* p) { return make("about", p); };
        f.permissionOverlay = [this](PermissionManager& pm, QWidget* p) {
            permissions.push_back(&pm);
            return make("permission", p);
        };
        return f;
    }
};

class MainViewTest : public ViewModelTest {
protected:
    // Each call hands the window a new factory bound to the same recorder. The window is sized to
    // 1000×700 and shown, because the layout, toast-position and visibility checks below depend on
    // a visible window of known size.
    std::unique_ptr<MainView> makeWindow() {
        auto window = std::make_unique<MainView>(*vm, screens.factory());
        window->resize(1000, 700);
        window->show();
        return window;
    }

    // The monitor's next poll (once a second) sees the new answer.
    void setPermission(bool granted) {
        // Changes only the fake's answer. The window learns of it once the clock advance lets the
        // monitor poll, and the wait then confirms the view model has taken the new state.
        rig.permission->setAnswer(granted);
        rig.advance(1s);
        ASSERT_TRUE(rig.waitForPermission(*vm, granted));
    }

    RecordingScreens screens;
};

TEST_F(MainViewTest, SidebarListsTheSixTabsAndStartsOnTheDashboard) {
    const auto window = makeWindow();
    // A reference into the sidebar's own rows. Later tests index these rows by tab value, which
    // relies on the order checked here: Dashboard at 0 through About at 5.
    const auto& rows = window->sidebar()->rows();
    QStringList titles;
    for (const SidebarTabRow* row : rows) titles << row->text();
    EXPECT_EQ(titles, (QStringList{"Dashboard", "Presets", "Recorder", "History", "Settings", "About"}));
    EXPECT_EQ(window->selectedTab(), MainViewTab::dashboard);
    EXPECT_TRUE(rows[0]->isSelected());
    EXPECT_NE(window->dashboard(), nullptr);
    // content() is the dashboard widget itself while the Dashboard tab is shown, not a wrapper
    // around it.
    EXPECT_EQ(window->content(), window->dashboard());
    EXPECT_EQ(window->sidebar()->width(), SidebarView::kWidth);
    // On a screen with room for it (on a smaller one the floor gives way, MainViewFitTest): the design's floor
    // under a screen that needs less, and what the Dashboard's two columns need beside the sidebar.
    window->setScreenRoom(windowRoom(QRect(0, 0, 1920, 1080)));
    // The floor is whichever is larger: 820, or the sidebar plus the Dashboard's minimum hint.
    // With a 220-wide sidebar and a 640 hint the result is 860, above the floor; with a 560 hint
    // it is 780, and 820 holds.
    EXPECT_EQ(window->minimumWidth(),
              std::max(820, SidebarView::kWidth + window->dashboard()->minimumSizeHint().width()));
    EXPECT_EQ(window->minimumHeight(), 560);
    // The recording factory's Presets screen is a bare widget with no minimum hint, so only the
    // floor of 820×560 remains.
    window->selectTab(MainViewTab::presets);
    EXPECT_EQ(window->minimumSize(), QSize(820, 560));
}

TEST_F(MainViewTest, SidebarTakesANewAccentAtOnce) {
    const auto window = makeWindow();
    // Two colours in turn, so each change must reach every row, not just the first one.
    for (const AccentThemeColor accent : {AccentThemeColor::red, AccentThemeColor::green}) {
        SCOPED_TRACE(static_cast<int>(accent));
        // No clock advance: the chart timer's publication must not be what repaints the sidebar.
        vm->settingsManager().setAccentColor(accent);
        // Checked straight after the setter, with no event processing and no clock advance in
        // between.
        for (const SidebarTabRow* row : window->sidebar()->rows()) EXPECT_EQ(row->accent(), accent);
    }
}

TEST_F(MainViewTest, EachRowShowsItsScreenBuiltWithTheRightObjects) {
    const auto window = makeWindow();
    // Pairs each tab with the object name the recording factory gives its screen. The Dashboard is
    // left out because it is the starting tab and is not built through the factory.
    const struct {
        MainViewTab tab;
        const char* screen;
    } cases[] = {{MainViewTab::presets, "presets"},
                 {MainViewTab::recorder, "recorder"},
                 {MainViewTab::history, "history"},
                 {MainViewTab::settings, "settings"},
                 {MainViewTab::about, "about"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // Clicks the row whose index equals the tab's enum value, going through the sidebar rather
        // than selectTab.
        window->sidebar()->rows()[static_cast<std::size_t>(c.tab)]->click();
        EXPECT_EQ(window->selectedTab(), c.tab);
        ASSERT_NE(window->content(), nullptr);
        EXPECT_EQ(window->content()->objectName(), c.screen);
        // The Dashboard is not kept alive behind another screen: dashboard() becomes null as soon
        // as any other tab is shown.
        EXPECT_EQ(window->dashboard(), nullptr);
        // Exactly one row is selected, and it is the row of the chosen tab.
        for (const SidebarTabRow* row : window->sidebar()->rows()) EXPECT_EQ(row->isSelected(), row->tab() == c.tab);
    }
    for (AutoClickerViewModel* v : screens.viewModels) EXPECT_EQ(v, vm.get());
    // The loop visited Settings once, so exactly one settings build is expected. No permission
    // screen was built here, which makes permissions[0] the one from that settings build.
    ASSERT_EQ(screens.settings.size(), 1u);
    EXPECT_EQ(screens.settings[0], &vm->settingsManager());
    EXPECT_EQ(screens.permissions[0], &vm->permissionManager());

    // Choosing the shown tab again builds nothing new; coming back builds the screen anew.
    QWidget* about = window->content();
    // Row 5 is About, which is already shown. The same widget must stay, with no second build.
    window->sidebar()->rows()[5]->click();
    EXPECT_EQ(window->content(), about);
    EXPECT_EQ(screens.built["about"], 1);
    window->sidebar()->rows()[0]->click();
    EXPECT_NE(window->dashboard(), nullptr);
    window->sidebar()->rows()[5]->click();
    // Leaving About discarded its screen, so coming back built it a second time.
    EXPECT_EQ(screens.built["about"], 2);
}

TEST_F(MainViewTest, ANewTabFadesInWhileMovingInFromTheTrailingEdge) {
    const auto window = makeWindow();
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        window->setLayoutDirection(direction);
        // Alternates between Presets and History, so every pass is a real change of tab and starts
        // a new transition.
        window->selectTab(window->selectedTab() == MainViewTab::presets ? MainViewTab::history : MainViewTab::presets);
        ScreenStage& stage = *window->detailArea();
        QWidget* screen = window->content();
        ASSERT_TRUE(stage.isTransitioning());
        EXPECT_EQ(stage.animation()->duration(), 200);
        // The screen comes in from the right in left-to-right layout (positive x) and from the
        // left in right-to-left layout (negative x). Multiplying by this sign lets both directions
        // be compared to a positive half width.
        const int trailing = direction == Qt::LeftToRight ? 1 : -1;

        // Halfway through: half the way in, half faded in.
        stage.animation()->setCurrentTime(100);
        // At 100 of 200 ms the screen is halfway across. For example, in a 780-wide stage x is
        // about 390, or about −390 in right-to-left layout, allowing 2 px for rounding.
        EXPECT_NEAR(screen->x() * trailing, stage.width() / 2, 2);
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(screen->graphicsEffect());
        ASSERT_NE(fade, nullptr);
        EXPECT_NEAR(fade->opacity(), 0.5, 0.01);

        // At the full 200 ms the transition counts as finished, and its opacity effect has been
        // removed from the screen.
        stage.animation()->setCurrentTime(200);
        EXPECT_FALSE(stage.isTransitioning());
        EXPECT_EQ(screen->geometry(), stage.rect()) << "in place, filling the area";
        EXPECT_EQ(screen->graphicsEffect(), nullptr) << "the fade is gone once done";
    }
}

TEST_F(MainViewTest, PermissionScreenReplacesEveryTabWhileInputCannotBePosted) {
    const auto window = makeWindow();
    setPermission(false);
    EXPECT_TRUE(window->isShowingPermissionScreen());
    EXPECT_EQ(window->content()->objectName(), "permission");
    // The permission screen is built with the view model's own permission manager.
    EXPECT_EQ(screens.permissions.back(), &vm->permissionManager());

    // The sidebar stays usable; the chosen tab waits behind the permission screen.
    window->sidebar()->rows()[3]->click();
    EXPECT_EQ(window->selectedTab(), MainViewTab::history);
    EXPECT_TRUE(window->sidebar()->rows()[3]->isSelected());
    EXPECT_EQ(window->content()->objectName(), "permission");
    // The chosen tab is not built while the permission screen covers it; it is built only once
    // permission returns.
    EXPECT_EQ(screens.built["history"], 0);

    setPermission(true);
    EXPECT_FALSE(window->isShowingPermissionScreen());
    EXPECT_EQ(window->content()->objectName(), "history");

    // Losing it again while on the Dashboard.
    window->sidebar()->rows()[0]->click();
    setPermission(false);
    EXPECT_EQ(window->dashboard(), nullptr);
    EXPECT_EQ(window->content()->objectName(), "permission");
}

TEST_F(MainViewTest, StartWithoutPermissionStartsNothing) {
    const auto window = makeWindow();
    setPermission(false);
    // With permission denied, starting is refused, and the permission screen stays in place.
    vm->startClicking();
    EXPECT_FALSE(vm->isRunning());
    EXPECT_EQ(window->content()->objectName(), "permission");
}

TEST_F(MainViewTest, ToastShowsTheMessageUntilTheViewModelClearsIt) {
    const auto window = makeWindow();
    // A screen with nothing at its top: the Dashboard's header holds its Save buttons there, which no notice covers.
    window->selectTab(MainViewTab::about);
    ToastView& toast = *window->toast();
    EXPECT_FALSE(toast.isShowingMessage());
    EXPECT_TRUE(toast.isHidden());

    // Checked straight after showToast, with no clock advance, so the position is the toast's
    // geometry at the moment it appears.
    vm->showToast("First notice");
    EXPECT_TRUE(toast.isShowingMessage());
    EXPECT_FALSE(toast.isHidden());
    EXPECT_EQ(toast.message(), "First notice");
    EXPECT_EQ(toast.geometry().center().x(), window->rect().center().x()) << "top centre";
    EXPECT_LT(toast.geometry().top(), ToastView::kTopSpace);

    // Timeline: the first notice is shown at 0 and the second at 1500 ms. At 2100 ms the first
    // notice's clearing time has passed, yet the second stays, so each notice gets its own full
    // span. At 3600 ms, 2100 ms after the second, it is gone.
    rig.advance(1500ms);
    vm->showToast("Second notice");
    EXPECT_EQ(toast.message(), "Second notice");
    rig.advance(600ms);  // the first one's clearing comes and goes
    EXPECT_TRUE(toast.isShowingMessage());
    rig.advance(1500ms);
    EXPECT_FALSE(toast.isShowingMessage());
    EXPECT_TRUE(toast.isHidden());
}

TEST_F(MainViewTest, AFailureNoticeShowsTheFailureSymbolAndASuccessTheCheckmark) {
    const auto window = makeWindow();
    ToastView& toast = *window->toast();
    // A failure notice sets the failure flag and picks the octagon symbol.
    vm->showFailureToast("Settings could not be saved: No space left on device");
    EXPECT_TRUE(toast.isFailure());
    EXPECT_EQ(toast.symbol(), "xmark.octagon.fill");
    // The next ordinary notice resets both the flag and the symbol, so a failure's look never
    // sticks to later notices.
    vm->showToast("Deleted 'Mine'");
    EXPECT_FALSE(toast.isFailure());
    EXPECT_EQ(toast.symbol(), "checkmark.circle.fill");
}

TEST_F(MainViewTest, ARefusedStartReachesTheDesktopWhileTheWindowIsOutOfSight) {
    const auto window = makeWindow();
    // Fixed position mode with no points makes every start refuse, with the no-points notice.
    vm->editConfig([](ClickConfig& c) {
        c.positionMode = ClickPositionMode::fixed;
        c.fixedCoordinates.clear();
    });
    // A reference, so it sees notifications sent after this line.
    const auto& sent = rig.notificationTransport->sent();
    // On screen, the toast says it.
    vm->startClicking();
    EXPECT_EQ(window->toast()->message(), RunController::noPointsNotice());
    EXPECT_TRUE(sent.empty());
    // Hidden to the tray or minimised, a desktop notification says it instead of a toast nobody sees.
    window->hide();
    vm->startClicking();
    window->show();
    window->showMinimized();
    vm->startClicking();
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& notice : sent) {
        EXPECT_EQ(notice.title, "Clicktrove");
        EXPECT_EQ(notice.body, RunController::noPointsNotice().toStdString());
        // Desktop notifications for a refused start carry an empty sound name.
        EXPECT_EQ(notice.soundName, "");
    }
    EXPECT_FALSE(vm->isRunning());
}

TEST_F(MainViewTest, LongToastWrapsWithinTheWindow) {
    const auto window = makeWindow();
    // About 560 characters with no quoted name: such text wraps rather than being shortened,
    // unlike the names checked further down.
    vm->showToast(QString("A long notice ").repeated(40));
    EXPECT_LE(window->toast()->width(), window->width());
    EXPECT_GT(window->toast()->height(), 100) << "several lines";
}

// The offscreen platform has no tray: the Settings screen the window makes asks the tray menu, and says so.
TEST_F(MainViewTest, TheSettingsScreenTellsWhetherTheTaskbarEntryCanGo) {
    // The standard factory builds the program's real screens from the rig's storage and audio, so
    // this test sees the real SettingsView.
    MainView window(*vm, ScreenFactory::standard(rig.storage, rig.audio));
    window.show();
    window.selectTab(MainViewTab::settings);
    auto* settings = qobject_cast<SettingsView*>(window.content());
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->taskbarEntryNote().startsWith(QStringLiteral("No tray icon on this desktop")));
}

// Under "System" the window draws with the palette of the desktop's appearance, not with the desktop's own
// window colour: no part of the sidebar or of a screen drawn with the palette shows the desktop's grey.
TEST_F(MainViewTest, UnderTheSystemThemeNoPartPaintsTheDesktopsWindowColour) {
    PinnedFont font;
    PinnedTheme system(AppTheme::system);
    QPalette desktop;
    // The distinct colour lets the scan below count only exact matches.
    const QColor desktopGrey(201, 183, 121);  // a grey no palette colour comes near, so every leak shows
    desktop.setColor(QPalette::Window, desktopGrey);
    desktop.setColor(QPalette::WindowText, QColor(20, 20, 20));
    // Sets the application-wide palette. The inner block below ensures the window is destroyed
    // before the palette is reset at the end.
    QGuiApplication::setPalette(desktop);
    {
        MainView window(*vm, ScreenFactory::standard(rig.storage, rig.audio));
        window.resize(1100, 700);
        window.show();
        for (const MainViewTab tab :
             {MainViewTab::dashboard, MainViewTab::presets, MainViewTab::history, MainViewTab::settings}) {
            SCOPED_TRACE(static_cast<int>(tab));
            window.selectTab(tab);
            // Jumps the screen transition to its end, so the grab shows only the new screen, in
            // place and with no opacity effect.
            window.detailArea()->animation()->setCurrentTime(ScreenStage::kDurationMs);
            // Flushes posted events so that any updates queued by the tab change are handled
            // before the grab.
            QCoreApplication::sendPostedEvents();
            const QImage image = window.grab().toImage();
            int leaks = 0;
            QPoint first;
            // Scans every pixel for the exact desktop colour, counting matches and keeping the
            // first one for the failure message.
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (image.pixelColor(x, y) != desktopGrey) continue;
                    if (leaks++ == 0) first = {x, y};
                }
            }
            EXPECT_EQ(leaks, 0) << "first at " << first.x() << "," << first.y();
        }
    }
    QGuiApplication::setPalette(QPalette());
}

TEST_F(MainViewTest, ToastStaysClearOfTheScreenTitleAndTheRecorderButtonsAtEveryWidth) {
    PinnedFont font;
    MainView window(*vm, ScreenFactory::standard(rig.storage, rig.audio));
    window.show();
    // For each screen, the object names of the children the resting toast must not overlap. The
    // Recorder screen adds its two buttons.
    const std::vector<std::pair<MainViewTab, QStringList>> screens = {
        {MainViewTab::presets, {"screenTitle"}},
        {MainViewTab::history, {"screenTitle"}},
        {MainViewTab::settings, {"screenTitle"}},
        {MainViewTab::recorder, {"screenTitle", "recordButton", "playbackButton"}},
    };
    for (const auto& [tab, clearOf] : screens) {
        window.selectTab(tab);
        // Finishes the transition, so the searched children sit where they rest.
        window.detailArea()->animation()->setCurrentTime(ScreenStage::kDurationMs);
        for (const char* message : {"Deleted 'Gaming Speed Clicker'", "Saved settings as new preset 'Evening raid'"}) {
            vm->showToast(message);
            // From the 820 minimum width up to 1400, to cover both narrow layouts, where the
            // bubble may have to move, and wide ones.
            for (const int width : {820, 900, 1000, 1400}) {
                SCOPED_TRACE(QStringLiteral("tab %1, %2, %3 wide").arg(int(tab)).arg(message).arg(width).toStdString());
                window.resize(width, 700);
                // Lets the resize's layout changes take effect before positions are read.
                QCoreApplication::sendPostedEvents();
                // The place where the bubble settles, which does not depend on how far its slide
                // has gone.
                const QRect bubble = window.toast()->restingBubbleGeometry();
                for (const QString& name : clearOf) {
                    const QWidget* widget = window.content()->findChild<QWidget*>(name);
                    ASSERT_NE(widget, nullptr) << name.toStdString();
                    // The child's rectangle mapped into window coordinates, so it can be compared
                    // with the bubble.
                    const QRect rect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
                    EXPECT_FALSE(bubble.intersects(rect)) << name.toStdString();
                }
                EXPECT_TRUE(window.rect().contains(bubble));
                if (width >= 1400) {
                    // At 1400 wide there is room beside the title, so the bubble sits at the plain
                    // top offset.
                    EXPECT_EQ(bubble.top(), ToastView::kTopSpace) << "at the top where there is room";
                }
            }
        }
        // Three seconds exceed the 2100 ms a notice lasts, as timed above, so no notice carries
        // over to the next tab.
        rig.advance(3s);
    }
}

// What a user can click or tab to, where the window shows it (in the window's coordinates): a control scrolled out
// of its column cannot be covered.
std::vector<std::pair<const QWidget*, QRect>> shownControls(const QWidget& window) {
    // Pairs each control with the part of it the window actually shows.
    std::vector<std::pair<const QWidget*, QRect>> controls;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        // Widgets hidden within the window, and the toast itself, are left out.
        if (!widget->isVisibleTo(&window) || widget->objectName() == "Toast") continue;
        const bool clickable =
            qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
            qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
            qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractItemView*>(widget);
        // A scroll area is a container, not a control. It is skipped even if it takes focus, while
        // any other focusable widget counts.
        const bool container = qobject_cast<const QScrollArea*>(widget) != nullptr;
        if (!clickable && (container || widget->focusPolicy() == Qt::NoFocus)) continue;
        QRect shown(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        // Clips the rectangle by every ancestor up to the window. For example, a field at y
        // 500–540 inside a viewport ending at 520 keeps only 500–520. A field scrolled fully out
        // becomes empty and is dropped at the next step.
        for (const QWidget* up = widget->parentWidget(); up != nullptr && up != &window; up = up->parentWidget()) {
            shown &= QRect(up->mapTo(&window, QPoint(0, 0)), up->size());
        }
        if (!shown.isEmpty()) controls.emplace_back(widget, shown);
    }
    return controls;
}

// A notice, even about a 10,000-character name, covers no control of the screen it shows over (the header's Save
// buttons, the Presets screen's fields and buttons) at any window width, and its name is shortened to fit it.
TEST_F(MainViewTest, ANoticeCoversNoControlAndShortensALongName) {
    PinnedFont font;
    MainView window(*vm, ScreenFactory::standard(rig.storage, rig.audio));
    window.show();
    vm->loadPreset(vm->profileManager().presets()[0]);
    // Loading a preset and then changing it enables the header's Save button, so the Save controls
    // are on screen for the overlap checks.
    vm->editConfig([](ClickConfig& config) { config.intervalSeconds += 1; });  // "Save" enabled
    // 10,000 characters with no space anywhere.
    const QString longName = QString(10000, QLatin1Char('n'));
    // 834 × 12 characters, which is 10,008 characters broken by spaces, so it could wrap if it
    // were not shortened.
    const QString longWords = QStringLiteral("Night shift ").repeated(834);
    // Each notice, with whether its shown text must carry an ellipsis.
    const struct {
        const char* name;
        QString notice;
        bool shortened;
    } notices[] = {
        {"short", "Saved changes to 'Gaming Speed Clicker'", false},
        {"10,000 characters", "Renamed to '" + longName + "'", true},
        {"10,000 characters in words", "Deleted '" + longWords + "'", true},
        {"no name", "Added to Favorites", false},
    };
    // The toast's own font, so widths measured here match what the toast lays out.
    const QFontMetrics metrics(ToastView::messageFont());
    for (const MainViewTab tab : {MainViewTab::dashboard, MainViewTab::presets, MainViewTab::recorder}) {
        window.selectTab(tab);
        window.detailArea()->animation()->setCurrentTime(ScreenStage::kDurationMs);
        for (const int width : {820, 1100, 1400}) {
            window.resize(width, 640);
            QCoreApplication::sendPostedEvents();
            for (const auto& n : notices) {
                SCOPED_TRACE(
                    QStringLiteral("tab %1, %2 wide, %3 notice").arg(int(tab)).arg(width).arg(n.name).toStdString());
                vm->showToast(n.notice);
                QCoreApplication::sendPostedEvents();
                const QRect bubble = window.toast()->restingBubbleGeometry();
                // Every control the window shows must lie clear of the resting bubble, at every
                // width.
                for (const auto& [control, shown] : shownControls(window)) {
                    EXPECT_FALSE(bubble.intersects(shown))
                        << control->metaObject()->className() << " " << control->objectName().toStdString();
                }
                EXPECT_TRUE(window.rect().contains(bubble));
                // The toast's centre x already matches its resting centre, so it only moves
                // vertically.
                EXPECT_EQ(window.toast()->geometry().center().x(), bubble.center().x()) << "slides straight in";
                // message() keeps the full text. Only shownText() is shortened.
                EXPECT_EQ(window.toast()->message(), n.notice) << "the message itself is whole";
                const QString shown = window.toast()->shownText();
                // U+2026 is the one-character ellipsis. It appears exactly when a name had to be
                // shortened.
                EXPECT_EQ(shown.contains(QChar(0x2026)), n.shortened);
                if (n.shortened) {
                    EXPECT_LE(metrics.horizontalAdvance(shown), bubble.width()) << "one line";
                    // Under two text lines plus 20 px, so a shortened name leaves a bubble of
                    // about one line.
                    EXPECT_LT(bubble.height(), 2 * metrics.height() + 20) << "never a wall of text";
                }
                rig.advance(3s);
            }
        }
    }
}

TEST_F(MainViewTest, SaveAsSheetStartsWithTheActivePresetsName) {
    const auto window = makeWindow();
    PresetHeaderCard& header = *window->dashboard()->presetHeader();

    // With no preset loaded the name starts empty and Save is disabled. The sheet is 300 wide and
    // at least 220 tall.
    header.saveAsButton()->click();  // "Save Preset"
    ASSERT_TRUE(window->showingSaveAsSheet());
    ASSERT_NE(window->saveAsSheet(), nullptr);
    EXPECT_EQ(window->saveAsSheet()->nameField()->text(), "");
    EXPECT_FALSE(window->saveAsSheet()->saveButton()->isEnabled());
    EXPECT_EQ(window->saveAsSheet()->width(), 300);
    EXPECT_GE(window->saveAsSheet()->height(), 220);
    // Cancel closes the sheet.
    window->saveAsSheet()->cancelButton()->click();
    EXPECT_FALSE(window->showingSaveAsSheet());

    const ClickPreset preset = vm->profileManager().presets()[0];
    // With a preset loaded, the name field starts with that preset's name, and Save is enabled at
    // once.
    vm->loadPreset(preset);
    header.saveAsButton()->click();  // "Save As…"
    ASSERT_NE(window->saveAsSheet(), nullptr);
    EXPECT_EQ(window->saveAsSheet()->nameField()->text(), QString::fromStdString(preset.name));
    EXPECT_TRUE(window->saveAsSheet()->saveButton()->isEnabled());
}

TEST_F(MainViewTest, SaveAsSheetSavesTheTrimmedNameAndCancelCreatesNothing) {
    const auto window = makeWindow();
    const std::size_t before = vm->profileManager().presets().size();

    window->beginSaveAsPreset();
    SaveAsPresetSheet* sheet = window->saveAsSheet();
    ASSERT_NE(sheet, nullptr);
    // A name of only blanks leaves Save disabled.
    typeInto(*sheet->nameField(), "   ");
    EXPECT_FALSE(sheet->saveButton()->isEnabled()) << "blanks only";
    typeInto(*sheet->nameField(), "Draft");
    // The window's name mirrors the field as the user types.
    EXPECT_EQ(window->saveAsPresetName(), "Draft");
    sheet->cancelButton()->click();
    EXPECT_FALSE(window->showingSaveAsSheet());
    // Cancel clears the name and creates no preset.
    EXPECT_EQ(window->saveAsPresetName(), "") << "Cancel clears the field";
    EXPECT_EQ(vm->profileManager().presets().size(), before);

    window->beginSaveAsPreset();
    sheet = window->saveAsSheet();
    // A typed newline does not submit the sheet: it stays open and no preset is added until Save
    // is clicked.
    typeInto(*sheet->nameField(), "  Night shift \n");
    EXPECT_TRUE(window->showingSaveAsSheet());
    EXPECT_EQ(vm->profileManager().presets().size(), before);
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    sheet->saveButton()->click();
    EXPECT_FALSE(window->showingSaveAsSheet());
    EXPECT_EQ(window->saveAsPresetName(), "");
    ASSERT_EQ(vm->profileManager().presets().size(), before + 1);
    // The new preset is appended at the end under the trimmed name. The header then shows it as
    // the active preset, and the confirmation toast quotes the same trimmed name.
    EXPECT_EQ(vm->profileManager().presets().back().name, "Night shift");
    EXPECT_EQ(window->dashboard()->presetHeader()->titleText(), "Night shift");
    EXPECT_EQ(vm->toastMessage(), QString("Saved settings as new preset 'Night shift'"));
}

TEST_F(MainViewTest, SaveWithABlankNameClosesWithoutAPreset) {
    const auto window = makeWindow();
    const std::size_t before = vm->profileManager().presets().size();
    window->beginSaveAsPreset();
    // Set directly, bypassing the disabled Save button, to reach confirm with a tab-and-space
    // name.
    window->setSaveAsPresetName(" \t ");
    // Confirming a blank name closes the sheet and adds nothing.
    window->confirmSaveAsPreset();
    EXPECT_FALSE(window->showingSaveAsSheet());
    EXPECT_EQ(vm->profileManager().presets().size(), before);
}

TEST_F(MainViewTest, ClosingTheSheetOtherwiseKeepsTheTypedName) {
    const auto window = makeWindow();
    window->beginSaveAsPreset();
    typeInto(*window->saveAsSheet()->nameField(), "Half typed");
    // Escape closes the sheet but, unlike Cancel, keeps the typed name for the next opening.
    pressEscape(*window->saveAsSheet()->nameField());
    EXPECT_FALSE(window->showingSaveAsSheet());
    EXPECT_EQ(window->saveAsPresetName(), "Half typed");
}

TEST_F(MainViewTest, FloatingPanelOutlivesTabSwitches) {
    const auto window = makeWindow();
    // Opens the panel as its own top-level window, not a child of the tab area.
    window->toggleFloatingPanel();
    QWidget* panel = window->floatingPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isWindow());
    // Presets, then back to the Dashboard: the Dashboard is rebuilt, but the panel is kept.
    window->sidebar()->rows()[1]->click();
    window->sidebar()->rows()[0]->click();
    EXPECT_EQ(window->floatingPanel(), panel);
    // The rebuilt Dashboard's button still shows that the panel is open.
    EXPECT_EQ(window->dashboard()->floatingPanelButton()->label(), "Close Floating Window");
    // Toggling again closes the panel, and floatingPanel() returns null.
    window->toggleFloatingPanel();
    EXPECT_EQ(window->floatingPanel(), nullptr);
}

}  // namespace
}  // namespace clicktrove::testing

namespace clicktrove::testing {
namespace {

TEST_F(MainViewTest, StandardScreensAreTheProgramsOwn) {
    MainView window(*vm, ScreenFactory::standard(rig.storage, rig.audio));
    window.show();
    // The standard Dashboard's chart is a LiveCPSChartView.
    auto* chart = qobject_cast<LiveCPSChartView*>(window.dashboard()->liveChart());
    ASSERT_NE(chart, nullptr);
    vm->setConfig(quickConfig());
    startAndPassCountdown();
    rig.advance(1500ms);
    // After 1.5 s of running the Dashboard still holds the same chart object, which is updated in
    // place rather than replaced.
    EXPECT_EQ(window.dashboard()->liveChart(), chart) << "the same chart, given new samples";
    EXPECT_EQ(chart->history(), vm->cpsHistory());
    EXPECT_GT(chart->history().back(), 0.0);
    vm->stopClicking();
    rig.advance(100ms);
    // Sidebar rows and the class names their standard screens report, namespace included, as given
    // by the meta-object.
    const struct {
        int row;
        const char* className;
    } cases[] = {{1, "clicktrove::PresetsView"},
                 {2, "clicktrove::RecordingView"},
                 {3, "clicktrove::HistoryView"},
                 {4, "clicktrove::SettingsView"},
                 {5, "clicktrove::AboutView"}};
    for (const auto& c : cases) {
        window.sidebar()->rows()[static_cast<std::size_t>(c.row)]->click();
        EXPECT_STREQ(window.content()->metaObject()->className(), c.className);
    }
    // Once permission is lost, the standard factory's permission screen is a
    // PermissionOverlayView.
    setPermission(false);
    EXPECT_NE(qobject_cast<PermissionOverlayView*>(window.content()), nullptr);
}

// The chart's figure and the Speed tile tell one rate: during a run of double clicks (two clicks a tick, so the
// per-second samples run at twice the tick rate) and in every moment after it stops, when both fall to 0 together.
TEST_F(MainViewTest, TheLiveChartsFigureIsTheSpeedTilesDuringARunAndAfterIt) {
    MainView window(*vm, ScreenFactory::standard(rig.storage, rig.audio));
    window.show();
    auto* chart = qobject_cast<LiveCPSChartView*>(window.dashboard()->liveChart());
    ASSERT_NE(chart, nullptr);
    // The third statistic badge is the Speed tile compared against the chart.
    const VaqStatBadge& speed = *window.dashboard()->statistics()->badges()[2];
    ClickConfig config = quickConfig();
    config.clickType = ClickType::doubleClick;
    vm->setConfig(config);
    startAndPassCountdown();
    // 30 steps of 50 ms, which is 1.5 s of running. The chart's figure must match the tile at
    // every step, not just at the end.
    for (int step = 0; step < 30; ++step) {
        rig.advance(50ms);
        ASSERT_EQ(chart->currentValueLabel()->text(), speed.value()) << "at " << step * 50 << " ms of the run";
    }
    ASSERT_NE(speed.value(), "0 CPS");
    // vm->cps() is converted to double to be compared with the chart's last sample.
    EXPECT_GT(chart->history().back(), static_cast<double>(vm->cps())) << "the plot keeps its samples of clicks";
    vm->stopClicking();
    // 60 steps of 50 ms cover 3 s after the stop. The two values must match at each step while
    // both fall to 0.
    for (int step = 0; step < 60; ++step) {
        rig.advance(50ms);
        ASSERT_EQ(chart->currentValueLabel()->text(), speed.value()) << "at " << step * 50 << " ms after the stop";
    }
    EXPECT_EQ(speed.value(), "0 CPS");
}

}  // namespace
}  // namespace clicktrove::testing
