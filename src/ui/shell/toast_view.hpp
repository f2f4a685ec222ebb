#pragma once

#include "services/accent_theme_color.hpp"

#include <QRect>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QPropertyAnimation;

namespace clicktrove {

// The notice that slides in at the top centre of the main window, above the sidebar and the content, while the
// view model holds a message. It never covers what the window asks it to keep clear of (every control, a screen's
// title): where the centred bubble would, it moves sideways to the nearest free place in the same band, or down
// to the highest band with room, as an in-app notification keeps off what it would otherwise hide. A quoted name
// too long for the bubble is shortened in its middle. The view model clears the message; the toast never hides
// itself.
class ToastView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTopSpace = 16;

    explicit ToastView(QWidget* parent = nullptr);

    // Shows the text (replacing a shown one at once) or hides the toast. A failure shows a failure symbol in
    // place of the checkmark.
    void setMessage(const std::optional<QString>& message, bool failure = false);
    const QString& message() const { return message_; }
    // The message as drawn: its names shortened to the bubble's width.
    const QString& shownText() const { return shown_; }
    bool isFailure() const { return failure_; }
    // The message's font.
    static QFont messageFont();
    // The symbol drawn beside the text.
    QString symbol() const;
    bool isShowingMessage() const { return showing_; }
    void setAccent(AccentThemeColor accent);
    // Sizes and positions the toast at the top centre of `area` (the window's rectangle), the bubble clear of
    // each rectangle of `keepClear` (in the same coordinates) where the area has room for it.
    void placeIn(const QRect& area, std::vector<QRect> keepClear = {});
    // Where the bubble (without the room around it for its shadow) stands once it has slid in, in the parent's
    // coordinates.
    QRect restingBubbleGeometry();
    static constexpr int kKeepClearGap = 12;
    // The widest the bubble grows: a long notice wraps inside it.
    static constexpr int kMaxBubbleWidth = 480;

    // Where a bubble of `size` stands in `area`: at the top centre, or else the highest and then nearest to the
    // centre place at least `gap` away from every rectangle of `keepClear`; at the top centre when there is none.
    static QRect freePlace(QSize size, const QRect& area, const std::vector<QRect>& keepClear, int gap);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize bubbleSize(int maxWidth);
    QRect targetGeometry(const QRect& area, const std::vector<QRect>& keepClear);

    QString message_;
    QString shown_;
    bool failure_ = false;
    bool showing_ = false;
    AccentThemeColor accent_ = AccentThemeColor::blue;
    QRect area_;
    std::vector<QRect> keepClear_;
    QPropertyAnimation* slide_ = nullptr;
};

}  // namespace clicktrove
