#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QString>
#include <optional>
#include <vector>

namespace clicktrove {

// A text laid out from cached glyphs: what to draw (positions from the top left of the text) and the width a
// whole-text layout gives it.
struct CounterLine {
    QGlyphRun glyphs;
    qreal width = 0;
};

// The glyph and advance of each character the live figures are written in (digits, their separators, the rate's
// and the click count's units), shaped once for one font, so that a new figure is laid out by adding advances
// instead of shaping it through HarfBuzz. Only what that addition reproduces exactly is laid out here: a pair the
// font kerns or substitutes, a character the font's own face lacks (drawn from a fallback face) or a font whose
// shaping merges characters leaves the texts holding it to whole-text shaping.
class CounterGlyphs {
public:
    explicit CounterGlyphs(const QFont& font);

    // Whether every character of the text is one of the set: the cheap test before building a cache at all.
    static bool covers(const QString& text);
    // The text as a whole-text layout in the font would place it, or nothing when that layout could differ (see
    // above), or when the text ends in a space, which a layout leaves out of the width.
    std::optional<CounterLine> layOut(const QString& text) const;

private:
    struct Glyph {
        quint32 index = 0;
        qreal advance = 0;
        // The width of a text that ends in this character beyond the advances before it: a glyph may reach past
        // its advance, and a layout counts that overhang.
        qreal lastWidth = 0;
    };

    bool pairDrawnAsAlone(int first, int second) const;

    QGlyphRun run_;  // the font's face and decorations, with no glyphs
    qreal baseline_ = 0;
    std::vector<std::optional<Glyph>> glyphs_;  // by place in the set; empty for a character laid out whole
    std::vector<bool> pairs_;                   // first * set size + second: shaped as the two alone
};

}  // namespace clicktrove
