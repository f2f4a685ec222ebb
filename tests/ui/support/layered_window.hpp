#pragma once

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

namespace clicktrove::testing {

// An opaque window with a gradient, as the main window paints its background: a capture of what lies beneath a
// widget shows at once when it was taken at the wrong place.
class GradientWindow final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient fill(0, 0, width(), height());
        fill.setColorAt(0, QColor(30, 60, 120));
        fill.setColorAt(1, QColor(200, 120, 40));
        painter.fillRect(rect(), fill);
    }
};

// A translucent tile whose tint can change, as the cards paint themselves: a layer beneath that changes.
class Tile final : public QWidget {
public:
    explicit Tile(QWidget* parent) : QWidget(parent) {}
    void setTint(const QColor& tint) {
        tint_ = tint;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint_);
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 12, 12);
    }

private:
    QColor tint_ = QColor(255, 255, 255, 60);
};

}  // namespace clicktrove::testing
