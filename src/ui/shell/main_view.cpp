#include "ui/shell/main_view.hpp"

#include "services/accent_colors.hpp"
#include "services/menu_bar_manager.hpp"
#include "services/notification_manager.hpp"
#include "services/permission_manager.hpp"
#include "services/settings_manager.hpp"
#include "session/auto_clicker_view_model.hpp"
#include "ui/dashboard/dashboard_view.hpp"
#include "ui/dashboard/save_as_preset_sheet.hpp"
#include "ui/design/focus_in_sight.hpp"
#include "ui/design/theme_appearance.hpp"
#include "ui/design/theme_gradient.hpp"
#include "ui/design/toast_clearance.hpp"
#include "ui/screens/settings_view.hpp"
#include "ui/shell/floating_panel.hpp"
#include "ui/shell/floating_panel_toggle.hpp"
#include "ui/shell/screen_stage.hpp"
#include "ui/shell/sidebar_view.hpp"
#include "ui/shell/toast_view.hpp"
#include "ui/shell/window_frame_placement.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>
#include <utility>

namespace clicktrove {

MainView::MainView(AutoClickerViewModel& viewModel, ScreenFactory screens, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), screens_(screens.completed()) {
    setObjectName("MainView");
    setWindowTitle(QStringLiteral("Clicktrove"));
    setMinimumSize(kMinimumWidth, kMinimumHeight);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    sidebar_ = new SidebarView(viewModel_, this);
    row->addWidget(sidebar_);
    // The screens stand in a scroll area: on a screen smaller than what a tab needs (800 x 600, or 1920 x 1080 at
    // scale 2) the window keeps to the screen and what does not fit scrolls, the Recorder's and the History's
    // buttons at the far edges included. Where the window is large enough it never shows a scroll bar.
    detailScroll_ = new QScrollArea(this);
    detailScroll_->setObjectName(QStringLiteral("DetailScroll"));
    detailScroll_->setFrameShape(QFrame::NoFrame);
    // No Tab stop of its own (it draws no focus); Tab to a control it hides scrolls that control into view.
    detailScroll_->setFocusPolicy(Qt::NoFocus);
    FocusInSight::install(detailScroll_);
    detailScroll_->setWidgetResizable(true);
    detail_ = new ScreenStage(detailScroll_);
    detailScroll_->setWidget(detail_);
    // Filled, the area would paint the desktop's window colour over the window's background under "System".
    detailScroll_->setAutoFillBackground(false);
    detailScroll_->viewport()->setAutoFillBackground(false);
    detail_->setAutoFillBackground(false);
    row->addWidget(detailScroll_, 1);
    connect(detail_, &ScreenStage::needsChanged, this, &MainView::refreshFloor);

    toast_ = new ToastView(this);
    toast_->hide();

    // Centred on the screen this window is on; kept by the window, not the Dashboard, so a tab switch keeps it.
    floatingPanel_ = new FloatingPanelToggle(viewModel_, this, this);
    connect(floatingPanel_, &FloatingPanelToggle::isOpenChanged, this, &MainView::floatingPanelChanged);

    connect(sidebar_, &SidebarView::tabClicked, this, &MainView::selectTab);
    connect(&viewModel_, &AutoClickerViewModel::changed, this, &MainView::refresh);
    connect(&viewModel_, &AutoClickerViewModel::toastMessageChanged, this, &MainView::refreshToast);
    // The toast lives in this window: a start refused from the tray, a shortcut or the floating panel while the
    // window is hidden or minimised would otherwise say nothing at all.
    connect(&viewModel_, &AutoClickerViewModel::startRefused, this, [this](const QString& notice) {
        if (!isVisible() || isMinimized()) viewModel_.notificationManager().sendNotice(notice.toStdString());
    });
    // A new accent shows at once, not only at the view model's next publication.
    connect(&viewModel_.settingsManager(), &SettingsManager::accentColorChanged, this, &MainView::refreshAccent);
    connect(&viewModel_.permissionManager(), &PermissionManager::hasAccessibilityPermissionChanged, this,
            &MainView::refreshContent);

    // The window asks for the theme's colour scheme; "System" follows the desktop.
    ThemeAppearance::instance().follow(viewModel_.settingsManager());
    connect(&ThemeAppearance::instance(), &ThemeAppearance::changed, this, qOverload<>(&QWidget::update));

    sidebar_->setSelectedTab(selectedTab_);
    refreshAccent();
    refreshContent();
    refreshToast();
    refreshFloor();
}

// The floating panel goes with its toggle, a child of this window.
MainView::~MainView() = default;

DashboardView* MainView::dashboard() const {
    return shownKey_ == static_cast<int>(Tab::dashboard) ? static_cast<DashboardView*>(content_) : nullptr;
}

bool MainView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest) refreshFloor();
    // The native window exists from the first showing on; its screen is known from then.
    if (event->type() == QEvent::Show) followScreen();
    return handled;
}

QSize MainView::screenRoom() const {
    if (givenRoom_) return *givenRoom_;
    const QScreen* shownOn = screen();
    return shownOn != nullptr ? windowRoom(shownOn->availableGeometry()) : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void MainView::setScreenRoom(std::optional<QSize> room) {
    givenRoom_ = room;
    refreshFloor();
}

void MainView::refreshFloor() {
    // The fixed floor alone would let the window stay narrower than a screen whose content has grown (a wider
    // header, a longer preset name) and cut that content off; the floor follows what the content needs. But never
    // past the screen: a floor wider than an 800-point screen puts the window's right side out of reach for good,
    // since the window can then not be made smaller; the detail area scrolls instead.
    const QSize sidebar = sidebar_->minimumSizeHint().expandedTo(sidebar_->minimumSize());
    const QSize screenNeeds = detail_->minimumSizeHint();
    const QSize needed(sidebar.width() + screenNeeds.width(), std::max(sidebar.height(), screenNeeds.height()));
    const QSize floor = needed.expandedTo(QSize(kMinimumWidth, kMinimumHeight)).boundedTo(screenRoom());
    if (minimumSize() != floor) setMinimumSize(floor);
}

void MainView::followScreen() {
    QWindow* native = windowHandle();
    if (native == nullptr) return;
    connect(native, &QWindow::screenChanged, this, &MainView::fitScreen, Qt::UniqueConnection);
    QScreen* now = native->screen();
    if (now != followedScreen_) {
        if (followedScreen_ != nullptr) disconnect(followedScreen_, nullptr, this, nullptr);
        followedScreen_ = now;
        // A panel added, a resolution lowered: the room changes under the shown window.
        if (now != nullptr) {
            connect(now, &QScreen::availableGeometryChanged, this, &MainView::fitScreen);
            connect(now, &QObject::destroyed, this, [this] { followedScreen_ = nullptr; });
        }
    }
    refreshFloor();
}

void MainView::fitScreen() {
    followScreen();
    if (isMaximized() || isFullScreen() || givenRoom_) return;
    std::vector<QRect> screens;
    std::size_t primary = 0;
    for (const QScreen* each : QGuiApplication::screens()) {
        if (each == QGuiApplication::primaryScreen()) primary = screens.size();
        screens.push_back(each->availableGeometry());
    }
    const QRect now = geometry();
    // A place the user chose is theirs while the window fits its room and its title can still be grabbed.
    const QSize room = screenRoom();
    if (now.width() <= room.width() && now.height() <= room.height() && isReachable(now, screens)) return;
    // A monitor unplugged or a resolution lowered: without a window manager nothing else would bring it back.
    const QRect placed = placeWindow(now, screens, primary, now.size(), minimumSize());
    if (placed != now) setGeometry(placed);
}

void MainView::selectTab(Tab tab) {
    if (tab == selectedTab_) return;
    selectedTab_ = tab;
    sidebar_->setSelectedTab(tab);
    emit selectedTabChanged(tab);
    refreshContent();
}

void MainView::refresh() {
    // The view model publishes at least once a second; each step below only acts on a change.
    refreshAccent();
    refreshContent();
}

void MainView::refreshAccent() {
    const auto& settings = viewModel_.settingsManager();
    sidebar_->setAccent(settings.accentColor());
    toast_->setAccent(settings.accentColor());
    // The window-wide accent tint: switches, check boxes and sliders fill with the highlight colour.
    const QColor accent = accentColor(settings.accentColor(), ThemeAppearance::instance().isDark());
    if (palette().color(QPalette::Highlight) != accent) {
        QPalette tinted = palette();
        tinted.setColor(QPalette::Highlight, accent);
        setPalette(tinted);
    }
}

void MainView::refreshContent() {
    const int key =
        viewModel_.permissionManager().hasAccessibilityPermission() ? static_cast<int>(selectedTab_) : kPermissionKey;
    if (shownKey_ == key) return;
    content_ = makeContent(key);
    shownKey_ = key;
    // The first screen is simply there; every later one comes in with the transition.
    detail_->present(content_, isVisible());
    if (toast_->isShowingMessage()) toast_->placeIn(rect(), toastKeepClear());
    toast_->raise();
}

QWidget* MainView::makeDashboard() {
    DashboardHost host;
    host.viewModel = &viewModel_;
    host.isFloatingPanelOpen = [this] { return floatingPanel() != nullptr; };
    host.toggleFloatingPanel = [this] { toggleFloatingPanel(); };
    host.beginSaveAsPreset = [this] { beginSaveAsPreset(); };
    host.liveChart = screens_.liveChart;
    host.updateLiveChart = screens_.updateLiveChart;
    auto* dashboard = new DashboardView(std::move(host), detail_);
    connect(this, &MainView::floatingPanelChanged, dashboard, &DashboardView::refreshFloatingPanelButton);
    return dashboard;
}

QWidget* MainView::makeContent(int key) {
    if (key == kPermissionKey) return screens_.permissionOverlay(viewModel_.permissionManager(), detail_);
    switch (static_cast<Tab>(key)) {
        case Tab::dashboard:
            return makeDashboard();
        case Tab::presets:
            return screens_.presets(viewModel_, detail_);
        case Tab::recorder:
            return screens_.recorder(viewModel_, detail_);
        case Tab::history:
            return screens_.history(viewModel_, detail_);
        case Tab::settings: {
            QWidget* screen = screens_.settings(viewModel_.settingsManager(), viewModel_.permissionManager(), detail_);
            if (auto* settings = qobject_cast<SettingsView*>(screen)) {
                settings->setTrayIconShown([&viewModel = viewModel_] {
                    const MenuBarManager* tray = viewModel.menuBarManager();
                    return tray != nullptr && tray->isShownInTray();
                });
            }
            return screen;
        }
        case Tab::about:
            return screens_.about(detail_);
    }
    return new QWidget(detail_);
}

namespace {

// What a pointer or the keyboard acts on. A plain scroll area is only what holds the screen; a list's items are
// acted on.
bool isControl(const QWidget* widget) {
    if (qobject_cast<const QAbstractButton*>(widget) != nullptr ||
        qobject_cast<const QAbstractSlider*>(widget) != nullptr ||
        qobject_cast<const QAbstractItemView*>(widget) != nullptr) {
        return true;
    }
    if (qobject_cast<const QAbstractScrollArea*>(widget) != nullptr) return false;
    return widget->focusPolicy() != Qt::NoFocus;
}

// The part of `widget` its ancestors up to `top` leave in sight (a row scrolled out of its column is not),
// in `top`'s coordinates.
QRect shownPart(const QWidget* widget, const QWidget* top) {
    QRect part = widget->rect();
    for (const QWidget* at = widget; at != top && at->parentWidget() != nullptr; at = at->parentWidget()) {
        part = part.translated(at->pos()) & at->parentWidget()->rect();
    }
    return part;
}

}  // namespace

std::vector<QRect> MainView::toastKeepClear() const {
    std::vector<QRect> clear;
    const auto add = [&](QWidget* root, QPoint origin, const QRect& within) {
        for (const QWidget* widget : root->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(root)) continue;
            if (!isControl(widget) && !toast_clearance::isMarked(widget)) continue;
            const QRect part = shownPart(widget, root).translated(origin) & within;
            if (!part.isEmpty()) clear.push_back(part);
        }
    };
    add(sidebar_, sidebar_->pos(), sidebar_->geometry());
    // The detail area's own scroll bars, where the window is smaller than the screen.
    for (QWidget* bar : {static_cast<QWidget*>(detailScroll_->horizontalScrollBar()),
                         static_cast<QWidget*>(detailScroll_->verticalScrollBar())}) {
        if (bar->isVisibleTo(this)) clear.push_back(QRect(bar->mapTo(this, QPoint(0, 0)), bar->size()));
    }
    if (content_ == nullptr) return clear;
    if (content_->layout() != nullptr) content_->layout()->activate();
    // Where the screen stands once in place, whatever its transition is doing now, as far as the area shows it.
    const QRect viewport(detailScroll_->viewport()->mapTo(this, QPoint(0, 0)), detailScroll_->viewport()->size());
    add(content_, detail_->mapTo(this, QPoint(0, 0)), viewport);
    return clear;
}

void MainView::refreshToast() {
    // Where the controls stand is looked up only while there is a notice, and before it slides in, so that it
    // slides straight to its place.
    if (viewModel_.toastMessage()) toast_->placeIn(rect(), toastKeepClear());
    toast_->setMessage(viewModel_.toastMessage(), viewModel_.toastIsFailure());
    toast_->raise();
}

void MainView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    toast_->placeIn(rect(), toast_->isShowingMessage() ? toastKeepClear() : std::vector<QRect>());
}

void MainView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ThemeGradient::vaqBackground().toLinearGradient(rect()));
}

// --- floating panel ---

FloatingPanel* MainView::floatingPanel() const {
    return floatingPanel_->floatingPanel();
}

void MainView::toggleFloatingPanel() {
    floatingPanel_->toggle();
}

// --- Save-as-Preset sheet ---

void MainView::setSaveAsPresetName(const QString& name) {
    saveAsPresetName_ = name;
    if (sheet_) sheet_->setName(name);
}

QString MainView::trimmedSaveAsPresetName() const {
    // QString::trimmed drops the Unicode white space and line breaks at both ends.
    return saveAsPresetName_.trimmed();
}

void MainView::beginSaveAsPreset() {
    setSaveAsPresetName(viewModel_.activePresetNameText());
    setShowingSaveAsSheet(true);
}

void MainView::cancelSaveAsPreset() {
    setShowingSaveAsSheet(false);
    setSaveAsPresetName(QString());
}

void MainView::confirmSaveAsPreset() {
    const QString name = trimmedSaveAsPresetName();
    if (!name.isEmpty()) viewModel_.saveAsNewPreset(name.toStdString());
    setShowingSaveAsSheet(false);
    setSaveAsPresetName(QString());
}

void MainView::setShowingSaveAsSheet(bool showing) {
    if (showing == showingSaveAsSheet_) return;
    showingSaveAsSheet_ = showing;
    if (showing) {
        sheet_ = new SaveAsPresetSheet(viewModel_.settingsManager().accentColor(), this);
        sheet_->setName(saveAsPresetName_);
        connect(sheet_, &SaveAsPresetSheet::nameEdited, this,
                [this](const QString& name) { saveAsPresetName_ = name; });
        connect(sheet_, &SaveAsPresetSheet::cancelClicked, this, &MainView::cancelSaveAsPreset);
        connect(sheet_, &SaveAsPresetSheet::saveClicked, this, &MainView::confirmSaveAsPreset);
        // Closed any other way (Escape, the window manager): the text stays for the next opening.
        connect(sheet_, &QDialog::finished, this, [this] { setShowingSaveAsSheet(false); });
        sheet_->open();
    } else if (sheet_) {
        SaveAsPresetSheet* sheet = sheet_;
        sheet_ = nullptr;
        sheet->disconnect(this);
        sheet->close();
        sheet->deleteLater();
    }
    emit showingSaveAsSheetChanged(showing);
}

}  // namespace clicktrove
