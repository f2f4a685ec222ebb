/*
 * Checks the History screen in two layers. First, its static text helpers: duration, average
 * speed, date and count line. Then a fixture builds a real HistoryView over the ViewModelTest view
 * model and changes the records only through the HistoryManager, so each check shows the view
 * following the manager. Those checks cover the empty state and dimmed buttons, the row model's
 * roles, a list that makes no widget per record, the painted cards and their shadows, the wheel
 * step, clearing, CSV export and its failure toast, and the accent colour. Exports depend on the
 * rig: the chooser is answered before the click, and rig.drain runs the queued work that writes
 * the file.
 */
#include "ui/screens/history_view.hpp"

#include "services/history_manager.hpp"
#include "services/settings_manager.hpp"
#include "session/view_model_rig.hpp"
#include "ui/design/shadow_underlay.hpp"
#include "ui/design/theme_appearance.hpp"
#include "ui/design/theme_gradient.hpp"
#include "ui/design/vaq_ghost_button.hpp"
#include "ui/design/vaq_primary_button.hpp"
#include "ui/screens/history_records_model.hpp"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QWheelEvent>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>

namespace clicktrove::testing {
namespace {

// Seconds are cut down, not rounded: 59.9 gives "59s", and 125.9 gives 125 = 2·60 + 5, so "2m 5s".
// Minutes never roll over into hours: 3725 gives 62·60 + 5. NaN, infinity and negative inputs all
// give "0s".
TEST(HistoryViewText, DurationIsWholeMinutesAndSeconds) {
    const std::vector<std::pair<double, const char*>> cases = {
        {0, "0s"},        {59.9, "59s"}, {60, "1m 0s"},    {125.9, "2m 5s"},
        {3725, "62m 5s"}, {NAN, "0s"},   {INFINITY, "0s"}, {-0.5, "0s"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(HistoryView::durationText(seconds), QString::fromLatin1(text)) << seconds;
    }
    // Far outside the model: some text, never a crash.
    EXPECT_FALSE(HistoryView::durationText(1e300).isEmpty());
}

TEST(HistoryViewText, AverageSpeedIsClicksPerSecondWithOneDecimal) {
    const std::vector<std::pair<double, const char*>> cases = {
        {100, "10.0 CPS"}, {3, "333.3 CPS"}, {0, "0.0 CPS"}, {-5, "0.0 CPS"}, {NAN, "0.0 CPS"}, {1000, "1.0 CPS"},
    };
    for (const auto& [interval, text] : cases) {
        EXPECT_EQ(HistoryView::averageSpeedText(interval), QString::fromLatin1(text)) << interval;
    }
    EXPECT_EQ(HistoryView::countLine(1), QStringLiteral("1 recorded sessions"));
}

// The short date and the medium time, in the sandbox's locale (C.UTF-8, which ICU reads as en_US_POSIX) and
// time zone (UTC): seconds shown, the year in two digits; the other way round would show the month's name and no
// seconds.
TEST(HistoryViewText, DatesShowTheShortDateAndTheMediumTime) {
    const struct {
        std::int64_t secondsSince1970;
        const char* text;
    } cases[] = {
        {1'700'000'000, "11/14/23, 10:13:20\u202FPM"},
        {1'704'067'199, "12/31/23, 11:59:59\u202FPM"},
    };
    for (const auto& c : cases) {
        // Date is built from whole seconds since 1970. The expected texts put a narrow no-break
        // space (U+202F) before PM, as ICU's time format writes it.
        EXPECT_EQ(HistoryView::dateText(Date(std::chrono::seconds(c.secondsSince1970))), QString::fromUtf8(c.text));
    }
}

// Each test gets a fresh view over the fixture's view model, sized 760×600, so that grabbed images
// and list geometry have a fixed size.
class HistoryViewTest : public ViewModelTest {
protected:
    void SetUp() override {
        ViewModelTest::SetUp();
        view = std::make_unique<HistoryView>(*vm);
        view->resize(760, 600);
    }

    HistoryManager& history() { return vm->historyManager(); }

    // Newest first, as the manager keeps them.
    void useRecords() {
        // The arguments are, in order: date, total clicks, duration in seconds, click type and
        // average interval in milliseconds. The rows tested below bear this out (1234 clicks,
        // 125.9 s shown as "2m 5s", 100 ms shown as "10.0 CPS"). The oldest record has interval 0
        // and 0.2 s, which exercise the "0.0 CPS" and "0s" edge cases.
        const Date now = rig.clock.now();
        history().setHistoryRecords({
            HistoryRecord(now, 1234, 125.9, ClickType::holdMiddle, 100),
            HistoryRecord(now - std::chrono::hours(1), 7, 3725, ClickType::right, 3),
            HistoryRecord(now - std::chrono::hours(2), 1, 0.2, ClickType::left, 0),
        });
    }

    std::unique_ptr<HistoryView> view;
};

// The same view goes from empty to filled without being rebuilt, so every dimmed state must be
// undone in place. Each header button drops to 0.4 opacity and the faded Export button loses its
// shadow alpha entirely.
TEST_F(HistoryViewTest, EmptyHistoryShowsTheEmptyStateWithDimmedDisabledActions) {
    history().setHistoryRecords({});
    EXPECT_TRUE(view->isShowingEmptyState());
    EXPECT_EQ(view->countLabel()->text(), QStringLiteral("0 recorded sessions"));
    EXPECT_FALSE(view->clearButton()->isEnabled());
    EXPECT_FALSE(view->exportButton()->isEnabled());
    EXPECT_DOUBLE_EQ(view->headerButtonOpacity(), 0.4);
    EXPECT_DOUBLE_EQ(view->exportButton()->dimming(), 0.4);
    EXPECT_DOUBLE_EQ(view->clearButton()->dimming(), 0.4);
    EXPECT_EQ(view->exportButton()->shadowUnderlay()->shadow().color.alpha(), 0) << "a faded button casts no shadow";

    useRecords();
    EXPECT_FALSE(view->isShowingEmptyState());
    EXPECT_TRUE(view->clearButton()->isEnabled());
    EXPECT_TRUE(view->exportButton()->isEnabled());
    EXPECT_DOUBLE_EQ(view->headerButtonOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(view->exportButton()->dimming(), 1.0);
    EXPECT_GT(view->exportButton()->shadowUnderlay()->shadow().color.alpha(), 0);

    // The enabled button is drawn: inside its edge shows the accent fill, not the header behind it.
    QWidget* button = view->exportButton();
    // The grab is in device pixels, so the point is mapped into view coordinates, 6 points inside
    // the button's leading edge at half its height, and then scaled by the image's pixel ratio. A
    // saturation above 100 of 255 means the accent fill was painted there.
    const QImage shot = view->grab().toImage();
    const QPoint inside = button->mapTo(view.get(), QPoint(6, button->height() / 2)) * shot.devicePixelRatio();
    EXPECT_GT(shot.pixelColor(inside).hsvSaturation(), 100) << "Export CSV is not painted";
}

TEST_F(HistoryViewTest, RowsAreNumberedDownFromTheNewestWithTheirFigures) {
    useRecords();
    EXPECT_EQ(view->countLabel()->text(), QStringLiteral("3 recorded sessions"));
    // Row 0 is the newest record, and the numbers count down from the total: with three records
    // the top row is #3.
    const HistoryRecordsModel& rows = *view->rowsModel();
    ASSERT_EQ(rows.rowCount(), 3);
    struct Expected {
        const char* number;
        const char* clicks;
        const char* duration;
        const char* speed;
        const char* type;
    };
    const Expected expected[] = {
        {"#3", "1234", "2m 5s", "10.0 CPS", "Hold Middle Button"},
        {"#2", "7", "62m 5s", "333.3 CPS", "Right Click"},
        {"#1", "1", "0s", "0.0 CPS", "Left Click"},
    };
    auto text = [&rows](int row, int role) { return rows.data(rows.index(row), role).toString(); };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(text(i, HistoryRecordsModel::NumberRole), QString::fromLatin1(expected[i].number));
        EXPECT_EQ(text(i, HistoryRecordsModel::ClicksRole), QString::fromLatin1(expected[i].clicks));
        EXPECT_EQ(text(i, HistoryRecordsModel::DurationRole), QString::fromLatin1(expected[i].duration));
        EXPECT_EQ(text(i, HistoryRecordsModel::SpeedRole), QString::fromLatin1(expected[i].speed));
        EXPECT_EQ(text(i, HistoryRecordsModel::ClickTypeRole), QString::fromLatin1(expected[i].type));
        const QString date = text(i, HistoryRecordsModel::DateRole);
        // The date role must equal dateText of records() at the same index, which ties the model's
        // records() order to its row order.
        EXPECT_EQ(date, HistoryView::dateText(rows.records()[static_cast<std::size_t>(i)].date));
        EXPECT_FALSE(date.isEmpty());
        // A screen reader reads the whole row, captions included.
        const QString spoken = text(i, Qt::AccessibleTextRole);
        EXPECT_EQ(spoken, text(i, Qt::DisplayRole));
        for (const QString& part : {QString::fromLatin1(expected[i].number), QString::fromLatin1(expected[i].type),
                                    QString::fromLatin1(expected[i].clicks) + QStringLiteral(" clicks"),
                                    QString::fromLatin1(expected[i].duration) + QStringLiteral(" duration"),
                                    QString::fromLatin1(expected[i].speed) + QStringLiteral(" avg speed"), date}) {
            EXPECT_TRUE(spoken.contains(part)) << spoken.toStdString() << " lacks " << part.toStdString();
        }
    }

    // A run that ends adds its record on top, numbered highest.
    history().addRecord(5, ClickType::scrollUp, 1, 200);
    ASSERT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(text(0, HistoryRecordsModel::NumberRole), QStringLiteral("#4"));
    EXPECT_EQ(text(0, HistoryRecordsModel::ClickTypeRole), QStringLiteral("Scroll Up"));
    EXPECT_EQ(text(3, HistoryRecordsModel::NumberRole), QStringLiteral("#1"));
}

// A loaded history can be far longer than the hundred records a run keeps: the screen grows no widget per record,
// and the rows it draws are the cards, from the first row to the last.
TEST_F(HistoryViewTest, ALongHistoryAddsNoWidgetPerRecordAndDrawsItsCards) {
    useRecords();
    // The widget count is taken with three records and compared after 10,000; an equal count means
    // the list paints rows from the model instead of creating a child widget per record.
    const auto widgetsForThree = view->findChildren<QWidget*>().size();
    const Date now = rig.clock.now();
    std::vector<HistoryRecord> many;
    for (int i = 0; i < 10'000; ++i) many.emplace_back(now - std::chrono::minutes(i), i + 1, 1.0, ClickType::left, 10);
    history().setHistoryRecords(many);
    EXPECT_EQ(view->findChildren<QWidget*>().size(), widgetsForThree);
    EXPECT_EQ(view->rowsModel()->rowCount(), 10'000);
    EXPECT_EQ(view->rowsModel()->data(view->rowsModel()->index(9'999), HistoryRecordsModel::NumberRole),
              QStringLiteral("#1"));

    view->show();
    QListView* list = view->list();
    const struct {
        bool atEnd;
        Qt::LayoutDirection direction;
    } cases[] = {{false, Qt::LeftToRight}, {true, Qt::LeftToRight}, {true, Qt::RightToLeft}};
    // There are three placements: the first row at the top, the last row after scrolling to the
    // bottom, and the last row again in right-to-left layout. The accent bar must sit at the
    // leading edge in each case.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "at end " << c.atEnd << ", direction " << c.direction);
        view->setLayoutDirection(c.direction);
        if (c.atEnd) list->scrollToBottom();
        const QModelIndex index = view->rowsModel()->index(c.atEnd ? 9'999 : 0);
        const QRect row = list->visualRect(index);
        // Sampling is only meaningful if the target row actually lies in the viewport, hence
        // ASSERT rather than EXPECT.
        ASSERT_TRUE(list->viewport()->rect().intersects(row));
        const QImage shot = list->viewport()->grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        // 16 points of the list's margin, then the card: 14 of padding and the 4-point accent bar, at the leading
        // edge.
        const auto fromLeading = [&](int x) {
            // In right-to-left layout, x is mirrored across the row: a point x from the leading
            // edge sits at width − 1 − x from the left.
            return QPoint(c.direction == Qt::LeftToRight ? x : row.width() - 1 - x, row.center().y()) * ratio;
        };
        // 16 + 14 + 2 = 32 points from the leading edge lands 2 points into the 4-point accent
        // bar, the middle of the bar.
        EXPECT_GT(shot.pixelColor(fromLeading(16 + 14 + 2)).hsvSaturation(), 100) << "no accent bar";
        // x = 8 lies inside the 16-point list margin, where low saturation shows the backdrop
        // rather than a card or a coloured fill.
        EXPECT_LT(shot.pixelColor(fromLeading(8)).hsvSaturation(), 60) << "the list's margin is not the backdrop";
    }
    view->setLayoutDirection(Qt::LeftToRight);
}

// A card's shadow reaches into the next row. The row below an edge of the list, its neighbour scrolled out of
// sight, still shows that neighbour's shadow: it fades on from the row above the edge as it did while both were in
// sight. And a wheel notch moves the column by three steps of 20 points, not by three rows.
TEST_F(HistoryViewTest, ScrollingKeepsTheShadowsBetweenRowsAndMovesByPoints) {
    // Light: a black shadow shows most on the light backdrop.
    ThemeAppearance::instance().applyTheme(AppTheme::light);
    // This shared_ptr holds a null pointer with a custom deleter, used as a scope guard. A
    // shared_ptr built from nullptr still calls its deleter, so the system theme is restored at
    // test end even when an ASSERT returns early.
    const std::shared_ptr<void> restore(nullptr,
                                        [](void*) { ThemeAppearance::instance().applyTheme(AppTheme::system); });
    const Date now = rig.clock.now();
    std::vector<HistoryRecord> records;
    // Forty records make the column taller than the viewport, so row 10 can be scrolled right to
    // the top edge.
    for (int i = 0; i < 40; ++i) records.emplace_back(now - std::chrono::minutes(i), i + 1, 1.0, ClickType::left, 10);
    history().setHistoryRecords(records);
    view->show();
    // Pending layout events must run before visualRect and the scroll bar give final geometry.
    QCoreApplication::processEvents();
    QListView* list = view->list();
    QScrollBar* bar = list->verticalScrollBar();

    // visualRect is relative to the viewport, so adding the scroll value gives row 10's top in
    // content coordinates. Scrolling to boundary − 30 leaves row 9 in sight with row 10 starting
    // 30 points down; scrolling to boundary puts row 10 at the top and row 9 out of sight, which
    // the next assert confirms.
    const int boundary = list->visualRect(view->rowsModel()->index(10)).top() + bar->value();
    constexpr int kAbove = 30;
    bar->setValue(boundary - kAbove);
    const QImage bothInSight = list->viewport()->grab().toImage();
    bar->setValue(boundary);
    const QImage aboveOutOfSight = list->viewport()->grab().toImage();
    ASSERT_FALSE(list->viewport()->rect().intersects(list->visualRect(view->rowsModel()->index(9))));
    const qreal ratio = bothInSight.devicePixelRatio();
    const int lastAbove = static_cast<int>(kAbove * ratio) - 1;
    int sharpest = 0;
    int faintest = 255;
    // Keeping 100 points away from each side samples where the card above casts its shadow, away
    // from the side margins.
    for (int x = static_cast<int>(100 * ratio); x < bothInSight.width() - 100 * ratio; ++x) {
        const int above = bothInSight.pixelColor(x, lastAbove).lightness();
        const int below = aboveOutOfSight.pixelColor(x, 0).lightness();
        const int backdrop = aboveOutOfSight.pixelColor(2, 0).lightness();
        sharpest = std::max(sharpest, std::abs(below - above));
        faintest = std::min(faintest, backdrop - below);
    }
    EXPECT_LE(sharpest, 6) << "the shadow breaks off at the edge of the list";
    EXPECT_GE(faintest, 3) << "no shadow under the card above the edge";

    bar->setValue(0);
    const QPoint middle = list->viewport()->rect().center();
    // An angle delta of −120 is one wheel notch downwards, and the test expects the bar to move by
    // 3 × 20 = 60 points.
    QWheelEvent wheel(middle, list->viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list->viewport(), &wheel);
    EXPECT_EQ(bar->value(), 3 * 20);
}

// No confirmation dialog comes up: one click empties the manager, brings back the empty state and
// leaves an empty JSON array in the history file.
TEST_F(HistoryViewTest, ClearLogEmptiesTheHistoryFileWithoutAsking) {
    useRecords();
    view->clearButton()->click();
    EXPECT_TRUE(history().historyRecords().empty());
    EXPECT_TRUE(view->isShowingEmptyState());
    EXPECT_EQ(readFile(rig.appFolder() / StorageManager::kHistoryFileName), "[]");
}

// The chooser's answer is queued before the click. The click then asks for a file, and only
// rig.drain runs the work that writes it, so the file is read after the drain. Four lines are
// expected: a header plus one line per record, newest first.
TEST_F(HistoryViewTest, ExportCsvWritesTheListInItsOrder) {
    useRecords();
    const auto out = rig.home.root() / "history.csv";
    rig.chooser.answer(out);
    view->exportButton()->click();
    rig.drain();
    std::istringstream csv(readFile(out));
    std::vector<std::string> lines;
    for (std::string line; std::getline(csv, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Date,Total Clicks,Duration (s),Click Type,Average Interval (ms)");
    // The number formats are the export's own business; the screen hands over the list in its order.
    EXPECT_NE(lines[1].find(",1234,125.9"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("\"Hold Middle Button\""), std::string::npos) << lines[1];
    EXPECT_NE(lines[3].find("\"Left Click\""), std::string::npos) << lines[3];
}

// The parent folder does not exist, so the write fails with ENOENT. The toast names only the
// file's base name, followed by the system error text, and is marked as a failure.
TEST_F(HistoryViewTest, AnExportThatFailsIsToldAsAFailure) {
    useRecords();
    rig.chooser.answer(rig.home.root() / "missing" / "history.csv");
    view->exportButton()->click();
    rig.drain();
    EXPECT_EQ(vm->toastText(),
              QStringLiteral("Could not export to 'history.csv': ") + QString::fromUtf8(std::strerror(ENOENT)));
    EXPECT_TRUE(vm->toastIsFailure());
}

// Changing the accent in the settings manager is enough: the Export button's gradient follows it
// without any call on the view.
TEST_F(HistoryViewTest, FollowsTheAccentColour) {
    useRecords();
    vm->settingsManager().setAccentColor(AccentThemeColor::pink);
    EXPECT_EQ(view->exportButton()->gradient(), ThemeGradient::accent(AccentThemeColor::pink));
}

}  // namespace
}  // namespace clicktrove::testing
