// A live figure drawn from cached glyphs looks and measures exactly as the whole text shaped at once would, in
// every font it is given; texts the cache cannot reproduce are still drawn right; a screen reader reads the text.
#include "ui/design/counter_glyphs.hpp"
#include "ui/design/live_text.hpp"
#include "ui/design/short_count.hpp"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QStyle>
#include <cmath>

namespace clicktrove {
namespace {

QFont face(const char* family, int pixels, QFont::Weight weight = QFont::Normal, bool italic = false) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixels);
    font.setWeight(weight);
    font.setItalic(italic);
    return font;
}

QImage blank(QSize size, qreal ratio) {
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

QImage drawn(LiveText& text, qreal ratio = 1) {
    QImage image = blank(text.size(), ratio);
    text.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The text shaped whole, placed and drawn as LiveText drew every text before it cached glyphs.
QStaticText shapedWhole(const QString& text, const QFont& font) {
    QStaticText shaped(text);
    shaped.setTextFormat(Qt::PlainText);
    shaped.prepare(QTransform(), font);
    return shaped;
}

int wholeWidth(const QString& text, const QFont& font) {
    return static_cast<int>(std::ceil(shapedWhole(text, font).size().width()));
}

QImage drawnWhole(const LiveText& text, qreal ratio = 1) {
    QImage image = blank(text.size(), ratio);
    QPainter painter(&image);
    painter.setFont(text.font());
    painter.setPen(text.palette().color(QPalette::WindowText));
    const QSize size(wholeWidth(text.text(), text.font()), QFontMetrics(text.font()).height());
    painter.drawStaticText(QStyle::alignedRect(Qt::LeftToRight, text.alignment(), size, text.rect()).topLeft(),
                           shapedWhole(text.text(), text.font()));
    return image;
}

TEST(LiveText, DrawsAndMeasuresEveryTextAsTheWholeTextShaped) {
    struct Case {
        const char16_t* text;
        bool fromCache;  // the figures the cache is for; the others hold what it must leave to shaping
    };
    const Case cases[] = {
        {u"0", true},
        {u"1234567890", true},
        {u"-42", true},
        {u"+17", true},
        {u"3.5%", true},
        {u"1,234", true},
        {u"1\u00A0234", true},
        {u"1\u202F234", true},
        {u"1/4", true},
        {u" 5", true},
        {u"00:57", true},  // the oblique "7" reaches past its advance
        {u"01:02:03", true},
        {u"12 CPS", true},
        {u"1048576 clicks", true},
        {u"P.1", false},  // every DejaVu face kerns "P."
        {u"12 ", false},  // a trailing space is left out of the width
        {u"\u221E Infinite", false},
        {u"Ready", false},
    };
    const QFont fonts[] = {face("DejaVu Sans", 18, QFont::Bold), face("DejaVu Serif", 13),
                           face("DejaVu Sans", 13, QFont::Normal, true)};
    const Qt::Alignment alignments[] = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter,
                                        Qt::AlignRight | Qt::AlignVCenter};
    for (const QFont& font : fonts) {
        LiveText text;
        text.setFont(font);
        text.resize(190, 30);
        const CounterGlyphs glyphs(text.font());
        for (const Qt::Alignment alignment : alignments) {
            text.setAlignment(alignment);
            for (const Case& c : cases) {
                const QString value = QString::fromUtf16(c.text);
                text.setText(value);
                SCOPED_TRACE(font.toString().toStdString() + " aligned " + std::to_string(alignment) + " \"" +
                             value.toStdString() + "\"");
                EXPECT_EQ(glyphs.layOut(value).has_value(), c.fromCache);
                EXPECT_EQ(text.sizeHint().width(), wholeWidth(value, text.font()));
                EXPECT_EQ(text.minimumSizeHint(), text.sizeHint());
                for (const qreal ratio : {1.0, 2.0}) {
                    EXPECT_TRUE(drawn(text, ratio) == drawnWhole(text, ratio))
                        << "drawn unlike the whole text shaped, at pixel ratio " << ratio;
                }
            }
        }
    }
}

TEST(LiveText, ANewFontLaysTheShownFigureOutInIt) {
    LiveText text;
    text.resize(190, 40);
    text.setFont(face("DejaVu Sans", 11));
    text.setText(QStringLiteral("12:34"));
    const int smallWidth = text.sizeHint().width();

    text.setFont(face("DejaVu Sans", 22, QFont::Bold));
    EXPECT_GT(text.sizeHint().width(), smallWidth);
    EXPECT_EQ(text.sizeHint().width(), wholeWidth(text.text(), text.font()));
    EXPECT_TRUE(drawn(text) == drawnWhole(text)) << "drawn with the old font's glyphs";
    text.setText(QStringLiteral("12:35"));
    EXPECT_EQ(text.sizeHint().width(), wholeWidth(text.text(), text.font())) << "a later figure in the old font";
    EXPECT_TRUE(drawn(text) == drawnWhole(text)) << "a later figure drawn with the old font's glyphs";
}

TEST(LiveText, AScreenReaderReadsTheShownText) {
    LiveText text;
    text.setText(QStringLiteral("12"));
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&text);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::StaticText);
    EXPECT_EQ(read->text(QAccessible::Name), "12");
    text.setText(QStringLiteral("13 CPS"));
    EXPECT_EQ(read->text(QAccessible::Name), "13 CPS");
    text.setAccessibleName(QStringLiteral("Speed"));
    EXPECT_EQ(read->text(QAccessible::Name), "Speed") << "a name given to the widget wins";
}

// Whether anything was drawn in the columns outside the contents rectangle.
bool drawsOutsideContents(LiveText& text) {
    const QImage image = drawn(text);
    const QRect inside = text.contentsRect();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!inside.contains(x, inside.top()) && image.pixelColor(x, y) != QColor(Qt::white)) return true;
        }
    }
    return false;
}

// A figure kept inside its place: one that fits is drawn as it always was; a wider one shrinks, down to the
// smallest legible size, then is written short, and only then cut; never drawn past its place.
TEST(LiveText, AFigureKeptInsideShrinksThenIsWrittenShortNeverPastItsPlace) {
    const QFont font = face("DejaVu Sans", 18, QFont::Bold);
    constexpr int kLeast = 12;
    const struct {
        const char* text;
        int width;
        const char16_t* shown;  // nullptr: the text itself
        bool shrunk;
    } cases[] = {
        {"0", 130, nullptr, false},
        {"1234", 130, nullptr, false},
        {"1000000000", 110, nullptr, true},
        {"9223372036854775807", 130, u"9.22 \u00D7 10\u00B9\u2078", true},
        {"9223372036854775807", 400, nullptr, false},
        {"-9223372036854775808", 130, u"-9.22 \u00D7 10\u00B9\u2078", true},
        {"1234:56:07:08:09:10", 100, nullptr, true},  // no short form: cut at its end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        LiveText text;
        text.setFont(font);
        text.setAlignment(Qt::AlignCenter);
        text.setContentsMargins(8, 0, 8, 0);
        text.setShrinkToFit(kLeast, shortCount);
        text.resize(c.width, 30);
        const QString value = QString::fromLatin1(c.text);
        text.setText(value);
        EXPECT_EQ(text.text(), value) << "the figure itself, for a screen reader, is whole";
        const QFontMetrics shownIn(text.shownFont());
        EXPECT_LE(shownIn.horizontalAdvance(text.shownText()), text.contentsRect().width());
        EXPECT_GE(QFontInfo(text.shownFont()).pixelSize(), kLeast) << "legible";
        EXPECT_EQ(QFontInfo(text.shownFont()).pixelSize() < 18, c.shrunk);
        if (c.shown != nullptr) {
            EXPECT_EQ(text.shownText(), QString::fromUtf16(c.shown));
            EXPECT_EQ(text.toolTip(), value) << "the whole figure on hover";
        } else if (QString(c.text).contains(':')) {
            EXPECT_TRUE(text.shownText().endsWith(QChar(0x2026))) << text.shownText().toStdString();
        } else {
            EXPECT_EQ(text.shownText(), value);
            EXPECT_TRUE(text.toolTip().isEmpty());
        }
        if (!c.shrunk) {
            EXPECT_TRUE(drawn(text) == drawnWhole(text)) << "a figure that fits is drawn as ever";
        }
        EXPECT_FALSE(drawsOutsideContents(text));
    }
}

TEST(LiveText, AFigureKeptInsideComesBackWholeWhenItFitsAgain) {
    LiveText text;
    text.setFont(face("DejaVu Sans", 18, QFont::Bold));
    text.setShrinkToFit(12, shortCount);
    text.resize(120, 30);
    text.show();  // a hidden widget is told of its new size only when shown
    text.setText(QStringLiteral("9223372036854775807"));
    ASSERT_NE(text.shownText(), text.text());

    text.resize(400, 30);  // the window made wider
    EXPECT_EQ(text.shownText(), text.text());
    EXPECT_EQ(text.shownFont(), text.font());
    EXPECT_TRUE(text.toolTip().isEmpty());

    text.resize(120, 30);
    ASSERT_NE(text.shownText(), text.text());
    text.setText(QStringLiteral("42"));  // the next run's smaller count
    EXPECT_EQ(text.shownText(), "42");
    EXPECT_EQ(text.shownFont(), text.font());
    EXPECT_TRUE(drawn(text) == drawnWhole(text));
    EXPECT_EQ(text.minimumSizeHint().width(), 0) << "never asks its layout for the room of a long figure";
}

}  // namespace
}  // namespace clicktrove
