// The main window on small screens: it never insists on more room than its screen leaves (an 800 x 600 screen, a
// 1920 x 1080 one at scale 2, where Qt lays the window out in 960 x 540 points), and what of a tab does not fit
// scrolls, so that every control of every tab can be brought into sight: the Recorder's Import and Export
// buttons at its bottom, the History's Export CSV at its far right.
#include "services/history_manager.hpp"
#include "session/view_model_rig.hpp"
#include "ui/shell/main_view.hpp"
#include "ui/shell/screen_stage.hpp"
#include "ui/shell/sidebar_tab_row.hpp"
#include "ui/shell/sidebar_view.hpp"
#include "ui/shell/window_frame_placement.hpp"
#include "ui/support/pinned_look.hpp"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

using namespace std::chrono_literals;

namespace clicktrove::testing {
namespace {

struct Screen {
    const char* name;
    QRect available;  // in Qt's points: a scale of 2 halves the pixels
};

const Screen kSmallScreens[] = {
    {"800 x 600", QRect(0, 0, 800, 600)},
    {"1920 x 1080 at scale 2", QRect(0, 0, 960, 540)},
    {"1366 x 768 with a 28-point panel at scale 1.5", QRect(0, 19, 911, 493)},
};

const char* const kTabs[] = {"Dashboard", "Presets", "Recorder", "History", "Settings", "About"};

class MainViewFitTest : public ViewModelTest {
protected:
    void SetUp() override {
        ViewModelTest::SetUp();
        ASSERT_TRUE(PinnedFont::isAvailable()) << "the test dependencies install DejaVu Sans";
        // Something in every list, so that the buttons that act on it are enabled and its rows are there.
        vm->historyManager().addRecord(120, ClickType::left, 12.0, 100.0);
        window = std::make_unique<MainView>(*vm, ScreenFactory::standard(rig.storage, rig.audio));
    }

    // Each level of the layout posts its request to the next one up.
    static void settle() {
        for (int level = 0; level < 12; ++level) QCoreApplication::sendPostedEvents();
    }

    // The window as the placement opens it on this screen: made to fit, as large as the screen allows.
    void openOn(const Screen& screen) {
        window->setScreenRoom(windowRoom(screen.available));
        window->show();
        settle();
        window->resize(
            placeWindow(std::nullopt, {screen.available}, 0, MainView::kPreferredSize, window->minimumSize()).size());
        settle();
    }

    void selectTab(int row) {
        window->sidebar()->rows()[static_cast<std::size_t>(row)]->click();
        // The new tab's transition is not what is measured: it ends at once.
        window->detailArea()->animation()->setCurrentTime(ScreenStage::kDurationMs);
        settle();
    }

    // What a user can reach on the shown screen: its buttons, fields, menus and sliders (not the scroll bars).
    std::vector<QWidget*> controls() const {
        std::vector<QWidget*> found;
        QWidget* screen = window->content();
        for (QWidget* w : screen->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window.get()) || qobject_cast<QScrollBar*>(w) != nullptr) continue;
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
                qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractSlider*>(w)) {
                // A field inside a spin box or a menu is the box's.
                if (qobject_cast<QLineEdit*>(w) && (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ||
                                                    qobject_cast<QComboBox*>(w->parentWidget()))) {
                    continue;
                }
                found.push_back(w);
            }
        }
        return found;
    }

    // Scrolls every area that holds w, the innermost first, as a user with the wheel or Tab would, and tells
    // whether w is then whole in sight: inside each of its parents up to the window, and the window on its screen.
    // An area scrolls up and down with the wheel, with or without a scroll bar; across only where it has one.
    bool bringIntoSight(QWidget* w, QSize room) {
        for (QWidget* up = w->parentWidget(); up != nullptr; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                QScrollBar* across = area->horizontalScrollBar();
                const int acrossBefore = across->value();
                area->ensureWidgetVisible(w, 0, 0);
                if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) across->setValue(acrossBefore);
                settle();
            }
        }
        for (QWidget* up = w->parentWidget(); up != nullptr; up = up->parentWidget()) {
            const QRect there(w->mapTo(up, QPoint(0, 0)), w->size());
            if (!up->rect().contains(there)) return false;
        }
        // Nothing else of the window lies over it (a squeezed row puts one column over the other).
        const QWidget* hit = window->childAt(w->mapTo(window.get(), w->rect().center()));
        if (hit != w && !w->isAncestorOf(hit)) return false;
        return QRect(QPoint(0, 0), room).contains(QRect(QPoint(0, 0), window->size()));
    }

    PinnedFont font;
    PinnedTheme theme{AppTheme::light};
    std::unique_ptr<MainView> window;
};

TEST_F(MainViewFitTest, TheWindowFitsTheScreenAndEveryControlOfEveryTabCanBeBroughtIntoSight) {
    for (const Screen& screen : kSmallScreens) {
        SCOPED_TRACE(screen.name);
        openOn(screen);
        const QSize room = windowRoom(screen.available);
        EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(QRect(QPoint(0, 0), window->minimumSize())))
            << "a minimum of " << window->minimumWidth() << " x " << window->minimumHeight();
        EXPECT_EQ(window->size(), room) << "as large as the screen allows, and no larger";
        for (int tab = 0; tab < 6; ++tab) {
            SCOPED_TRACE(kTabs[tab]);
            selectTab(tab);
            const auto reachable = controls();
            EXPECT_GE(reachable.size(), 2u);
            for (QWidget* control : reachable) {
                const QString what = control->objectName().isEmpty()
                                         ? QString::fromLatin1(control->metaObject()->className())
                                         : control->objectName();
                EXPECT_TRUE(bringIntoSight(control, room)) << what.toStdString();
            }
        }
    }
}

TEST_F(MainViewFitTest, TheBottomAndFarControlsOfTheRecorderAndTheHistoryAreAmongThem) {
    // The two screens whose buttons were out of reach: named here, so that a renamed button cannot slip out of
    // the sweep above unnoticed.
    const struct {
        int tab;
        const char* names[2];
    } cases[] = {{2, {"importButton", "exportButton"}}, {3, {"clearLogButton", "exportCsvButton"}}};
    for (const Screen& screen : kSmallScreens) {
        SCOPED_TRACE(screen.name);
        openOn(screen);
        for (const auto& c : cases) {
            SCOPED_TRACE(kTabs[c.tab]);
            selectTab(c.tab);
            for (const char* name : c.names) {
                auto* button = window->content()->findChild<QWidget*>(QString::fromLatin1(name));
                ASSERT_NE(button, nullptr) << name;
                EXPECT_TRUE(bringIntoSight(button, windowRoom(screen.available))) << name;
            }
        }
    }
}

TEST_F(MainViewFitTest, WhereTheScreenHasRoomTheWindowKeepsItsFloorAndShowsNoScrollBar) {
    const Screen large{"1920 x 1080", QRect(0, 0, 1920, 1080)};
    openOn(large);
    EXPECT_GE(window->minimumWidth(), MainView::kMinimumWidth);
    EXPECT_GE(window->minimumHeight(), MainView::kMinimumHeight);
    EXPECT_EQ(window->size(), MainView::kPreferredSize);
    for (int tab = 0; tab < 6; ++tab) {
        SCOPED_TRACE(kTabs[tab]);
        selectTab(tab);
        EXPECT_FALSE(window->detailScroll()->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(window->detailScroll()->verticalScrollBar()->isVisible());
        EXPECT_EQ(window->detailArea()->size(), window->detailScroll()->viewport()->size());
    }
    // Following the screen again, a room it was given no longer counts.
    window->setScreenRoom(QSize(700, 500));
    EXPECT_EQ(window->minimumSize(), QSize(700, 500));
    window->setScreenRoom(std::nullopt);
    const QSize ownRoom = windowRoom(window->screen()->availableGeometry());
    EXPECT_TRUE(QRect(QPoint(0, 0), ownRoom).contains(QRect(QPoint(0, 0), window->minimumSize())));
    EXPECT_GT(window->minimumWidth(), 700) << "the room of the screen it is on";
}

}  // namespace
}  // namespace clicktrove::testing
