// Numbers on screen read the same under every locale: the Recorder's delays and the History's speeds are plain
// texts, written with a point, also for a user whose locale writes a comma.
#include "services/history_csv.hpp"
#include "support/comma_decimal_locale.hpp"
#include "ui/screens/history_view.hpp"
#include "ui/screens/recorded_clicks_model.hpp"
#include "ui/screens/recording_view.hpp"

#include <gtest/gtest.h>
#include <QLocale>

namespace clicktrove::testing {
namespace {

// The C library's numbers and Qt's default locale, both German.
class GermanNumbersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(comma.active()) << comma.problem();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    CommaDecimalLocale comma;
};

TEST_F(GermanNumbersTest, DelaysSpeedsAndExportedFiguresKeepTheirPoint) {
    const struct {
        const char* what;
        QString shown;
        const char* expected;
    } cases[] = {
        {"a recorded click's delay", RecordingView::delayText(0.5), "+0.50s"},
        {"a long delay", RecordingView::delayText(1234.567), "+1234.57s"},
        {"a history row's speed", HistoryView::averageSpeedText(51.3), "19.5 CPS"},
        {"a fast run's speed", HistoryView::averageSpeedText(0.5), "2000.0 CPS"},
        {"the CSV's duration", QString::fromStdString(HistoryCsv::fixed(61.5, 2)), "61.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.shown, QString::fromLatin1(c.expected));
    }
}

// What the Recorder's list draws comes through its model.
TEST_F(GermanNumbersTest, TheRecordersRowsShowTheDelayWithAPoint) {
    RecordedClicksModel model;
    const Date at(std::chrono::seconds(1'700'000'000));
    model.setRecords({ClickRecord({10, 20}, ClickType::left, at, 0.5)});
    EXPECT_EQ(model.data(model.index(0), RecordedClicksModel::DelayRole).toString(), QStringLiteral("+0.50s"));
}

}  // namespace
}  // namespace clicktrove::testing
