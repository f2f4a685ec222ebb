#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

namespace clicktrove {

// What lies beneath a widget that repaints often (a chart, a counter): the surface it lies on (the nearest widget
// marked with ShadowUnderlay::markSurface, or else its window) and every layer over that surface beneath the
// widget, captured once into an image. When that image is opaque the widget declares itself opaque and draws the
// image first: its own repaint then repaints it alone, not the window, the cards and the shadows beneath it.
//
// The capture is taken again whenever a repaint reaches the widget that it did not ask for through requestFrame()
// (the window was exposed), when a layer beneath repaints up to the widget's edge (Qt does not repaint an opaque
// child for its parent's update), when the widget moves on its surface or the surface changes size, when its
// size, palette, style or parent changes, and after drop(). Where the surface shows through (a translucent window), the
// widget stays translucent and the image null.
class SurfaceBackdrop final : public QObject {
    Q_OBJECT
public:
    explicit SurfaceBackdrop(QWidget* owner);

    // The owner's own update: new content over the same backdrop.
    void requestFrame();
    // Forgets the capture.
    void drop();
    // At the start of the owner's paint event: captures anew when needed. True when the image differs from the
    // one before (or is taken for the first time).
    bool prepare();
    // In device pixels; null when the owner lies on no opaque surface.
    const QImage& image() const { return image_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* surface() const;
    QImage capture(QWidget* surface, qreal dpr);
    void forgetLayers();

    QWidget* owner_;
    QImage image_;
    bool captured_ = false;
    qreal dpr_ = 0;
    QPointer<QWidget> surface_;
    QPoint offset_;
    QSize surfaceSize_;
    // The widgets captured beneath the owner, and the owner's rectangle in each.
    struct Layer {
        QPointer<QWidget> widget;
        QRect owner;
    };
    std::vector<Layer> beneath_;
    bool ownFrame_ = false;
    bool stale_ = false;
    bool capturing_ = false;
};

}  // namespace clicktrove
