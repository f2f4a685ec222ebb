/*
 * Drives the recorder screen through the view model rig. A fixture builds a RecordingView over the
 * test view model. It imports macros by handing the rig's file chooser a JSON file, and it feeds
 * desktop-wide presses through rig.buttons, each followed by rig.drain() so the queued work
 * reaches the view. The tests then read back what a user would see: button texts, enabled flags
 * and fills, the empty-state flag, the clicks model's rows and roles, the pulse animation's state,
 * and pixels grabbed from the buttons.
 */
#include "ui/screens/recording_view.hpp"

#include "engine/model_json.hpp"
#include "session/view_model_rig.hpp"
#include "ui/design/focus_ring.hpp"
#include "ui/design/vaq_ghost_button.hpp"
#include "ui/design/vaq_primary_button.hpp"
#include "ui/screens/recorded_click_delegate.hpp"
#include "ui/screens/recorded_clicks_model.hpp"
#include "ui/support/widget_events.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFontInfo>
#include <QHideEvent>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QShowEvent>
#include <QVariantAnimation>
#include <cmath>
#include <memory>

namespace clicktrove::testing {
namespace {

TEST(RecordingViewText, CoordinatesTruncateTowardZeroAndDelaysKeepTwoDecimals) {
    const std::vector<std::pair<ScreenPoint, const char*>> points = {
        {{12.9, -3.7}, "Coordinates: X: 12, Y: -3"},
        {{99.99, -0.4}, "Coordinates: X: 99, Y: 0"},
        {{0, 2560}, "Coordinates: X: 0, Y: 2560"},
        {{NAN, 1e300}, "Coordinates: X: \u2014, Y: 9200000000000000000"},
    };
    for (const auto& [point, text] : points) EXPECT_EQ(RecordingView::coordinateLine(point), QString::fromUtf8(text));
    EXPECT_EQ(RecordingView::delayText(2.5), QStringLiteral("+2.50s"));
    EXPECT_EQ(RecordingView::delayText(0), QStringLiteral("+0.00s"));
    EXPECT_EQ(RecordingView::delayText(0.005), QStringLiteral("+0.01s"));
}

// Fixture that pairs the base view model rig with one RecordingView, plus helpers to load a macro
// and to snapshot the screen's controls.
class RecordingViewTest : public ViewModelTest {
protected:
    void SetUp() override {
        ViewModelTest::SetUp();
        // The view is built from *vm, so it has to come after the base SetUp.
        view = std::make_unique<RecordingView>(*vm);
        view->resize(600, 500);
    }

    // Loads records the way a user would. It writes them as JSON under the rig's home, queues that
    // path as the chooser's answer, then clicks Import. The answer must be queued before the
    // click, because the click asks the chooser.
    void importRecords(const std::vector<ClickRecord>& records) {
        const auto file = rig.home.root() / "macro.json";
        writeFile(file, toPrettyJsonText(records).value());
        rig.chooser.answer(file);
        view->importButton()->click();
        rig.drain();
        // ASSERT in a void helper only returns from the helper, so the calling test carries on
        // after a failed import.
        ASSERT_EQ(vm->recordedClicks().size(), records.size());
    }

    // The fractional points check truncation in the rows: 10.5, 20.9 shows as X: 10, Y: 20, and
    // -4.2 shows as -4. The two records differ in type and delay (0.25 and 1.5) but share one
    // timestamp.
    std::vector<ClickRecord> twoRecords() const {
        const Date at(std::chrono::seconds(1'700'000'000));
        return {ClickRecord({10.5, 20.9}, ClickType::left, at, 0.25),
                ClickRecord({-4.2, 7}, ClickType::holdRight, at, 1.5)};
    }

    // The fields are in the same order as the brace lists passed to expectState in the tests.
    struct State {
        QString record;
        bool recordEnabled;
        QString playback;
        bool playbackEnabled;
        bool importEnabled;
        bool exportEnabled;
        bool emptyState;
    };
    State state() const {
        return {view->recordButton()->text(),      view->recordButton()->isEnabled(),
                view->playbackButton()->text(),    view->playbackButton()->isEnabled(),
                view->importButton()->isEnabled(), view->exportButton()->isEnabled(),
                view->isShowingEmptyState()};
    }
    // Compares field by field, so a failure names the control that disagrees rather than the whole
    // snapshot.
    void expectState(const State& want) {
        const State got = state();
        EXPECT_EQ(got.record, want.record);
        EXPECT_EQ(got.recordEnabled, want.recordEnabled);
        EXPECT_EQ(got.playback, want.playback);
        EXPECT_EQ(got.playbackEnabled, want.playbackEnabled);
        EXPECT_EQ(got.importEnabled, want.importEnabled);
        EXPECT_EQ(got.exportEnabled, want.exportEnabled);
        EXPECT_EQ(got.emptyState, want.emptyState);
    }

    std::unique_ptr<RecordingView> view;
};

// Walks through idle, a loaded macro, playback, and recording, checking all seven controls at each
// step.
TEST_F(RecordingViewTest, ButtonsFollowTheRecordingAndPlaybackStates) {
    {
        SCOPED_TRACE("idle, no clicks");
        expectState({"Record Clicks", true, "Play Macro", false, true, false, true});
    }
    importRecords(twoRecords());
    {
        SCOPED_TRACE("idle, clicks present");
        expectState({"Record Clicks", true, "Play Macro", true, true, true, false});
    }

    view->playbackButton()->click();
    ASSERT_TRUE(vm->isPlayingMacro());
    {
        SCOPED_TRACE("playing");
        expectState({"Record Clicks", false, "Stop Playback", true, false, false, false});
    }
    view->playbackButton()->click();
    EXPECT_FALSE(vm->isPlayingMacro());

    view->recordButton()->click();
    ASSERT_TRUE(vm->isRecordingMacro());
    {
        SCOPED_TRACE("recording empties the list at once");
        // Starting a recording clears the list before any press arrives, so the empty state
        // returns even though a macro was loaded.
        expectState({"Stop Recording", true, "Play Macro", false, false, false, true});
    }
    // The view is never shown in this test, so no recorder button is on screen and this press is
    // recorded as a click.
    rig.buttons.press(platform::MouseButtonPress{platform::MouseButtonPress::Button::left, 1, {300, 200}});
    rig.drain();
    EXPECT_FALSE(view->isShowingEmptyState());
    EXPECT_EQ(view->clicksModel()->rowCount(), 1);
    {
        SCOPED_TRACE("recording with a click");
        EXPECT_FALSE(view->playbackButton()->isEnabled());
        EXPECT_FALSE(view->exportButton()->isEnabled());
    }
    view->recordButton()->click();
    EXPECT_FALSE(vm->isRecordingMacro());
    EXPECT_EQ(vm->recordedClicks().size(), 1u);
    // Stopping keeps the one new click, and playback and export come back on.
    expectState({"Record Clicks", true, "Play Macro", true, true, true, false});
}

// The desktop-wide monitor hears the presses on the recorder's own buttons too; the one on Stop Recording must
// not end every macro with a click on that button.
TEST_F(RecordingViewTest, PressesOnTheRecordersOwnButtonsStayOutOfTheMacro) {
    // Puts the view at a known place on screen, so mapToGlobal gives the positions the monitor
    // reports.
    view->move(140, 90);
    view->show();
    const auto pressAt = [&](QPoint global) {
        rig.buttons.press(
            platform::MouseButtonPress{platform::MouseButtonPress::Button::left,
                                       1,
                                       {static_cast<double>(global.x()), static_cast<double>(global.y())}});
        rig.drain();
    };
    const auto centreOf = [](const QWidget* w) { return w->mapToGlobal(w->rect().center()); };
    // The pointer comes over the button, as it does before any press on it.
    const auto pressOn = [&](QWidget* button) {
        hover(button);
        pressAt(centreOf(button));
    };
    view->recordButton()->click();
    ASSERT_TRUE(vm->isRecordingMacro());
    // A point inside the view but away from its buttons; it is the only press expected to survive
    // this first recording.
    const QPoint elsewhere = view->mapToGlobal(QPoint(300, 300));
    pressAt(elsewhere);
    pressOn(view->playbackButton());  // disabled while recording, still the recorder's own
    const QPoint stop = centreOf(view->recordButton());
    // The press on Stop Recording is heard before click() ends the recording, and it must not be
    // kept.
    pressOn(view->recordButton());
    view->recordButton()->click();
    ASSERT_FALSE(vm->isRecordingMacro());
    ASSERT_EQ(vm->recordedClicks().size(), 1u);
    EXPECT_EQ(vm->recordedClicks()[0].point, (ScreenPoint{double(elsewhere.x()), double(elsewhere.y())}));

    // Another window over the buttons (a game in front, say): the presses there, where the buttons would be, are
    // the user's.
    view->recordButton()->click();
    {
        // A top-level window over the view's whole rect. Presses at the buttons' places now land
        // on it, so both are recorded.
        QWidget cover;
        cover.setGeometry(QRect(view->mapToGlobal(QPoint(0, 0)), view->size()));
        cover.show();
        pressAt(stop);
        pressAt(centreOf(view->playbackButton()));
    }
    // Stopped through the view model, because a press here would land on the cover rather than the
    // button.
    vm->stopMacroRecording();
    EXPECT_EQ(vm->recordedClicks().size(), 2u);

    // Off screen, the buttons are not there to be pressed: a press at that place belongs to what is there now.
    view->recordButton()->click();
    // With the view hidden, the press at the old Stop Recording place counts. A new recording
    // starts empty, so the total is one.
    view->hide();
    pressAt(stop);
    vm->stopMacroRecording();
    EXPECT_EQ(vm->recordedClicks().size(), 1u);
}

// A press made the instant the pointer arrives on Stop Recording (`xdotool mousemove X Y click 1`) is often
// handled before the window hears that the pointer came over the button: the place of the press decides.
TEST_F(RecordingViewTest, APressTheInstantThePointerArrivesOnStopRecordingStaysOut) {
    view->move(140, 90);
    view->show();
    view->recordButton()->click();
    ASSERT_TRUE(vm->isRecordingMacro());
    // No hover was sent, so the view has not been told the pointer is over the button. Only the
    // press position can keep this press out.
    ASSERT_FALSE(view->recordButton()->underMouse());
    const QPoint stop = view->recordButton()->mapToGlobal(view->recordButton()->rect().center());
    rig.buttons.press(platform::MouseButtonPress{
        platform::MouseButtonPress::Button::left, 1, {static_cast<double>(stop.x()), static_cast<double>(stop.y())}});
    rig.drain();
    view->recordButton()->click();
    EXPECT_TRUE(vm->recordedClicks().empty());
}

// Focus is marked only when it comes from the keyboard. Focus from a click or from code draws
// nothing, and the ring is drawn over the button without resizing it.
TEST_F(RecordingViewTest, AClickedButtonCarriesNoFocusMarkAndTabRingsItWithoutMovingIt) {
    importRecords(twoRecords());
    view->show();
    view->activateWindow();
    // Lets the window activation settle before the synthetic click, so focus moves as it would for
    // a user.
    QApplication::processEvents();
    VaqPrimaryButton& playback = *view->playbackButton();
    click(&playback);
    ASSERT_TRUE(vm->isPlayingMacro());
    EXPECT_EQ(playback.text(), "Stop Playback");
    // The click disabled Record Clicks, which may hand its focus on to the playback button: no mark for that.
    EXPECT_FALSE(focus_ring::isShown(playback));

    const QSize size = playback.size();
    // A pixel near the top edge, halfway across, where the ring would be drawn.
    const QPoint edge(playback.width() / 2, 2);
    playback.setFocus(Qt::OtherFocusReason);
    const QImage focusedByProgram = playback.grab().toImage();
    playback.clearFocus();
    const QImage unfocused = playback.grab().toImage();
    // Focus set by code must give exactly the same image as no focus at all.
    EXPECT_EQ(focusedByProgram, unfocused) << "no focus rectangle drawn inside the button";
    const QColor plain = unfocused.pixelColor(edge);
    view->recordButton()->setEnabled(true);  // so that Tab stops at the header before the playback button
    view->recordButton()->setFocus(Qt::OtherFocusReason);
    // Tab focus is the case that gets the ring. Its pixel must be light (lightness over 220) and
    // at least 40 lighter than the plain edge.
    pressKey(view->recordButton(), Qt::Key_Tab);
    ASSERT_TRUE(playback.hasFocus());
    EXPECT_EQ(playback.size(), size) << "the ring takes no room";
    const QColor ring = playback.grab().toImage().pixelColor(edge);
    EXPECT_GT(ring.lightness(), 220) << "a white ring along the edge";
    EXPECT_GT(ring.lightness() - plain.lightness(), 40);
    // Stops the playback started above, leaving the view model idle.
    playback.click();
}

// Built like the other screens: their title header, the two header buttons one height side by side in every
// state, each in its colour, and the rows' captions at the design's caption size, not a few pixels.
TEST_F(RecordingViewTest, TheScreenHasTheSiblingsHeaderAndItsButtonsKeepOneHeight) {
    view->show();
    const auto* title = view->findChild<QLabel*>(QStringLiteral("screenTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Recorder"));
    EXPECT_EQ(view->countLabel()->text(), QStringLiteral("0 recorded clicks"));
    importRecords(twoRecords());
    EXPECT_EQ(view->countLabel()->text(), QStringLiteral("2 recorded clicks"));

    VaqPrimaryButton& record = *view->recordButton();
    VaqPrimaryButton& playback = *view->playbackButton();
    // In every state the two header buttons share size and top edge and sit below the title.
    // Record is always red, while the playback fill depends on the state.
    const auto expectPair = [&](const char* state, const ThemeGradient& playbackFill) {
        SCOPED_TRACE(state);
        QApplication::processEvents();
        EXPECT_EQ(record.height(), playback.height());
        EXPECT_EQ(record.width(), playback.width());
        EXPECT_EQ(record.y(), playback.y());
        EXPECT_GT(record.mapTo(view.get(), QPoint(0, 0)).y(), title->mapTo(view.get(), QPoint(0, title->height())).y())
            << "under the title";
        EXPECT_EQ(record.gradient(), ThemeGradient::vaqRed());
        EXPECT_EQ(playback.gradient(), playbackFill);
    };
    expectPair("idle", ThemeGradient::vaqGreen());
    playback.click();
    ASSERT_TRUE(vm->isPlayingMacro());
    // During playback the playback button turns amber as Stop Playback.
    expectPair("playing", ThemeGradient::vaqAmber());
    playback.click();
    record.click();
    ASSERT_TRUE(vm->isRecordingMacro());
    EXPECT_FALSE(record.icon().isNull()) << "the recording dot";
    // While recording, playback is disabled but keeps its green fill, and the record button gains
    // an icon.
    expectPair("recording", ThemeGradient::vaqGreen());
    record.click();

    // The pixel sizes are read with QFontInfo, so they are checked as resolved on this system
    // rather than as requested.
    EXPECT_GE(QFontInfo(RecordedClickDelegate::captionLineFont()).pixelSize(), 11);
    EXPECT_GE(QFontInfo(RecordedClickDelegate::typeLineFont()).pixelSize(), 13);
}

TEST_F(RecordingViewTest, RowsShowEachRecordAndGrowDuringARecording) {
    const auto records = twoRecords();
    importRecords(records);
    RecordedClicksModel* model = view->clicksModel();
    ASSERT_EQ(model->rowCount(), 2);
    // The display role holds the click type's name, and the custom roles hold the coordinate and
    // delay lines.
    EXPECT_EQ(model->index(0).data().toString(), QStringLiteral("Left Click"));
    EXPECT_EQ(model->index(0).data(RecordedClicksModel::CoordinatesRole).toString(),
              QStringLiteral("Coordinates: X: 10, Y: 20"));
    EXPECT_EQ(model->index(0).data(RecordedClicksModel::DelayRole).toString(), QStringLiteral("+0.25s"));
    EXPECT_EQ(model->index(1).data().toString(), QStringLiteral("Hold Right Button"));
    EXPECT_EQ(model->index(1).data(RecordedClicksModel::CoordinatesRole).toString(),
              QStringLiteral("Coordinates: X: -4, Y: 7"));

    int inserted = 0;
    int resets = 0;
    // Counts model signals, to tell row-by-row appends apart from full resets during a recording.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, [&] { ++inserted; });
    QObject::connect(model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    view->recordButton()->click();
    EXPECT_EQ(model->rowCount(), 0);
    for (int i = 0; i < 3; ++i) {
        // Three right-button presses at x = 0, 1 and 2. Each becomes a row labelled Right Click.
        rig.buttons.press(platform::MouseButtonPress{platform::MouseButtonPress::Button::right, 3, {1.0 * i, 2}});
        rig.drain();
    }
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(inserted, 3) << "each arriving click is one appended row";
    EXPECT_EQ(resets, 1) << "only the emptying at the start resets";
    EXPECT_EQ(model->index(2).data().toString(), QStringLiteral("Right Click"));
}

TEST_F(RecordingViewTest, ExportWritesTheMacroAndAFailedImportKeepsIt) {
    const auto records = twoRecords();
    importRecords(records);

    const auto bad = rig.home.root() / "bad.json";
    // Valid JSON, but an object where a list of records is expected, so the import has to fail.
    writeFile(bad, "{\"not\": \"a list\"}");
    rig.chooser.answer(bad);
    view->importButton()->click();
    rig.drain();
    // The failed import leaves both the view model and the rows as they were.
    EXPECT_EQ(vm->recordedClicks(), records);
    EXPECT_EQ(view->clicksModel()->rowCount(), 2);

    const auto out = rig.home.root() / "out.json";
    rig.chooser.answer(out);
    view->exportButton()->click();
    rig.drain();
    // Export round-trip: the file read back must decode to the same records that were imported.
    const auto written = fromJsonText<std::vector<ClickRecord>>(readFile(out));
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, records);
}

TEST_F(RecordingViewTest, TheRecordingDotBreathesOnlyWhileARecordingIsOnScreen) {
    // The pulse is found as the view's QVariantAnimation child; the test fails if the view has
    // none.
    auto* pulse = view->findChild<QVariantAnimation*>();
    ASSERT_NE(pulse, nullptr);
    const auto breathing = [&] { return pulse->state() == QAbstractAnimation::Running; };
    view->show();
    EXPECT_FALSE(breathing());
    view->recordButton()->click();
    ASSERT_TRUE(vm->isRecordingMacro());
    EXPECT_TRUE(breathing());
    view->hide();
    EXPECT_FALSE(breathing()) << "nothing ticks for a hidden screen";
    view->show();
    EXPECT_TRUE(breathing());
    // Minimised, the screen gets a hide event yet still counts as visible; a click recorded meanwhile does not
    // wake the dot.
    QHideEvent minimised;
    // Sent straight to the view, so isVisible() stays true, as for a minimised window. The pulse
    // must follow hide and show events, not visibility.
    QCoreApplication::sendEvent(view.get(), &minimised);
    EXPECT_FALSE(breathing());
    rig.buttons.press(platform::MouseButtonPress{platform::MouseButtonPress::Button::left, 1, {300, 200}});
    rig.drain();
    // The click still reaches the view model while minimised, but the dot stays still.
    ASSERT_EQ(vm->recordedClicks().size(), 1u);
    EXPECT_FALSE(breathing());
    QShowEvent restored;
    QCoreApplication::sendEvent(view.get(), &restored);
    EXPECT_TRUE(breathing());
    // A sixtieth of a second's step changes the dot only now and then.
    const QIcon before = view->recordButton()->icon();
    // After a 4 ms step the icon keeps the same cacheKey, so it was not replaced. The icon shown
    // at 250 ms still differs from the one before the restore.
    pulse->setCurrentTime(250);
    const qint64 shown = view->recordButton()->icon().cacheKey();
    pulse->setCurrentTime(254);
    EXPECT_EQ(view->recordButton()->icon().cacheKey(), shown);
    EXPECT_NE(shown, before.cacheKey());
    view->recordButton()->click();
    // Stopping the recording stops the pulse too.
    EXPECT_FALSE(breathing());
}

}  // namespace
}  // namespace clicktrove::testing
