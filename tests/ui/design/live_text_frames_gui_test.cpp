// A counter over an opaque window draws what lies beneath it from a capture: on screen it must show what the
// translucent counter painted over its parents shows, through new texts, sizes and changes beneath it, and a new
// text must repaint the counter alone.
#include "ui/design/live_text.hpp"
#include "ui/support/layered_window.hpp"
#include "ui/support/paint_count.hpp"
#include "ui/support/screen_pixels.hpp"

#include <gtest/gtest.h>

#include <QFont>
#include <QPaintEvent>
#include <QPainter>
#include <QStaticText>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace clicktrove {
namespace {

using testing::GradientWindow;
using testing::PaintCount;
using testing::paintPending;
using testing::Tile;
using testing::worstChannelDifference;

// Paints the counter the direct way, translucent over its parents, in place of its own paint event.
class DrawnTranslucent final : public QObject {
public:
    explicit DrawnTranslucent(LiveText* text) : text_(text) { text->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != text_ || event->type() != QEvent::Paint) return false;
        if (text_->text().isEmpty()) return true;
        QStaticText shaped(text_->text());
        shaped.setTextFormat(Qt::PlainText);
        shaped.prepare(QTransform(), text_->font());
        const QSize size(static_cast<int>(std::ceil(shaped.size().width())), QFontMetrics(text_->font()).height());
        const QRect place = QStyle::alignedRect(text_->layoutDirection(), text_->alignment(), size, text_->rect());
        QPainter painter(text_);
        painter.setPen(text_->palette().color(QPalette::Normal, text_->foregroundRole()));
        painter.drawStaticText(place.topLeft(), shaped);
        return true;
    }

private:
    LiveText* text_;
};

struct Stage {
    Stage() {
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(30, 30, 30, 30);
        tile = new Tile(&window);
        auto* inside = new QVBoxLayout(tile);
        inside->setContentsMargins(10, 12, 10, 12);
        text = new LiveText(tile);
        QFont font = text->font();
        font.setPointSize(18);
        font.setBold(true);
        text->setFont(font);
        text->setAlignment(Qt::AlignCenter);
        inside->addWidget(text);
        column->addWidget(tile);
        column->addStretch(1);
    }
    void show(int width) {
        window.resize(width, 200);
        window.show();
        paintPending();
    }
    QImage onScreen() { return testing::onScreen(window, tile); }

    GradientWindow window;
    Tile* tile = nullptr;
    LiveText* text = nullptr;
};

// One pair of windows walks through the table, so each row also checks that what changed since the row before
// (the text, the width, the tint beneath) reached the capture.
TEST(LiveTextFrames, ShowWhatTheTranslucentCounterShows) {
    struct Case {
        const char* name;
        QString text;
        int width;
        QColor tint;
    };
    const Case cases[] = {
        {"a count", QStringLiteral("1,234"), 360, QColor(255, 255, 255, 60)},
        {"the next count", QStringLiteral("1,235"), 360, QColor(255, 255, 255, 60)},
        {"a longer one", QStringLiteral("12,345,678"), 360, QColor(255, 255, 255, 60)},
        {"empty shows the tile beneath", QString(), 360, QColor(255, 255, 255, 60)},
        {"a clock, narrower", QStringLiteral("00:01:05"), 280, QColor(255, 255, 255, 60)},
        {"another tint beneath", QStringLiteral("00:01:06"), 280, QColor(0, 200, 120, 90)},
        {"wider", QStringLiteral("42.0 CPS"), 460, QColor(0, 200, 120, 90)},
    };
    Stage cached;
    Stage translucent;
    DrawnTranslucent direct(translucent.text);
    bool shown = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Stage* stage : {&cached, &translucent}) {
            stage->text->setText(c.text);
            stage->tile->setTint(c.tint);
            if (!shown) stage->show(c.width);
            stage->window.resize(c.width, 200);
        }
        shown = true;
        paintPending();
        const QImage expected = translucent.onScreen();
        ASSERT_FALSE(expected.isNull());
        EXPECT_LE(worstChannelDifference(cached.onScreen(), expected), 1);
    }
    EXPECT_TRUE(cached.text->testAttribute(Qt::WA_OpaquePaintEvent)) << "over an opaque window it paints alone";
}

TEST(LiveTextFrames, ANewTextRepaintsTheCounterAlone) {
    Stage stage;
    stage.text->setText(QStringLiteral("100"));
    stage.show(360);
    paintPending();
    PaintCount text(stage.text);
    PaintCount tile(stage.tile);
    PaintCount window(&stage.window);
    for (int count = 101; count <= 103; ++count) {
        stage.text->setText(QString::number(count));
        paintPending();
        EXPECT_EQ(text.take(), 1) << count;
        EXPECT_EQ(tile.take() + window.take(), 0) << count;
    }
}

}  // namespace
}  // namespace clicktrove
