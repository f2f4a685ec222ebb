#pragma once

#include "ui/design/counter_glyphs.hpp"

#include <QStaticText>
#include <QString>
#include <QWidget>
#include <optional>

namespace clicktrove {

class SurfaceBackdrop;

// One line of text that changes often (a click counter, a rate, a clock), in the palette's window-text colour.
// A QLabel asks every layout up to the window to lay out again at each new text; this one repaints only itself,
// and asks for room only when a new text no longer fits the width it has. Give it the width of its place (an
// expanding size policy, the default) and an alignment. Each new text is laid out once, when it is set: its width,
// the size hint and every repaint until the next text take that one layout (shaping a short counter costs more
// than drawing it, and a counter is measured and drawn at every report). A figure written only in the characters
// counters use is not shaped at all: it is laid out from those characters' glyphs, shaped once per font, wherever
// that gives what shaping the whole text would. Over an opaque surface it draws what lies beneath it from a
// capture (SurfaceBackdrop), so a new text repaints this widget alone. A screen reader reads the text as it
// reads a label's.
class LiveText final : public QWidget {
    Q_OBJECT
public:
    explicit LiveText(QWidget* parent = nullptr);

    QString text() const { return text_; }
    // Repaints only when the text differs from the shown one.
    void setText(const QString& text);
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Lays the text out anew in the current font.
    void shape();
    int textWidth() const;

    QString text_;
    std::optional<CounterGlyphs> glyphs_;  // the current font's, from its first text they may lay out
    std::optional<CounterLine> counter_;   // the text laid out from them, when they could
    QStaticText shaped_;                   // the text shaped whole, when they could not
    int lineHeight_ = 0;                   // of the font, read again when the font changes
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    SurfaceBackdrop* backdrop_;
};

}  // namespace clicktrove
