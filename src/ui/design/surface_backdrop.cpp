#include "ui/design/surface_backdrop.hpp"

#include "ui/design/shadow_underlay.hpp"

#include <QPaintEvent>
#include <cmath>
#include <utility>

namespace clicktrove {

namespace {

QSize deviceSize(const QSize& size, qreal dpr) {
    return QSize(static_cast<int>(std::ceil(size.width() * dpr)), static_cast<int>(std::ceil(size.height() * dpr)));
}

bool allOpaque(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255) return false;
        }
    }
    return true;
}

}  // namespace

SurfaceBackdrop::SurfaceBackdrop(QWidget* owner) : QObject(owner), owner_(owner) {
    owner_->installEventFilter(this);
}

void SurfaceBackdrop::requestFrame() {
    ownFrame_ = true;
    owner_->update();
}

void SurfaceBackdrop::drop() {
    captured_ = false;
}

QWidget* SurfaceBackdrop::surface() const {
    for (QWidget* w = owner_->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (ShadowUnderlay::isSurface(w) || w->isWindow()) return w;
    }
    return nullptr;
}

void SurfaceBackdrop::forgetLayers() {
    for (const auto& layer : beneath_) {
        if (layer.widget) layer.widget->removeEventFilter(this);
    }
    beneath_.clear();
}

QImage SurfaceBackdrop::capture(QWidget* surface, qreal dpr) {
    QImage image(deviceSize(owner_->size(), dpr), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    // An opaque widget is cut out of what its ancestors and siblings paint: for the capture it must not be.
    const bool wasOpaque = owner_->testAttribute(Qt::WA_OpaquePaintEvent);
    owner_->setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Each ancestor from the surface down without its children, each of its children stacked beneath the branch
    // that holds the owner with theirs. The owner itself is never rendered: a render that reaches the widget being
    // painted would end its paint event's redirection to the window.
    std::vector<QWidget*> chain;
    for (QWidget* w = owner_->parentWidget(); w != nullptr; w = w->parentWidget()) {
        chain.push_back(w);
        if (w == surface) break;
    }
    forgetLayers();
    capturing_ = true;
    const auto renderAt = [&](QWidget* layer, const QPoint& origin, QWidget::RenderFlags flags) {
        const QRect wanted(origin, owner_->size());
        layer->installEventFilter(this);
        beneath_.push_back({layer, wanted});
        const QRect source = wanted & layer->rect();
        if (source.isEmpty()) return;
        layer->render(&image, source.topLeft() - wanted.topLeft(), QRegion(source), flags);
    };
    for (std::size_t i = chain.size(); i-- > 0;) {
        QWidget* const layer = chain[i];
        QWidget* const next = i > 0 ? chain[i - 1] : owner_;
        const QPoint origin = owner_->mapTo(layer, QPoint(0, 0));
        renderAt(layer, origin, {});
        for (QObject* object : layer->children()) {
            if (object == next) break;
            auto* child = qobject_cast<QWidget*>(object);
            if (child == nullptr || child->isWindow() || !child->isVisible()) continue;
            renderAt(child, origin - child->pos(), QWidget::DrawChildren);
        }
    }
    capturing_ = false;
    owner_->setAttribute(Qt::WA_OpaquePaintEvent, wasOpaque);
    if (!allOpaque(image)) return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

bool SurfaceBackdrop::prepare() {
    const bool own = std::exchange(ownFrame_, false);
    const bool stale = std::exchange(stale_, false);
    const qreal dpr = owner_->devicePixelRatioF();
    // Finding the surface reads a property of every ancestor; the owner's own frames, many a second, keep the one
    // found while it still holds the owner.
    const bool keepSurface = captured_ && own && surface_ && surface_->isAncestorOf(owner_);
    QWidget* const onto = keepSurface ? surface_.data() : surface();
    const QPoint offset = onto != nullptr ? owner_->mapTo(onto, QPoint(0, 0)) : QPoint();
    const QSize ontoSize = onto != nullptr ? onto->size() : QSize();
    const bool moved = onto != surface_ || offset != offset_ || ontoSize != surfaceSize_;
    if (captured_ && dpr == dpr_ && !moved && !((!own || stale) && onto != nullptr)) return false;

    image_ = onto != nullptr ? capture(onto, dpr) : QImage();
    captured_ = true;
    dpr_ = dpr;
    surface_ = onto;
    offset_ = offset;
    surfaceSize_ = ontoSize;
    owner_->setAttribute(Qt::WA_OpaquePaintEvent, !image_.isNull());
    return true;
}

bool SurfaceBackdrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched == owner_) {
        switch (event->type()) {
            case QEvent::Resize:
            case QEvent::PaletteChange:
            case QEvent::StyleChange:
            case QEvent::ParentChange:
                drop();
                break;
            default:
                break;
        }
        return false;
    }
    // An opaque widget is not repainted for its ancestors' updates. A layer beneath that repaints right up to the
    // owner's edge most likely changed under it too.
    if (event->type() == QEvent::Paint && !capturing_ && !image_.isNull()) {
        for (const auto& layer : beneath_) {
            if (layer.widget != watched) continue;
            const QRegion& region = static_cast<QPaintEvent*>(event)->region();
            if (region.intersects(layer.owner.adjusted(-1, -1, 1, 1))) {
                stale_ = true;
                owner_->update();
            }
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace clicktrove
