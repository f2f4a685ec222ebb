/*
 * Tests the single-instance step in two ways. First, claimSingleInstance runs against a
 * FakeSingleInstance set to each claim outcome, and the test checks three things: the exit status
 * it returns (none means the launch goes on), that it claims exactly once, and what it writes to
 * the message stream. Second, showMainWindowOnLaterLaunch is wired to a started ClicktroveApp
 * whose window is a plain QWidget. A simulated later launch must then make that window visible and
 * not minimised.
 */
#include "app/clicktrove_app.hpp"
#include "app/single_instance_step.hpp"
#include "platform/fake/fake_single_instance.hpp"
#include "services/analytics_client.hpp"
#include "services/analytics_manager.hpp"
#include "session/view_model_rig.hpp"

#include <gtest/gtest.h>
#include <QWidget>
#include <sstream>

using clicktrove::AnalyticsManager;
using clicktrove::AutoClickerViewModel;
using clicktrove::ClicktroveApp;
using clicktrove::EmptyAnalyticsClient;
using clicktrove::platform::FakeSingleInstance;
using Claim = clicktrove::platform::SingleInstance::Claim;

namespace {

TEST(SingleInstanceStep, ALaterLaunchEndsAtOnceAndAnUnguardedOneGoesOn) {
    struct Case {
        const char* name;
        Claim claim;
        // Empty for the primary and unguarded claims, where startup carries on; 0 or 1 where this
        // launch must end.
        std::optional<int> exitStatus;
        const char* message;  // part of what the launch says; empty: silent
    };
    const Case cases[] = {
        {"the instance", Claim::primary, std::nullopt, ""},
        {"handed over", Claim::handedOver, 0, ""},
        {"instance does not answer", Claim::unanswered, 1, "already running but did not come forward (why)"},
        {"nothing to claim with", Claim::unguarded, std::nullopt,
         "cannot make sure that only one Clicktrove runs (why)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSingleInstance instance(c.claim, "why");
        std::ostringstream messages;
        EXPECT_EQ(clicktrove::claimSingleInstance(instance, messages), c.exitStatus);
        EXPECT_EQ(instance.claims(), 1);
        // An empty expected text means nothing at all may be written; otherwise only a substring
        // is required, since the fake's reason "why" is embedded.
        if (*c.message == '\0') {
            EXPECT_TRUE(messages.str().empty()) << messages.str();
        } else {
            EXPECT_NE(messages.str().find(c.message), std::string::npos) << messages.str();
        }
    }
}

TEST(SingleInstanceStep, ALaterLaunchBringsTheMainWindowBackFromWhereverItWas) {
    clicktrove::testing::ViewModelRig rig;
    AnalyticsManager analytics{std::make_shared<EmptyAnalyticsClient>()};
    ClicktroveApp::Options options;
    options.makeWindow = [](AutoClickerViewModel&) { return new QWidget; };
    options.installBuildAnalyticsClient = false;
    ClicktroveApp app(rig.services(), analytics, options);
    app.start();
    FakeSingleInstance instance;
    clicktrove::showMainWindowOnLaterLaunch(instance, app);

    // Both states run on the same window in turn, so the minimised case starts from the window the
    // hidden case brought back.
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "minimised" : "hidden");
        if (minimised) {
            app.mainWindow()->showMinimized();
        } else {
            app.mainWindow()->hide();
        }
        instance.launchAgain("launcher-42_TIME0");
        EXPECT_TRUE(app.mainWindow()->isVisible());
        EXPECT_FALSE(app.mainWindow()->isMinimized());
    }
}

}  // namespace
