#include "ui/screens/history_view.hpp"

#include "platform/plain_number.hpp"
#include "services/history_manager.hpp"
#include "services/settings_manager.hpp"
#include "session/auto_clicker_view_model.hpp"
#include "ui/design/focus_ring_overlay.hpp"
#include "ui/design/theme_appearance.hpp"
#include "ui/design/theme_colors.hpp"
#include "ui/design/theme_gradient.hpp"
#include "ui/design/vaq_ghost_button.hpp"
#include "ui/design/vaq_primary_button.hpp"
#include "ui/screens/empty_state_view.hpp"
#include "ui/screens/header_panel.hpp"
#include "ui/screens/history_record_delegate.hpp"
#include "ui/screens/history_records_model.hpp"
#include "ui/screens/short_date_formatter.hpp"
#include "ui/screens/view_style.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace clicktrove {

namespace {

constexpr qreal kDisabledOpacity = 0.4;

QString formatOneDecimal(double value) {
    return QString::fromStdString(platform::fixedDecimalText(value, 1));
}

}  // namespace

HistoryView::HistoryView(AutoClickerViewModel& viewModel, QWidget* parent) : QWidget(parent), viewModel_(viewModel) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(buildHeader());

    content_ = new QStackedWidget;
    emptyState_ =
        new EmptyStateView({QStringLiteral("clock.badge.exclamationmark"), 34, ThemeColors::cyan(), 0.1, 0.4},
                           tr("No Sessions Yet"), tr("Start the autoclicker to begin recording session history."));
    content_->addWidget(emptyState_);
    content_->addWidget(buildList());
    stack->addWidget(content_, 1);

    HistoryManager& history = viewModel_.historyManager();
    connect(&history, &HistoryManager::historyRecordsChanged, this, &HistoryView::rebuildList);
    connect(&viewModel_.settingsManager(), &SettingsManager::accentColorChanged, this, &HistoryView::restyle);
    connect(&ThemeAppearance::instance(), &ThemeAppearance::changed, this, &HistoryView::restyle);
    rebuildList();
    restyle();
}

HistoryView::~HistoryView() = default;

QString HistoryView::durationText(double seconds) {
    // Records outside the model (not finite, beyond 64 bits) read as the nearest whole number that fits.
    double whole = std::isfinite(seconds) ? std::trunc(seconds) : 0.0;
    whole = std::clamp(whole, -9.2e18, 9.2e18);
    const auto s = static_cast<long long>(whole);
    if (s < 60) return QString::number(s) + QStringLiteral("s");
    return QString::number(s / 60) + QStringLiteral("m ") + QString::number(s % 60) + QStringLiteral("s");
}

QString HistoryView::averageSpeedText(double averageIntervalMs) {
    const double cps = averageIntervalMs > 0 ? 1000.0 / averageIntervalMs : 0.0;
    return formatOneDecimal(cps) + QStringLiteral(" CPS");
}

QString HistoryView::countLine(std::size_t records) {
    return QString::number(static_cast<qulonglong>(records)) + QStringLiteral(" recorded sessions");
}

QString HistoryView::dateText(Date date) {
    return ShortDateFormatter().format(date);
}

QWidget* HistoryView::buildHeader() {
    auto* header = new HeaderPanel;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    const auto titleBlock = view_style::addTitleBlock(row, tr("Session History"), QFont::Normal);
    badge_ = titleBlock.badge;
    count_ = titleBlock.count;

    // The buttons sit in one container that carries the dimming: a widget has only one graphics effect, and the
    // primary button's is its shadow.
    buttons_ = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons_);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(12);
    HistoryManager& history = viewModel_.historyManager();
    clear_ = new VaqGhostButton(tr("Clear Log"), QStringLiteral("trash"), ThemeColors::red(),
                                [&history] { history.clearHistory(); });
    clear_->setObjectName(QStringLiteral("clearLogButton"));
    export_ = new VaqPrimaryButton(
        tr("Export CSV"), QStringLiteral("square.and.arrow.up"),
        ThemeGradient::accent(viewModel_.settingsManager().accentColor()),
        [this, &history] { history.exportCSV(viewModel_.fileProblemReport(FileNoticeSubject::historyExport)); });
    export_->setObjectName(QStringLiteral("exportCsvButton"));
    export_->setFixedWidth(140);
    buttonRow->addWidget(clear_);
    buttonRow->addWidget(export_);
    row->addWidget(buttons_);
    return header;
}

QWidget* HistoryView::buildList() {
    // A model and one delegate, not a widget per record: a loaded history can hold any number of records, and
    // only the rows in sight are ever drawn.
    model_ = new HistoryRecordsModel(this);
    list_ = new QListView;
    list_->setObjectName(QStringLiteral("historyRecords"));
    list_->setModel(model_);
    list_->setItemDelegate(
        new HistoryRecordDelegate([this] { return viewModel_.settingsManager().accentColor(); }, list_));
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A wheel notch moves the column as far as it did in a scroll area (three steps of 20), not three rows; set
    // once, the list keeps it.
    list_->verticalScrollBar()->setSingleStep(20);
    // No frame, no scroll bars, no fill of its own: the screen's background shows through, and the column
    // scrolls with the wheel.
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setAutoFillBackground(false);
    list_->viewport()->setAutoFillBackground(false);
    // The list stays a Tab stop, the keyboard's way to scroll it, and shows so when it has the focus.
    FocusRingOverlay::install(list_, 10);
    return list_;
}

void HistoryView::rebuildList() {
    const auto& records = viewModel_.historyManager().historyRecords();
    count_->setText(countLine(records.size()));
    const bool empty = records.empty();
    clear_->setEnabled(!empty);
    export_->setEnabled(!empty);
    // While there is nothing to clear or export, both buttons fade further than a disabled button does.
    clear_->setDimming(empty ? kDisabledOpacity : 1.0);
    export_->setDimming(empty ? kDisabledOpacity : 1.0);

    model_->setRecords(records);
    content_->setCurrentWidget(empty ? emptyState_ : static_cast<QWidget*>(list_));
}

qreal HistoryView::headerButtonOpacity() const {
    return clear_->dimming();
}

bool HistoryView::isShowingEmptyState() const {
    return content_->currentWidget() == emptyState_;
}

void HistoryView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    view_style::paintBackground(painter, rect());
}

void HistoryView::restyle() {
    const AccentThemeColor accent = viewModel_.settingsManager().accentColor();
    badge_->setPixmap(
        view_style::badge(ThemeGradient::accent(accent), QStringLiteral("clock.arrow.circlepath"), 36, 15));
    export_->setGradient(ThemeGradient::accent(accent));
    view_style::restyle(this);
    list_->viewport()->update();
    update();
}

}  // namespace clicktrove
