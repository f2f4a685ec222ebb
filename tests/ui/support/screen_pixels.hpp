#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <limits>

namespace clicktrove::testing {

// A widget's pixels as its window's last frames left them on screen (not a fresh render of the widget).
inline QImage onScreen(QWidget& window, const QWidget* part) {
    const QRect at(part->mapTo(&window, QPoint(0, 0)), part->size());
    return window.screen()
        ->grabWindow(window.winId(), at.x(), at.y(), at.width(), at.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The largest difference in any colour channel of any pixel; the largest int when the sizes differ.
inline int worstChannelDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return std::numeric_limits<int>::max();
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max(
                {worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

}  // namespace clicktrove::testing
