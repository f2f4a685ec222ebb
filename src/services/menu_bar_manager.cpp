#include "services/menu_bar_manager.hpp"

#include "build_config.hpp"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QSystemTrayIcon>
#include <cstdlib>
#include <cstring>

// Resources of a static library are not linked in unless something names them; this must sit outside any
// namespace.
static void initServicesResources() {
    Q_INIT_RESOURCE(services_resources);
}

namespace clicktrove {

namespace {

constexpr const char* kSymbolicSvg = ":/clicktrove/icons/clicktrove-symbolic.svg";
constexpr const char* kApplicationSvg = ":/clicktrove/icons/clicktrove.svg";

// GNOME Shell paints its top bar dark whatever the application palette says.
bool panelIsAlwaysDark() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    return desktop && std::strstr(desktop, "GNOME") != nullptr;
}

QPixmap renderGlyph(QSvgRenderer& renderer, int size, const QColor& color) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    // Keep the glyph's coverage, take the colour: the SVG is drawn in one colour on transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    return QPixmap::fromImage(image);
}

}  // namespace

MenuBarManager::MenuBarManager(QObject* parent) : MenuBarManager(Callback{}, parent) {}

MenuBarManager::MenuBarManager(Callback terminate, QObject* parent)
    : MenuBarManager(std::move(terminate), IconSources{}, parent) {}

MenuBarManager::MenuBarManager(Callback terminate, IconSources iconSources, QObject* parent)
    : QObject(parent), terminate_(std::move(terminate)), iconSources_(std::move(iconSources)) {
    if (!terminate_) terminate_ = [] { QCoreApplication::quit(); };
    if (!iconSources_.desktopPalette) iconSources_.desktopPalette = [] { return QGuiApplication::palette(); };
    setup();
}

MenuBarManager::~MenuBarManager() {
    if (statusItem_ && qApp) qApp->removeEventFilter(this);
    if (statusItem_ && iconSources_.tray) iconSources_.tray->onChanged({});
    statusItem_.reset();
}

QColor MenuBarManager::glyphColor(const std::optional<platform::TrayIconColor>& trayColor, const QPalette& desktop) {
    if (trayColor) return QColor(trayColor->red, trayColor->green, trayColor->blue);
    const bool dark = panelIsAlwaysDark() || desktop.color(QPalette::Window).lightness() < 128;
    return dark ? QColor(0xf2, 0xf2, 0xf2) : QColor(0x2e, 0x2e, 0x2e);
}

QIcon MenuBarManager::symbolicIcon(const QPalette& palette) {
    return symbolicIcon(glyphColor(std::nullopt, palette));
}

QString MenuBarManager::symbolicIconName() {
    return QStringLiteral(CLICKTROVE_APP_ID "-symbolic");
}

QIcon MenuBarManager::symbolicIcon(const QColor& color) {
    initServicesResources();
    QSvgRenderer renderer{QString::fromLatin1(kSymbolicSvg)};
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) icon.addPixmap(renderGlyph(renderer, size, color));
    return icon;
}

QIcon MenuBarManager::applicationIcon() {
    initServicesResources();
    return QIcon(QString::fromLatin1(kApplicationSvg));
}

QAction* MenuBarManager::addItem(const QString& title, int key, void (MenuBarManager::*action)()) {
    QAction* item = menu_->addAction(title);
    // Ctrl stands where the key equivalents carry Command elsewhere; lower-case letters, so no Shift.
    item->setShortcut(QKeySequence(static_cast<int>(Qt::CTRL) | key));
    connect(item, &QAction::triggered, this, action);
    return item;
}

void MenuBarManager::setup() {
    menu_ = std::make_unique<QMenu>();
    menu_->setTitle(QStringLiteral("Clicktrove"));
    addItem(QStringLiteral("Show Control Panel"), Qt::Key_O, &MenuBarManager::showWindowClicked);
    addItem(QStringLiteral("Settings..."), Qt::Key_Comma, &MenuBarManager::showSettingsClicked);
    menu_->addSeparator();
    startItem_ = addItem(QStringLiteral("Start Clicking"), Qt::Key_S, &MenuBarManager::startClicked);
    stopItem_ = addItem(QStringLiteral("Stop Clicking"), Qt::Key_X, &MenuBarManager::stopClicked);
    pauseItem_ = addItem(QStringLiteral("Pause"), Qt::Key_P, &MenuBarManager::pauseClicked);
    resumeItem_ = addItem(QStringLiteral("Resume"), Qt::Key_R, &MenuBarManager::resumeClicked);
    menu_->addSeparator();
    addItem(QStringLiteral("Quit Clicktrove"), Qt::Key_Q, &MenuBarManager::quitClicked);
    // The open menu holds the keyboard. Qt's shortcut map passes the entries' keys by (it looks for the menu bar
    // a menu hangs from, and this one hangs from none), and what QMenu then makes of a Ctrl key depends on how
    // the event was made: one without text (a synthetic press, an input method's) did nothing. So the menu
    // answers the keys it shows itself, before QMenu sees them.
    menu_->installEventFilter(this);

    // On X11 the item is created even when no tray is there yet: Qt docks it once a tray appears, as happens
    // when the program starts at login before the panel. Elsewhere (Wayland without a status-notifier host,
    // offscreen) Qt has no late docking, and the menu alone remains.
    if (QGuiApplication::platformName() == QLatin1String("xcb") || QSystemTrayIcon::isSystemTrayAvailable()) {
        statusItem_ = std::make_unique<QSystemTrayIcon>();
        refreshIcon();
        statusItem_->setContextMenu(menu_.get());
        connect(statusItem_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // A plain click opens the menu too, not only the context click.
            if (reason == QSystemTrayIcon::Trigger) menu_->popup(QCursor::pos());
        });
        statusItem_->show();
        // The desktop's light/dark switch reaches the application as a theme change of its windows, and as a
        // palette change while the program has not set its own.
        qApp->installEventFilter(this);
        if (iconSources_.tray) iconSources_.tray->onChanged([this] { refreshIcon(); });
    }

    updateState(false, false);
}

void MenuBarManager::refreshIcon() {
    if (!statusItem_) return;
    platform::TrayAppearance* tray = iconSources_.tray.get();
    const QPalette desktop = iconSources_.desktopPalette();
    const QColor fallback = glyphColor(std::nullopt, desktop);
    if (tray && tray->hostDrawsNamedIcons()) {
        // A host draws an icon given by name itself, in its panel's colours; Qt sends a name only for an icon
        // that came from the theme (else pixmaps), and the fallback serves where the icon is not installed.
        const QString key = QStringLiteral("name:") + fallback.name();
        if (key == iconKey_) return;
        iconKey_ = key;
        statusItem_->setIcon(QIcon::fromTheme(symbolicIconName(), symbolicIcon(fallback)));
        return;
    }
    const QColor color = glyphColor(tray ? tray->iconColor() : std::nullopt, desktop);
    const QString key = QStringLiteral("glyph:") + color.name();
    if (key == iconKey_) return;
    iconKey_ = key;
    statusItem_->setIcon(symbolicIcon(color));
}

bool MenuBarManager::isShownInTray() const {
    return statusItem_ && statusItem_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
}

bool MenuBarManager::eventFilter(QObject* watched, QEvent* event) {
    if (watched == menu_.get() && event->type() == QEvent::KeyPress) {
        return triggerKeyEquivalent(*static_cast<QKeyEvent*>(event));
    }
    // Sent to every window: the key check in refreshIcon() keeps it to one redraw.
    if ((event->type() == QEvent::ApplicationPaletteChange && watched == qApp) ||
        event->type() == QEvent::ThemeChange) {
        refreshIcon();
    }
    return QObject::eventFilter(watched, event);
}

bool MenuBarManager::triggerKeyEquivalent(const QKeyEvent& event) {
    // A key on the number pad is the same key for this purpose.
    const QKeySequence pressed(
        QKeyCombination(event.modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(event.key())));
    for (QAction* item : menu_->actions()) {
        if (item->isSeparator() || item->shortcut().isEmpty() || item->shortcut() != pressed) continue;
        // A disabled entry's key is swallowed and the menu stays open, as a click on the entry would leave it.
        if (!item->isEnabled()) return true;
        // Closed first: the command may show a window, which must not open under a menu that holds the keyboard.
        menu_->hide();
        item->trigger();
        return true;
    }
    return false;
}

void MenuBarManager::updateState(bool isRunning, bool isPaused) {
    startItem_->setEnabled(!isRunning);
    stopItem_->setEnabled(isRunning);
    pauseItem_->setEnabled(isRunning && !isPaused);
    resumeItem_->setEnabled(isRunning && isPaused);
}

void MenuBarManager::run(const Callback& callback) {
    if (callback) callback();
}

void MenuBarManager::showWindowClicked() {
    run(onShowWindow);
}
void MenuBarManager::showSettingsClicked() {
    run(onShowSettings);
}
void MenuBarManager::startClicked() {
    run(onStart);
}
void MenuBarManager::stopClicked() {
    run(onStop);
}
void MenuBarManager::pauseClicked() {
    run(onPause);
}
void MenuBarManager::resumeClicked() {
    run(onResume);
}
void MenuBarManager::quitClicked() {
    terminate_();
}

}  // namespace clicktrove
