// An open window with nothing going on costs nothing: once it has settled (no run, no hover spring, no tab
// transition) no object of the window owns a running animation or a timer, and the application delivers no timer
// event while it idles, so the main thread sleeps until the user or the view model does something.
#include "session/view_model_rig.hpp"
#include "ui/dashboard/dashboard_texts.hpp"
#include "ui/dashboard/dashboard_view.hpp"
#include "ui/dashboard/run_bar.hpp"
#include "ui/dashboard/statistic_badges.hpp"
#include "ui/design/vaq_primary_button.hpp"
#include "ui/design/vaq_stat_badge.hpp"
#include "ui/screens/live_cps_chart_view.hpp"
#include "ui/shell/main_view.hpp"
#include "ui/shell/screen_factory.hpp"
#include "ui/support/widget_events.hpp"

#include <gtest/gtest.h>
#include <QAbstractAnimation>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string_view>
#include <typeinfo>
#include <vector>

using namespace std::chrono_literals;

namespace clicktrove::testing {
namespace {

QString describe(const QObject* object) {
    QString text = QString::fromLatin1(object->metaObject()->className());
    if (!object->objectName().isEmpty()) text += " '" + object->objectName() + "'";
    if (object->parent() != nullptr) text += " in " + QString::fromLatin1(object->parent()->metaObject()->className());
    return text;
}

// What of the window keeps the main thread busy: animations that run and objects with a timer registered in the
// event dispatcher (a QTimer or a QObject::startTimer alike, whatever its interval, so a slow timer counts too).
QStringList wakersIn(QObject& window) {
    QStringList found;
    QList<QObject*> objects = window.findChildren<QObject*>();
    objects.prepend(&window);
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (const QObject* object : objects) {
        const auto* animation = qobject_cast<const QAbstractAnimation*>(object);
        if (animation != nullptr && animation->state() == QAbstractAnimation::Running) {
            found << "animation: " + describe(object);
        }
        if (!dispatcher->registeredTimers(const_cast<QObject*>(object)).isEmpty())
            found << "timer: " + describe(object);
    }
    return found;
}

// Qt's per-thread font cache (a QObject without meta-object of its own) expires unused fonts on a timer of 10 s, then
// 5 min, once what the tests before in the same process drew has taken it past its limit: the process's
// housekeeping, not the window's, and due at a moment no test chooses.
bool isFontCache(const QObject& object) {
    return std::string_view(typeid(object).name()).find("QFontCache") != std::string_view::npos;
}

// Runs the event loop for `span` of real time and lists the receivers of the timer events delivered meanwhile,
// wherever they live (the animation driver that no widget owns included).
class TimerEventWatch final : public QObject {
public:
    QStringList idleFor(std::chrono::milliseconds span) {
        receivers_.clear();
        QTimer end;
        end_ = &end;
        end.setSingleShot(true);
        QEventLoop loop;
        QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
        QCoreApplication::instance()->installEventFilter(this);
        end.start(span);
        loop.exec();
        QCoreApplication::instance()->removeEventFilter(this);
        end_ = nullptr;
        return receivers_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer && watched != end_ && !isFontCache(*watched))
            receivers_ << describe(watched);
        return false;
    }

private:
    QStringList receivers_;
    QObject* end_ = nullptr;
};

class SettledWindowTest : public ViewModelTest {
protected:
    void SetUp() override {
        ViewModelTest::SetUp();
        window = std::make_unique<MainView>(*vm, ScreenFactory::standard(rig.storage, rig.audio));
        window->resize(1100, 820);
        window->show();
    }

    // Lets what was started finish: posted work, repaints and animations that end on their own.
    void settle(std::chrono::milliseconds span) {
        QEventLoop loop;
        QTimer::singleShot(span, &loop, &QEventLoop::quit);
        loop.exec();
        QCoreApplication::sendPostedEvents();
    }

    void expectAtRest(const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(wakersIn(*window), QStringList());
        EXPECT_EQ(watch.idleFor(300ms), QStringList());
    }

    std::unique_ptr<MainView> window;
    TimerEventWatch watch;
};

TEST_F(SettledWindowTest, AnOpenDashboardWithNothingGoingOnWakesNothing) {
    settle(100ms);
    ASSERT_NE(window->dashboard(), nullptr);
    expectAtRest("opening");
}

TEST_F(SettledWindowTest, EverythingComesToRestAfterARunAHoverAndATabSwitch) {
    settle(50ms);
    vm->setConfig(quickConfig());
    startAndPassCountdown();
    rig.advance(500ms);
    // The check sees what runs: the run bar's pulse breathes while the run goes on.
    EXPECT_TRUE(wakersIn(*window).join('\n').contains("NeonPulse")) << wakersIn(*window).join('\n').toStdString();
    vm->stopClicking();
    rig.advance(100ms);
    settle(50ms);
    expectAtRest("a run");

    VaqPrimaryButton* start = window->dashboard()->runBar()->startButton();
    hover(start);
    settle(50ms);
    unhover(start);
    settle(600ms);
    expectAtRest("a hover");

    window->selectTab(MainViewTab::history);
    settle(50ms);
    window->selectTab(MainViewTab::dashboard);
    settle(400ms);
    ASSERT_NE(window->dashboard(), nullptr);
    expectAtRest("a tab switch");
}

// Off screen (hidden to the tray, minimised) during a run, the window has nothing to show: no timer of it runs, the
// pulse included, and the reports pass the tiles and the chart by. Back on screen, they show the run as it is.
TEST_F(SettledWindowTest, AWindowOffScreenDuringARunWakesNothingAndShowsTheRunAsItIsWhenBack) {
    const struct {
        const char* name;
        std::function<void(QWidget&)> leave;
        std::function<void(QWidget&)> comeBack;
    } cases[] = {
        {"hidden to the tray", [](QWidget& w) { w.hide(); }, [](QWidget& w) { w.show(); }},
        {"minimised", [](QWidget& w) { w.showMinimized(); }, [](QWidget& w) { w.showNormal(); }},
    };
    settle(50ms);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vm->setConfig(quickConfig());
        startAndPassCountdown();
        rig.advance(1500ms);
        const auto& badges = window->dashboard()->statistics()->badges();
        auto* chart = qobject_cast<LiveCPSChartView*>(window->dashboard()->liveChart());
        ASSERT_NE(chart, nullptr);
        ASSERT_EQ(badges[1]->value(), QString::number(vm->totalClicks()));

        c.leave(*window);
        const QString totalWhenLeft = badges[1]->value();
        const std::vector<double> samplesWhenLeft = chart->history();
        rig.advance(2s);
        ASSERT_GT(vm->totalClicks(), totalWhenLeft.toLongLong()) << "the run goes on";
        EXPECT_EQ(wakersIn(*window), QStringList());
        EXPECT_EQ(badges[1]->value(), totalWhenLeft) << "no report reaches a tile off screen";
        EXPECT_EQ(chart->history(), samplesWhenLeft) << "nor the chart";

        c.comeBack(*window);
        EXPECT_EQ(badges[0]->value(), elapsedText(vm->elapsedTime()));
        EXPECT_EQ(badges[1]->value(), QString::number(vm->totalClicks()));
        EXPECT_EQ(badges[2]->value(), QString::number(vm->cps()) + " CPS");
        EXPECT_EQ(chart->history(), vm->cpsHistory());
        EXPECT_TRUE(wakersIn(*window).join('\n').contains("NeonPulse")) << "the pulse breathes again";
        rig.advance(200ms);
        EXPECT_EQ(badges[1]->value(), QString::number(vm->totalClicks())) << "and the reports reach the tiles";

        vm->stopClicking();
        rig.drain();
        settle(50ms);
    }
}

}  // namespace
}  // namespace clicktrove::testing
