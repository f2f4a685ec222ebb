#pragma once

#include "ui/design/counter_glyphs.hpp"

#include <QStaticText>
#include <QString>
#include <QWidget>
#include <functional>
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

    // A shortened form of a text, or the text itself when it has none.
    using Shorten = std::function<QString(const QString&)>;
    // Keeps every text inside the contents rectangle instead of asking for more room: a text that does not fit
    // is drawn in a smaller font, down to `minimumPixelSize`; below that, its shortened form is (shrunk the same
    // way); what still does not fit is elided at its end. A text that fits costs nothing more than before.
    void setShrinkToFit(int minimumPixelSize, Shorten shorten = {});
    // What is drawn, and in which font: the text in the widget's font, or its fitted form.
    QString shownText() const { return fit_ ? fit_->text : text_; }
    QFont shownFont() const { return fit_ ? fit_->font : font(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Fitted {
        QString text;
        QFont font;
        QStaticText shaped;
        QSize size;
    };

    // Lays the text out anew in the current font.
    void shape();
    int textWidth() const;
    // Fits the text to the contents width again, when it is to be kept inside.
    void refit();

    std::optional<int> minimumPixelSize_;  // set when texts are kept inside
    Shorten shorten_;
    std::optional<Fitted> fit_;  // the text as drawn while it does not fit in the widget's font

    QString text_;
    std::optional<CounterGlyphs> glyphs_;  // the current font's, from its first text they may lay out
    std::optional<CounterLine> counter_;   // the text laid out from them, when they could
    QStaticText shaped_;                   // the text shaped whole, when they could not
    int lineHeight_ = 0;                   // of the font, read again when the font changes
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    SurfaceBackdrop* backdrop_;
};

}  // namespace clicktrove
