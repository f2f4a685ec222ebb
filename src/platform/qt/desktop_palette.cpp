#include "platform/qt/desktop_palette.hpp"

#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformtheme.h>
#include <QColor>

namespace clicktrove::platform {

QPalette desktopPalette() {
    // Qt keeps no public copy: QGuiApplication::palette() is whatever the program set last.
    if (const QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme()) {
        if (const QPalette* palette = theme->palette(QPlatformTheme::SystemPalette)) return *palette;
    }
    // A platform that states no palette (offscreen) draws Qt's light default.
    return QPalette(QColor(0xef, 0xef, 0xef));
}

}  // namespace clicktrove::platform
