// In a Wayland session the X server hears only the presses made while an X11 window has the focus, so Escape
// may never reach the program: the run bar and the floating panel, where the user looks while a run goes on,
// say how to stop it instead. A user who starts from the menu never sees the standard error.
#include "session/view_model_rig.hpp"

#include "support/scoped_env.hpp"
#include "ui/dashboard/dashboard_view.hpp"
#include "ui/dashboard/run_bar.hpp"
#include "ui/dashboard/statistic_badges.hpp"
#include "ui/design/glass_card.hpp"
#include "ui/design/live_text.hpp"
#include "ui/design/vaq_ghost_button.hpp"
#include "ui/design/vaq_stat_badge.hpp"
#include "ui/shell/floating_panel_view.hpp"
#include "ui/shell/main_view.hpp"
#include "ui/shell/window_frame_placement.hpp"
#include "ui/support/pinned_look.hpp"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <memory>

namespace clicktrove::testing {
namespace {

class WaylandStopHintTest : public ViewModelTest {
protected:
    // The hint under the emergency-stop hint of the run bar and on the floating panel, at its smallest; nothing
    // where there is none.
    struct Hints {
        const QLabel* runBar = nullptr;
        const QLabel* panel = nullptr;
    };
    Hints build() {
        runBar = std::make_unique<RunBar>(*vm);
        runBar->resize(320, runBar->sizeHint().height());
        runBar->show();
        panel = std::make_unique<FloatingPanelView>(*vm);
        panel->resize(FloatingPanelView::kWidth, FloatingPanelView::kHeight);
        panel->show();
        return {runBar->findChild<QLabel*>(QStringLiteral("WaylandStopHint")),
                panel->findChild<QLabel*>(QStringLiteral("waylandStopHint"))};
    }

    std::unique_ptr<RunBar> runBar;
    std::unique_ptr<FloatingPanelView> panel;
};

TEST_F(WaylandStopHintTest, AWaylandSessionNamesTheTrayAndThePanelAsTheWayToStop) {
    struct Case {
        const char* name;
        const char* waylandDisplay;  // nullptr: unset
        const char* sessionType;
        bool hinted;
    };
    const Case cases[] = {
        {"an X11 session", nullptr, "x11", false},
        {"no session type at all", nullptr, nullptr, false},
        {"WAYLAND_DISPLAY set", "wayland-0", nullptr, true},
        {"a Wayland session type", nullptr, "wayland", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv wayland("WAYLAND_DISPLAY");
        wayland.set(c.waylandDisplay);
        ScopedEnv session("XDG_SESSION_TYPE");
        session.set(c.sessionType);
        const Hints hints = build();
        if (!c.hinted) {
            EXPECT_EQ(hints.runBar, nullptr);
            EXPECT_EQ(hints.panel, nullptr);
            continue;
        }
        ASSERT_NE(hints.runBar, nullptr);
        ASSERT_NE(hints.panel, nullptr);
        for (const QLabel* hint : {hints.runBar, hints.panel}) {
            EXPECT_TRUE(hint->isVisible());
            EXPECT_TRUE(hint->text().contains(QStringLiteral("tray")));
            EXPECT_TRUE(hint->text().contains(QStringLiteral("Wayland")));
            // One short line: the whole text in the width it has.
            EXPECT_LE(QFontMetrics(hint->font()).horizontalAdvance(hint->text()), hint->width())
                << hint->text().toStdString();
        }
        EXPECT_TRUE(hints.runBar->text().contains(QStringLiteral("floating panel")));
        EXPECT_TRUE(hints.panel->text().contains(QStringLiteral("here")));
        // Under "Press ESC to emergency stop", and inside the panel at its smallest, below its buttons.
        const QLabel* escape = nullptr;
        for (const QLabel* label : runBar->findChildren<QLabel*>()) {
            if (label->text() == QStringLiteral("Press ESC to emergency stop")) escape = label;
        }
        ASSERT_NE(escape, nullptr);
        EXPECT_GE(hints.runBar->y(), escape->geometry().bottom());
        EXPECT_TRUE(panel->rect().contains(hints.panel->geometry())) << "at 220 x 160";
        EXPECT_GE(hints.panel->y(), panel->stopButton()->geometry().bottom());
    }
}

// The hint is wider than the run column leaves beside the status dot: on one line it widened the column past the
// window's edge, and the run card, the tiles (the Mode tile read "∞ Infinit"), the chart and the floating-window
// button were cut off on the right. It wraps inside its card instead, at the default window and on a small screen.
TEST_F(WaylandStopHintTest, TheHintWrapsInsideTheRunCardAndTheRunColumnKeepsToTheWindow) {
    ASSERT_TRUE(PinnedFont::isAvailable()) << "the test dependencies install DejaVu Sans";
    PinnedFont font;
    ScopedEnv wayland("WAYLAND_DISPLAY");
    wayland.set(nullptr);
    ScopedEnv session("XDG_SESSION_TYPE", "wayland");
    const struct {
        const char* name;
        QRect screen;
        QSize window;
    } cases[] = {
        {"the default window on a large screen", QRect(0, 0, 1920, 1080), MainView::kPreferredSize},
        {"800 x 600", QRect(0, 0, 800, 600), QSize(784, 552)},
        {"1920 x 1080 at scale 2", QRect(0, 0, 960, 540), QSize(944, 492)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MainView window(*vm, ScreenFactory::standard(rig.storage, rig.audio));
        window.setScreenRoom(windowRoom(c.screen));
        window.resize(c.window);
        window.show();
        for (int level = 0; level < 12; ++level) QCoreApplication::sendPostedEvents();
        ASSERT_EQ(window.size(), c.window);
        DashboardView* dashboard = window.dashboard();
        ASSERT_NE(dashboard, nullptr);
        auto* hint = dashboard->runBar()->findChild<QLabel*>(QStringLiteral("WaylandStopHint"));
        ASSERT_NE(hint, nullptr);

        // The column is as wide as its viewport, and all it holds lies across it.
        QWidget* content = dashboard->runBarCard()->parentWidget();
        QWidget* viewport = content->parentWidget();
        ASSERT_NE(qobject_cast<QScrollArea*>(viewport->parentWidget()), nullptr);
        EXPECT_EQ(content->width(), viewport->width());
        EXPECT_EQ(viewport->width(), DashboardView::kRunColumnWidth);
        const QWidget* parts[] = {dashboard->runBarCard(), dashboard->statistics(), dashboard->liveChart(),
                                  dashboard->floatingPanelButton()};
        for (const QWidget* part : parts) {
            const QRect there(part->mapTo(viewport, QPoint(0, 0)), part->size());
            EXPECT_GE(there.left(), 0) << part->metaObject()->className();
            EXPECT_LE(there.right(), viewport->width() - 1) << part->metaObject()->className();
        }

        // The hint in its card, on more than one line, every word of it shown.
        const QRect inCard(hint->mapTo(dashboard->runBarCard(), QPoint(0, 0)), hint->size());
        EXPECT_TRUE(dashboard->runBarCard()->rect().contains(inCard));
        const QFontMetrics metrics(hint->font());
        EXPECT_GE(hint->height(), 2 * metrics.lineSpacing()) << "wrapped";
        EXPECT_GE(hint->height(),
                  metrics.boundingRect(QRect(0, 0, hint->width(), 10000), Qt::TextWordWrap, hint->text()).height());

        // Every tile shows its whole figure: the Mode tile reads "∞ Infinite".
        for (const VaqStatBadge* tile : dashboard->statistics()->badges()) {
            const LiveText* value = tile->valueLabel();
            EXPECT_LE(QFontMetrics(value->font()).horizontalAdvance(value->text()), value->width())
                << value->text().toStdString();
        }
        EXPECT_EQ(dashboard->statistics()->badges()[3]->value(), QStringLiteral("\u221E Infinite"));
    }
}

}  // namespace
}  // namespace clicktrove::testing
