#pragma once

#include <QStaticText>
#include <QString>
#include <QWidget>

namespace clicktrove {

class SurfaceBackdrop;

// One line of text that changes often (a click counter, a rate, a clock), in the palette's window-text colour.
// A QLabel asks every layout up to the window to lay out again at each new text; this one repaints only itself,
// and asks for room only when a new text no longer fits the width it has. Give it the width of its place (an
// expanding size policy, the default) and an alignment. Each new text is shaped once, when it is set: its width,
// the size hint and every repaint until the next text take that one layout (shaping a short counter costs more
// than drawing it, and a counter is measured and drawn at every report). Over an opaque surface it draws what lies
// beneath it from a capture (SurfaceBackdrop), so a new text repaints this widget alone.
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
    void resizeEvent(QResizeEvent* event) override;

private:
    // Lays the text out anew in the current font.
    void shape();
    int textWidth() const;

    QString text_;
    QStaticText shaped_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    SurfaceBackdrop* backdrop_;
};

}  // namespace clicktrove
