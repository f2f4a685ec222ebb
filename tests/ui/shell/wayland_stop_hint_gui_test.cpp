// In a Wayland session the X server hears only the presses made while an X11 window has the focus, so Escape
// may never reach the program: the run bar and the floating panel, where the user looks while a run goes on,
// say how to stop it instead. A user who starts from the menu never sees the standard error.
#include "session/view_model_rig.hpp"

#include "support/scoped_env.hpp"
#include "ui/dashboard/run_bar.hpp"
#include "ui/shell/floating_panel_view.hpp"

#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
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

}  // namespace
}  // namespace clicktrove::testing
