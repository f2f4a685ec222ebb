#include "ui/design/counter_glyphs.hpp"

#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QTextLayout>
#include <limits>
#include <string_view>

namespace clicktrove {

namespace {

// What the live figures are written in: digits, the separators of counts and clocks (the plain and the narrow
// no-break space a locale groups digits with among them), and the letters of the rate's "CPS" and the click
// count's "clicks", which follow the figure at every report.
constexpr std::u16string_view kCharacters =
    u"0123456789,.:/%+- \u00A0\u202F"
    u"CPScikls";
constexpr int kSetSize = static_cast<int>(kCharacters.size());

int placeOf(QChar character) {
    const auto place = kCharacters.find(character.unicode());
    return place == std::u16string_view::npos ? -1 : static_cast<int>(place);
}

struct Shaped {
    QList<QGlyphRun> runs;
    qreal advance = 0;  // where the cursor stands after the text
    qreal width = 0;    // the width the layout gives the text
};

// Lays the text out on one line as QStaticText does, so that what is measured here is what it would draw.
Shaped shape(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLeadingIncluded(true);
    // Never wrapped: Qt clamps the width to the widest line it has.
    line.setLineWidth(std::numeric_limits<int>::max());
    layout.endLayout();
    return {layout.glyphRuns(), line.cursorToX(static_cast<int>(text.size())), line.naturalTextWidth()};
}

}  // namespace

CounterGlyphs::CounterGlyphs(const QFont& font)
    : glyphs_(static_cast<std::size_t>(kSetSize)), pairs_(static_cast<std::size_t>(kSetSize * kSetSize), false) {
    // A decoration line is drawn across the whole text's extent; leave such fonts to whole-text shaping.
    if (font.underline() || font.overline() || font.strikeOut()) return;
    // A character the font's own face lacks comes from a fallback face, in a glyph run of its own.
    const QRawFont face = QRawFont::fromFont(font);
    std::vector<int> drawn;
    for (int place = 0; place < kSetSize; ++place) {
        const QChar character(kCharacters[static_cast<std::size_t>(place)]);
        if (!face.supportsCharacter(character)) continue;
        const Shaped alone = shape(QString(character), font);
        if (alone.runs.size() != 1 || alone.runs.front().glyphIndexes().size() != 1 ||
            alone.runs.front().positions().front().x() != 0) {
            continue;
        }
        glyphs_[static_cast<std::size_t>(place)] =
            Glyph{alone.runs.front().glyphIndexes().front(), alone.advance, alone.width};
        drawn.push_back(place);
    }
    if (drawn.empty()) return;

    // Every ordered pair once, in one text: where a glyph of it differs from the character's own, or its advance
    // from the character's own advance, the font kerns or substitutes that pair.
    QString pairs;
    for (const int first : drawn) {
        for (const int second : drawn) {
            pairs += QChar(kCharacters[static_cast<std::size_t>(first)]);
            pairs += QChar(kCharacters[static_cast<std::size_t>(second)]);
        }
    }
    const Shaped together = shape(pairs, font);
    // Glyphs merged or split somewhere leave no telling which character made which glyph.
    if (together.runs.size() != 1 || together.runs.front().glyphIndexes().size() != pairs.size()) {
        glyphs_.assign(glyphs_.size(), std::nullopt);
        return;
    }
    const QGlyphRun& run = together.runs.front();
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    baseline_ = positions.front().y();
    const auto own = [&](qsizetype at) -> const Glyph& {
        return *glyphs_[static_cast<std::size_t>(placeOf(pairs[at]))];
    };
    const auto drawnAsOwn = [&](qsizetype at) {
        return indexes[at] == own(at).index && positions[at].y() == baseline_;
    };
    // Pairs also meet where one ends and the next begins; one sighting that differs condemns a pair.
    std::vector<bool> differs(pairs_.size(), false);
    for (qsizetype at = 0; at + 1 < pairs.size(); ++at) {
        const auto pair = static_cast<std::size_t>(placeOf(pairs[at]) * kSetSize + placeOf(pairs[at + 1]));
        const bool alike =
            drawnAsOwn(at) && drawnAsOwn(at + 1) && positions[at + 1].x() - positions[at].x() == own(at).advance;
        pairs_[pair] = true;
        if (!alike) differs[pair] = true;
    }
    for (std::size_t pair = 0; pair < pairs_.size(); ++pair) pairs_[pair] = pairs_[pair] && !differs[pair];
    run_ = run;
    run_.setGlyphIndexes({});
    run_.setPositions({});
}

bool CounterGlyphs::covers(const QString& text) {
    for (const QChar character : text) {
        if (placeOf(character) < 0) return false;
    }
    return true;
}

bool CounterGlyphs::pairDrawnAsAlone(int first, int second) const {
    return pairs_[static_cast<std::size_t>(first * kSetSize + second)];
}

std::optional<CounterLine> CounterGlyphs::layOut(const QString& text) const {
    if (text.isEmpty() || text.back().isSpace()) return std::nullopt;
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(text.size());
    positions.reserve(text.size());
    qreal x = 0;
    int previous = -1;
    for (const QChar character : text) {
        const int place = placeOf(character);
        if (place < 0 || !glyphs_[static_cast<std::size_t>(place)]) return std::nullopt;
        if (previous >= 0 && !pairDrawnAsAlone(previous, place)) return std::nullopt;
        const Glyph& glyph = *glyphs_[static_cast<std::size_t>(place)];
        indexes.push_back(glyph.index);
        positions.push_back(QPointF(x, baseline_));
        x += glyph.advance;
        previous = place;
    }
    CounterLine line{run_, positions.back().x() + glyphs_[static_cast<std::size_t>(previous)]->lastWidth};
    line.glyphs.setGlyphIndexes(indexes);
    line.glyphs.setPositions(positions);
    return line;
}

}  // namespace clicktrove
