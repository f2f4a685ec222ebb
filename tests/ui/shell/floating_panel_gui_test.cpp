// The floating control panel: its buttons drive the view model, its texts and status light follow the run, and
// the toggle opens a new panel each time and forgets a closed one.
#include "session/view_model_rig.hpp"

#include "session/run_controller.hpp"
#include "ui/design/live_text.hpp"
#include "ui/shell/floating_panel.hpp"
#include "ui/shell/floating_panel_toggle.hpp"
#include "ui/shell/floating_panel_view.hpp"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <cmath>
#include <limits>

using namespace std::chrono_literals;

namespace clicktrove::testing {
namespace {

// The reference colours come from statusColor itself, so the tests check which phase gets which
// light, not the literal colours.
const QColor kGreen = FloatingPanelView::statusColor(RunPhase::running);
const QColor kYellow = FloatingPanelView::statusColor(RunPhase::paused);
const QColor kRed = FloatingPanelView::statusColor(RunPhase::stopped);

TEST(FloatingPanelTexts, DurationIsMinutesAndSecondsWithoutHours) {
    // Hours fold into minutes (3725 = 62 × 60 + 5), fractions are dropped (59.99 gives 00:59), and
    // negative, NaN and infinite inputs all give 00:00.
    const std::pair<double, const char*> cases[] = {
        {0, "00:00"},
        {59.99, "00:59"},
        {61, "01:01"},
        {3725, "62:05"},
        {-4, "00:00"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00"},
        {std::numeric_limits<double>::infinity(), "00:00"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(FloatingPanelView::durationText(seconds), QString::fromLatin1(text)) << seconds;
    }
    // A huge finite value need only give some text, not a particular one.
    EXPECT_FALSE(FloatingPanelView::durationText(1e300).isEmpty());
}

TEST(FloatingPanelTexts, StatusLightIsGreenOnlyWhileRunningAndYellowOnlyWhilePaused) {
    EXPECT_NE(kGreen, kRed);
    EXPECT_NE(kYellow, kRed);
    EXPECT_NE(kGreen, kYellow);
    // Counting down and the emergency stop share the red of stopped.
    const std::pair<RunPhase, QColor> cases[] = {
        {RunPhase::running, kGreen},    {RunPhase::paused, kYellow},     {RunPhase::stopped, kRed},
        {RunPhase::countingDown, kRed}, {RunPhase::emergencyStop, kRed},
    };
    for (const auto& [phase, color] : cases) {
        // runStatusText is used only to name the phase in a failure message.
        EXPECT_EQ(FloatingPanelView::statusColor(phase), color) << runStatusText(phase, 2).toStdString();
    }
}

class FloatingPanelViewTest : public ViewModelTest {
protected:
    void SetUp() override {
        ViewModelTest::SetUp();
        // The quick config is set before the view is built, so the view starts from it.
        vm->setConfig(quickConfig());
        view = std::make_unique<FloatingPanelView>(*vm);
    }

    // The buttons shown, left to right.
    std::vector<QString> buttons() const {
        // Object names of the four buttons that are not hidden, in the fixed order Start, Stop,
        // Pause, Resume; isHidden is used because the view is never shown, so isVisible would
        // always be false.
        std::vector<QString> shown;
        for (QPushButton* b : {view->startButton(), view->stopButton(), view->pauseButton(), view->resumeButton()}) {
            if (!b->isHidden()) shown.push_back(b->objectName());
        }
        return shown;
    }

    std::unique_ptr<FloatingPanelView> view;
};

using Names = std::vector<QString>;
const Names kIdle{"Start"};
const Names kRunning{"Stop", "Pause"};
const Names kPaused{"Stop", "Resume"};

TEST_F(FloatingPanelViewTest, ButtonsDriveTheRunAndTheViewFollowsIt) {
    struct Step {
        const char* name;
        // A pointer to a button getter; nullptr means the step presses nothing and only lets time
        // pass.
        QPushButton* (FloatingPanelView::*press)() const;
        std::chrono::milliseconds wait;
        const char* status;
        QColor light;
        Names shown;
        bool running;
        bool paused;
    };
    // Right after Start the run already counts as running with Stop and Pause shown, but the light
    // stays red until the 2 second countdown ends.
    const Step steps[] = {
        {"start begins the countdown", &FloatingPanelView::startButton, 0ms, "Starting in 2s...", kRed, kRunning, true,
         false},
        {"the countdown ends", nullptr, 2000ms, "Running", kGreen, kRunning, true, false},
        {"pause", &FloatingPanelView::pauseButton, 0ms, "Paused", kYellow, kPaused, true, true},
        {"resume", &FloatingPanelView::resumeButton, 0ms, "Running", kGreen, kRunning, true, false},
        {"stop", &FloatingPanelView::stopButton, 0ms, "Stopped", kRed, kIdle, false, false},
    };
    EXPECT_EQ(view->statusLabel()->text(), QStringLiteral("Stopped"));
    EXPECT_EQ(view->statusDotColor(), kRed);
    EXPECT_EQ(buttons(), kIdle);
    for (const auto& step : steps) {
        if (step.press != nullptr) {
            // Calls the step's getter on the view through the member pointer.
            QPushButton* button = (view.get()->*step.press)();
            ASSERT_FALSE(button->isHidden()) << step.name;
            button->click();
        }
        rig.advance(step.wait);
        EXPECT_EQ(vm->isRunning(), step.running) << step.name;
        EXPECT_EQ(vm->isPaused(), step.paused) << step.name;
        EXPECT_EQ(view->statusLabel()->text(), QString::fromLatin1(step.status)) << step.name;
        EXPECT_EQ(view->statusDotColor(), step.light) << step.name;
        EXPECT_EQ(buttons(), step.shown) << step.name;
    }
}

TEST_F(FloatingPanelViewTest, ShowsTheCountSpeedAndDurationOfTheRun) {
    EXPECT_EQ(view->clicksLabel()->text(), QStringLiteral("0 clicks"));
    EXPECT_EQ(view->speedLabel()->text(), QStringLiteral("0 CPS"));
    EXPECT_EQ(view->durationLabel()->text(), QStringLiteral("00:00"));

    view->startButton()->click();
    // The 2 second countdown plus 1.8 seconds of clicking is enough to see more than 5 clicks and
    // a nonzero speed.
    rig.advance(2s + 300ms + 1500ms);
    ASSERT_GT(vm->totalClicks(), 5);
    EXPECT_EQ(view->clicksLabel()->text(), QString::number(vm->totalClicks()) + QStringLiteral(" clicks"));
    EXPECT_EQ(view->speedLabel()->text(), QString::number(vm->cps()) + QStringLiteral(" CPS"));
    EXPECT_GT(vm->cps(), 0);
    EXPECT_EQ(view->durationLabel()->text(), FloatingPanelView::durationText(vm->elapsedTime()));
    EXPECT_EQ(view->durationLabel()->text(), QStringLiteral("00:01"));

    // A run started elsewhere (menu, shortcut) shows here too.
    view->stopButton()->click();
    // Started on the view model directly, not through the panel, and the buttons still switch to
    // Stop and Pause.
    vm->startClicking();
    EXPECT_EQ(buttons(), kRunning);
}

// Fixed Position without a point would click the primary monitor's corner: the panel's Start is refused like
// every other, with the notice.
TEST_F(FloatingPanelViewTest, StartWithFixedPositionAndNoPointIsRefusedWithTheNotice) {
    // Removes every fixed point, leaving Fixed Position with nothing to click.
    vm->editConfig([](ClickConfig& c) { c.fixedCoordinates.clear(); });
    view->startButton()->click();
    EXPECT_EQ(vm->toastMessage(), RunController::noPointsNotice());
    rig.advance(3s);
    EXPECT_FALSE(vm->isRunning());
    // No press was sent at all, even after 3 seconds.
    EXPECT_TRUE(rig.presses().empty());
    EXPECT_EQ(view->statusLabel()->text(), QStringLiteral("Stopped"));
    EXPECT_EQ(buttons(), kIdle);
}

TEST(FloatingPanelPermission, StartWithoutPermissionStartsNothing) {
    ViewModelRig rig;
    rig.permission->setAnswer(false);
    // The view model is built after the answer is set to false, so it starts without permission.
    const auto vm = rig.make();
    FloatingPanelView view(*vm);
    view.startButton()->click();
    rig.advance(3s);
    EXPECT_FALSE(vm->isRunning());
    EXPECT_EQ(view.statusLabel()->text(), QStringLiteral("Stopped"));
    EXPECT_EQ(view.statusDotColor(), kRed);
}

class FloatingPanelToggleTest : public ViewModelTest {
protected:
    void SetUp() override {
        ViewModelTest::SetUp();
        toggle = std::make_unique<FloatingPanelToggle>(*vm);
        // Records each open/closed change in order.
        QObject::connect(toggle.get(), &FloatingPanelToggle::isOpenChanged,
                         [this](bool open) { changes.push_back(open); });
    }
    // Objects released with deleteLater are deleted only when their DeferredDelete events are
    // sent; this flushes them so a QPointer can show the object is gone.
    static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::unique_ptr<FloatingPanelToggle> toggle;
    std::vector<bool> changes;
};

TEST_F(FloatingPanelToggleTest, OpensAFloatingCentredPanelAndClosesIt) {
    toggle->toggle();
    ASSERT_TRUE(toggle->isOpen());
    // A QPointer goes null when the panel is deleted.
    QPointer<FloatingPanel> panel = toggle->floatingPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Clicktrove Mini Control"));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // The window type bits alone must be Qt::Tool.
    EXPECT_EQ((panel->windowFlags() & Qt::WindowType_Mask), Qt::Tool);
    EXPECT_EQ(panel->size(), QSize(FloatingPanel::kWidth, FloatingPanel::kHeight));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The centre lies within 2 pixels, by Manhattan distance, of the primary screen's available
    // area centre.
    EXPECT_LE((panel->geometry().center() - available.center()).manhattanLength(), 2);
    EXPECT_NE(qobject_cast<FloatingPanelView*>(panel->contentView()), nullptr);

    toggle->toggle();
    EXPECT_FALSE(toggle->isOpen());
    // The toggle drops its panel at once, but the object is deleted only after the deferred
    // deletes run.
    EXPECT_EQ(toggle->floatingPanel(), nullptr);
    runDeferredDeletes();
    EXPECT_TRUE(panel.isNull());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(FloatingPanelToggleTest, ThePanelResizesFromItsCornerButNotBelowItsOpeningSize) {
    toggle->toggle();
    FloatingPanel& panel = *toggle->floatingPanel();
    const QSize opening(FloatingPanel::kWidth, FloatingPanel::kHeight);
    // The minimum size equals the opening size, while the maximum is larger, so the panel can grow
    // but not shrink.
    EXPECT_EQ(panel.minimumSize(), opening);
    EXPECT_GT(panel.maximumWidth(), opening.width()) << "not fixed";
    EXPECT_GT(panel.maximumHeight(), opening.height());

    auto& view = *static_cast<FloatingPanelView*>(panel.contentView());
    const int buttonAtOpening = view.startButton()->width();
    panel.resize(360, 260);
    // Flushes the posted layout events so the children take their new geometry.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(panel.size(), QSize(360, 260));
    // The content sits below a title strip of kTitleHeight and fills the rest.
    EXPECT_EQ(view.geometry(), QRect(0, FloatingPanel::kTitleHeight, 360, 260 - FloatingPanel::kTitleHeight))
        << "the content fills the panel under its title strip";
    EXPECT_GT(view.startButton()->width(), buttonAtOpening) << "the buttons share the width";
    const QRect grip = panel.resizeGrip()->geometry();
    EXPECT_EQ(grip.bottomRight(), panel.rect().bottomRight()) << "the grip stays in the corner";

    // A request below the minimum is clamped to the opening size.
    panel.resize(100, 80);
    EXPECT_EQ(panel.size(), opening) << "never smaller than it opened";
    toggle->toggle();
}

TEST_F(FloatingPanelToggleTest, TheCloseBoxDropsThePanelAndTheNextToggleOpensANewOne) {
    toggle->toggle();
    QPointer<FloatingPanel> first = toggle->floatingPanel();
    QPointer<QWidget> firstView = first->contentView();
    // The close box releases the content view at once; the panel itself goes only with the
    // deferred deletes.
    first->closeButton()->click();
    EXPECT_FALSE(toggle->isOpen());
    EXPECT_TRUE(firstView.isNull()) << "closing releases the panel's view";
    runDeferredDeletes();
    EXPECT_TRUE(first.isNull());

    toggle->toggle();
    ASSERT_TRUE(toggle->isOpen());
    EXPECT_TRUE(toggle->floatingPanel()->isVisible());
    // The reopen adds a third change, true, after the earlier open and close.
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));

    // The new panel drives the same view model.
    auto* view = qobject_cast<FloatingPanelView*>(toggle->floatingPanel()->contentView());
    ASSERT_NE(view, nullptr);
    view->startButton()->click();
    EXPECT_TRUE(vm->isRunning());
}

TEST(FloatingPanelWindow, ClosingRunsOnCloseOnceAfterDroppingTheContent) {
    int closes = 0;
    // The content is created on the heap and handed to the panel; the QPointer shows when it is
    // deleted.
    auto* content = new QWidget;
    QPointer<QWidget> watched = content;
    bool contentGoneAtClose = false;
    // The callback notes whether the content was already deleted when it ran.
    FloatingPanel panel(content, [&] {
        ++closes;
        contentGoneAtClose = watched.isNull();
    });
    panel.show();
    panel.close();
    // A second close must not run the callback again.
    panel.close();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(contentGoneAtClose);
    EXPECT_EQ(panel.contentView(), nullptr);
}

}  // namespace
}  // namespace clicktrove::testing
