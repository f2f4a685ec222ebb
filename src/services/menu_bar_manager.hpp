#pragma once

#include "platform/tray_appearance.hpp"

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QIcon;
class QKeyEvent;
class QMenu;
class QSystemTrayIcon;

namespace clicktrove {

// The program's item in the panel's status area (the system tray) and its menu: start, stop, pause and resume
// a run, bring the window forward, quit. It knows nothing of clicking: each command runs one of the callbacks
// its owner sets, and the owner tells it of every run-state change through updateState. The menu is built
// once and works whether or not the desktop has a tray to show it in. Main thread only.
class MenuBarManager final : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void()>;

    // Where the tray icon takes its colours from: the tray's own word, else the desktop's palette; never the
    // program's theme, which paints the program's windows only, not the panel the icon sits on.
    struct IconSources {
        // None: no tray states anything.
        std::shared_ptr<platform::TrayAppearance> tray;
        // Unset: the application palette stands for the desktop's.
        std::function<QPalette()> desktopPalette;
    };

    // terminate is what "Quit Clicktrove" does; by default it asks the application to quit.
    explicit MenuBarManager(QObject* parent = nullptr);
    explicit MenuBarManager(Callback terminate, QObject* parent = nullptr);
    MenuBarManager(Callback terminate, IconSources iconSources, QObject* parent = nullptr);
    ~MenuBarManager() override;

    // Enables only the run commands that make sense; the other three entries stay enabled.
    void updateState(bool isRunning, bool isPaused);

    // Run when the entry is chosen; unset, the entry does nothing.
    Callback onStart;
    Callback onStop;
    Callback onPause;
    Callback onResume;
    Callback onShowWindow;
    Callback onShowSettings;

    // The tray item; none where the desktop offers no tray.
    QSystemTrayIcon* statusItem() const { return statusItem_.get(); }
    // Whether the item is on show in a tray at this moment: a tray is there (an X11 system tray or a
    // status-notifier host) and the item is in it. Without one, a hidden window could not be reached from here.
    bool isShownInTray() const;
    QMenu* menu() const { return menu_.get(); }
    QAction* startItem() const { return startItem_; }
    QAction* stopItem() const { return stopItem_; }
    QAction* pauseItem() const { return pauseItem_; }
    QAction* resumeItem() const { return resumeItem_; }

    // The tray icon for a panel painted like palette: a one-colour glyph, light on dark panels, dark on light.
    static QIcon symbolicIcon(const QPalette& palette);
    // The glyph drawn in color.
    static QIcon symbolicIcon(const QColor& color);
    // The icon's name in the desktop's icon theme, by which a status-notifier host finds and recolours it.
    static QString symbolicIconName();
    // The colour the glyph takes on the tray: what the tray states, else the one that suits the desktop's palette.
    static QColor glyphColor(const std::optional<platform::TrayIconColor>& trayColor, const QPalette& desktop);
    // The program's full-colour icon.
    static QIcon applicationIcon();

public slots:
    void showWindowClicked();
    void showSettingsClicked();
    void startClicked();
    void stopClicked();
    void pauseClicked();
    void resumeClicked();
    void quitClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setup();
    // Sets the item's icon anew when what it depends on has changed.
    void refreshIcon();
    QAction* addItem(const QString& title, int key, void (MenuBarManager::*action)());
    static void run(const Callback& callback);
    // Runs the entry whose key equivalent the event is; false when it is none of them.
    bool triggerKeyEquivalent(const QKeyEvent& event);

    Callback terminate_;
    IconSources iconSources_;
    QString iconKey_;  // what the item's icon was made from, so that repeated news does not redraw it
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> statusItem_;  // declared after menu_: goes first, as it shows the menu
    QAction* startItem_ = nullptr;
    QAction* stopItem_ = nullptr;
    QAction* pauseItem_ = nullptr;
    QAction* resumeItem_ = nullptr;
};

}  // namespace clicktrove
