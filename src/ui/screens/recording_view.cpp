#include "ui/screens/recording_view.hpp"

#include "platform/plain_number.hpp"
#include "services/accent_colors.hpp"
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
#include "ui/screens/recorded_click_delegate.hpp"
#include "ui/screens/recorded_clicks_model.hpp"
#include "ui/screens/view_style.hpp"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>
#include <cmath>

namespace clicktrove {

namespace {

QString coordinate(double value) {
    if (!std::isfinite(value)) return QStringLiteral("\u2014");
    // Beyond 64 bits only an edited file can go; such values read as the nearest that fits.
    const double whole = std::clamp(std::trunc(value), -9.2e18, 9.2e18);
    return QString::number(static_cast<long long>(whole));
}

// The dot beside "Stop Recording", a lighter red than the button's fill so that it shows on it.
QIcon recordingDot(qreal opacity = 1.0) {
    constexpr int kSide = 16;
    const qreal ratio = qApp != nullptr ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(kSide, kSide) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor dot = ThemeColors::red().lighter(140);
    dot.setAlphaF(opacity);
    painter.setBrush(dot);
    painter.drawEllipse(QRectF(4, 4, 8, 8));
    return QIcon(pixmap);
}

}  // namespace

RecordingView::RecordingView(AutoClickerViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(buildHeader());
    stack->addWidget(buildContent(), 1);
    stack->addWidget(view_style::divider());
    stack->addWidget(buildFooter());
    connectButtons();
    buildPulse();

    // The recorder hears every press of the desktop, its own buttons' too; those drive it and stay out of the macro.
    viewModel_.setRecorderControls([self = QPointer<RecordingView>(this)](const platform::GlobalPoint& point) {
        return self != nullptr && self->isOnControls(point);
    });

    connect(&viewModel_, &AutoClickerViewModel::isRecordingMacroChanged, this, &RecordingView::refresh);
    connect(&viewModel_, &AutoClickerViewModel::isPlayingMacroChanged, this, &RecordingView::refresh);
    connect(&viewModel_, &AutoClickerViewModel::recordedClicksChanged, this, &RecordingView::refresh);
    connect(&viewModel_.settingsManager(), &SettingsManager::accentColorChanged, this, &RecordingView::restyle);
    connect(&ThemeAppearance::instance(), &ThemeAppearance::changed, this, &RecordingView::restyle);
    refresh();
    restyle();
}

QWidget* RecordingView::buildHeader() {
    auto* header = new HeaderPanel;
    auto* stack = new QVBoxLayout(header);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    const auto titleBlock = view_style::addTitleBlock(titleRow, tr("Recorder"), QFont::Normal);
    badge_ = titleBlock.badge;
    count_ = titleBlock.count;
    stack->addLayout(titleRow);

    // Side by side and equally wide, so the pair keeps one height and one place whatever either one says.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    record_ =
        new VaqPrimaryButton(tr("Record Clicks"), QStringLiteral("record.circle"), ThemeGradient::vaqRed(), nullptr);
    record_->setObjectName(QStringLiteral("recordButton"));
    playback_ = new VaqPrimaryButton(tr("Play Macro"), QStringLiteral("play.fill"), ThemeGradient::vaqGreen(), nullptr);
    playback_->setObjectName(QStringLiteral("playbackButton"));
    buttons->addWidget(record_, 1);
    buttons->addWidget(playback_, 1);
    stack->addLayout(buttons);
    return header;
}

QWidget* RecordingView::buildContent() {
    content_ = new QStackedWidget;
    content_->addWidget(buildEmptyState());
    content_->addWidget(buildClicksList());
    return content_;
}

QWidget* RecordingView::buildEmptyState() {
    emptyState_ = new EmptyStateView({QStringLiteral("play.rectangle.on.hotspot"), 34, ThemeColors::red(), 0.1, 0.4},
                                     tr("No Macro Paths Found"),
                                     tr("Press 'Record Clicks' to log coordinates and clicks in real-time."));
    return emptyState_;
}

QWidget* RecordingView::buildClicksList() {
    model_ = new RecordedClicksModel(this);
    list_ = new QListView;
    list_->setObjectName(QStringLiteral("recordedClicks"));
    list_->setModel(model_);
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    // The rows draw their own alternating surfaces on the screen's backdrop, as the other screens' lists do.
    list_->setFrameShape(QFrame::NoFrame);
    list_->setAutoFillBackground(false);
    list_->viewport()->setAutoFillBackground(false);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setItemDelegate(new RecordedClickDelegate(
        [this] { return accentColor(viewModel_.settingsManager().accentColor(), view_style::isDark()); }, list_));
    // Clear of the header's edge and the footer's line, as the other screens' lists are.
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 10, 0, 10);
    column->addWidget(list_);
    // The list stays a Tab stop, the keyboard's way to scroll it, and shows so when it has the focus.
    FocusRingOverlay::install(list_, 10);
    return holder;
}

QWidget* RecordingView::buildFooter() {
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(20);
    // Neutral outlined buttons: the file actions sit below the screen's coloured ones.
    import_ = new VaqGhostButton(tr("Import JSON"), QString(), ThemeColors::vaqTextPrimary(), nullptr);
    import_->setObjectName(QStringLiteral("importButton"));
    export_ = new VaqGhostButton(tr("Export JSON"), QString(), ThemeColors::vaqTextPrimary(), nullptr);
    export_->setObjectName(QStringLiteral("exportButton"));
    row->addWidget(import_);
    row->addStretch(1);
    row->addWidget(export_);
    return footer;
}

void RecordingView::connectButtons() {
    connect(record_, &VaqPrimaryButton::clicked, this, [this] {
        if (viewModel_.isRecordingMacro()) {
            viewModel_.stopMacroRecording();
        } else {
            viewModel_.startMacroRecording();
        }
    });
    connect(playback_, &VaqPrimaryButton::clicked, this, [this] {
        if (viewModel_.isPlayingMacro()) {
            viewModel_.stopMacroPlayback();
        } else {
            viewModel_.playMacro();
        }
    });
    connect(import_, &VaqGhostButton::clicked, this, [this] { viewModel_.importMacro(); });
    connect(export_, &VaqGhostButton::clicked, this, [this] { viewModel_.exportMacro(); });
}

void RecordingView::buildPulse() {
    // The recording dot breathes while a recording runs, so a glance tells that clicks are being captured.
    pulse_ = new QVariantAnimation(this);
    pulse_->setDuration(1000);
    pulse_->setKeyValueAt(0.0, 1.0);
    pulse_->setKeyValueAt(0.5, 0.3);
    pulse_->setKeyValueAt(1.0, 1.0);
    pulse_->setEasingCurve(QEasingCurve::InOutSine);
    pulse_->setLoopCount(-1);
    connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Each new icon lays the button out again: ten shades of the dot look as smooth as a new one every frame.
        constexpr int kSteps = 10;
        const int step = static_cast<int>(std::lround(value.toReal() * kSteps));
        if (!viewModel_.isRecordingMacro() || step == pulseStep_) return;
        pulseStep_ = step;
        record_->setIcon(recordingDot(static_cast<qreal>(step) / kSteps));
    });
}

RecordingView::~RecordingView() = default;

QString RecordingView::coordinateLine(ScreenPoint point) {
    return QStringLiteral("Coordinates: X: ") + coordinate(point.x) + QStringLiteral(", Y: ") + coordinate(point.y);
}

QString RecordingView::countLine(std::size_t clicks) {
    return QString::number(static_cast<qulonglong>(clicks)) + QStringLiteral(" recorded clicks");
}

QString RecordingView::delayText(double delaySinceStart) {
    return QStringLiteral("+") + QString::fromStdString(platform::fixedDecimalText(delaySinceStart, 2)) +
           QStringLiteral("s");
}

void RecordingView::refreshPulse() {
    // The dot breathes while a recording runs and someone can see it.
    const bool breathe = viewModel_.isRecordingMacro() && onScreen_;
    if (breathe && pulse_->state() != QAbstractAnimation::Running) {
        pulseStep_ = -1;
        pulse_->start();
    }
    if (!breathe) pulse_->stop();
}

void RecordingView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    view_style::paintBackground(painter, rect());
}

void RecordingView::restyle() {
    badge_->setPixmap(view_style::badge(ThemeGradient::accent(viewModel_.settingsManager().accentColor()),
                                        QStringLiteral("waveform"), 36, 15));
    view_style::restyle(this);
    list_->viewport()->update();
    update();
}

void RecordingView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    onScreen_ = true;
    refreshPulse();
}

void RecordingView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    onScreen_ = false;
    refreshPulse();
}

bool RecordingView::isOnControls(const platform::GlobalPoint& point) const {
    if (!onScreen_ || window()->isMinimized()) return false;
    // From the screen's pixels, with the origin at the primary monitor's corner, to Qt's device-independent
    // global coordinates, which scale each screen about its own corner.
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr) return false;
    const QPointF pixel = QPointF(point.x, point.y) + primary->geometry().topLeft();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QPointF corner = screen->geometry().topLeft();
        const qreal ratio = screen->devicePixelRatio();
        if (!QRectF(corner, QSizeF(screen->geometry().size()) * ratio).contains(pixel)) continue;
        const QPoint logical = (corner + (pixel - corner) / ratio).toPoint();
        // Another program's window lying over the button takes the press, and it belongs in the macro. Which
        // window is on top there is asked of the window system by the press's place (on X11 a walk down the
        // stacking from the root window); the hover state would not do: the pointer's arrival reaches the
        // window on another connection than the press, so a press made the instant the pointer arrives is
        // often handled before the window hears that the pointer is over it.
        const QWindow* own = window()->windowHandle();
        if (own == nullptr || QGuiApplication::topLevelAt(logical) != own) return false;
        for (const QAbstractButton* button :
             std::initializer_list<const QAbstractButton*>{record_, playback_, import_, export_}) {
            if (button->isVisible() && button->rect().contains(button->mapFromGlobal(logical))) return true;
        }
        return false;
    }
    return false;
}

bool RecordingView::isShowingEmptyState() const {
    return content_->currentIndex() == 0;
}

void RecordingView::refresh() {
    const bool recording = viewModel_.isRecordingMacro();
    const bool playing = viewModel_.isPlayingMacro();
    const bool empty = viewModel_.recordedClicks().empty();

    record_->setLabel(recording ? tr("Stop Recording") : tr("Record Clicks"));
    // While recording, the breathing dot stands in place of the symbol.
    record_->setIcon(recording ? recordingDot() : QIcon());
    record_->setEnabled(recording || !playing);
    refreshPulse();

    playback_->setLabel(playing ? tr("Stop Playback") : tr("Play Macro"));
    playback_->setSymbol(playing ? QStringLiteral("stop.fill") : QStringLiteral("play.fill"));
    playback_->setGradient(playing ? ThemeGradient::vaqAmber() : ThemeGradient::vaqGreen());
    playback_->setEnabled(playing || !(recording || empty));

    import_->setEnabled(!(recording || playing));
    export_->setEnabled(!(empty || recording || playing));

    count_->setText(countLine(viewModel_.recordedClicks().size()));
    model_->setRecords(viewModel_.recordedClicks());
    content_->setCurrentIndex(empty ? 0 : 1);
    if (!empty && recording) list_->scrollToBottom();
}

}  // namespace clicktrove
