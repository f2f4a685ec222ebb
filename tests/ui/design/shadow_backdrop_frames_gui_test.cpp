// A shadow that changes many times a second (the pulsing glow of a status dot) draws what lies beneath it from a
// capture: on screen it must show what the translucent shadow painted over its parents shows, through new glows
// and changes beneath it, and a new glow must repaint the shadow and its widget alone.
#include "ui/design/neon_pulse.hpp"
#include "ui/design/shadow_underlay.hpp"
#include "ui/design/theme_colors.hpp"
#include "ui/support/layered_window.hpp"
#include "ui/support/paint_count.hpp"
#include "ui/support/screen_pixels.hpp"

#include <gtest/gtest.h>

#include <QPainter>

namespace clicktrove {
namespace {

using testing::GradientWindow;
using testing::PaintCount;
using testing::paintPending;
using testing::Tile;
using testing::worstChannelDifference;

class Dot final : public QWidget {
public:
    explicit Dot(QWidget* parent) : QWidget(parent) { setFixedSize(10, 10); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(40, 220, 120));
        painter.drawEllipse(QRectF(rect()));
    }
};

DropShadow glow(qreal opacity, qreal radius) {
    DropShadow shadow;
    shadow.shape = DropShadow::Shape::ellipse;
    shadow.color = QColor(40, 220, 120, static_cast<int>(opacity * 255));
    shadow.radius = radius;
    return shadow;
}

struct Stage {
    explicit Stage(bool captured) {
        window.resize(240, 140);
        tile = new Tile(&window);
        tile->setGeometry(20, 20, 200, 100);
        dot = new Dot(tile);
        dot->move(40, 40);
        underlay = new ShadowUnderlay(dot, glow(0.3, 4));
        underlay->reserveRadius(8);
        if (captured) underlay->captureBackdrop();
        window.show();
        paintPending();
    }
    QImage onScreen() { return testing::onScreen(window, tile); }

    GradientWindow window;
    Tile* tile = nullptr;
    Dot* dot = nullptr;
    ShadowUnderlay* underlay = nullptr;
};

// One pair of windows walks through the table, so each row also checks that what changed since the row before
// (the glow, the tint beneath) reached the capture.
TEST(ShadowBackdropFrames, ShowWhatTheTranslucentShadowShows) {
    struct Case {
        const char* name;
        DropShadow shadow;
        QColor tint;
    };
    const Case cases[] = {
        {"at rest", glow(0.3, 4), QColor(255, 255, 255, 60)},
        {"half way out", glow(0.55, 6), QColor(255, 255, 255, 60)},
        {"all the way out", glow(0.8, 8), QColor(255, 255, 255, 60)},
        {"another tint beneath", glow(0.8, 8), QColor(0, 200, 120, 90)},
        {"back in", glow(0.3, 4), QColor(0, 200, 120, 90)},
        {"none", glow(0.0, 4), QColor(0, 200, 120, 90)},
    };
    Stage captured(true);
    Stage translucent(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Stage* stage : {&captured, &translucent}) {
            stage->underlay->setShadow(c.shadow);
            stage->tile->setTint(c.tint);
        }
        paintPending();
        const QImage expected = translucent.onScreen();
        ASSERT_FALSE(expected.isNull());
        EXPECT_LE(worstChannelDifference(captured.onScreen(), expected), 1);
    }
    EXPECT_TRUE(captured.underlay->testAttribute(Qt::WA_OpaquePaintEvent)) << "over an opaque window it paints alone";
}

TEST(ShadowBackdropFrames, ANewGlowRepaintsTheShadowAndItsWidgetAlone) {
    Stage stage(true);
    PaintCount shadow(stage.underlay);
    PaintCount dot(stage.dot);
    PaintCount tile(stage.tile);
    PaintCount window(&stage.window);
    const DropShadow steps[] = {glow(0.4, 5), glow(0.5, 6), glow(0.6, 7)};
    for (const DropShadow& step : steps) {
        stage.underlay->setShadow(step);
        paintPending();
        EXPECT_EQ(shadow.take(), 1);
        EXPECT_EQ(dot.take(), 1) << "the dot lies over its glow";
        EXPECT_EQ(tile.take() + window.take(), 0);
    }
}

// The pulse's glow is the shadow that changes eight times a second for a whole run.
TEST(ShadowBackdropFrames, APulsingDotsGlowIsCaptured) {
    GradientWindow window;
    window.resize(240, 140);
    auto* tile = new Tile(&window);
    tile->setGeometry(20, 20, 200, 100);
    auto* dot = new Dot(tile);
    dot->move(40, 40);
    NeonPulse::apply(dot, ThemeColors::green(), true);
    window.show();
    paintPending();
    auto* underlay = window.findChild<ShadowUnderlay*>();
    ASSERT_NE(underlay, nullptr);
    EXPECT_TRUE(underlay->testAttribute(Qt::WA_OpaquePaintEvent));
}

}  // namespace
}  // namespace clicktrove
