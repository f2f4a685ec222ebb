#pragma once

#include "ui/design/hover_button.hpp"
#include "ui/design/legible_fill.hpp"
#include "ui/design/shadow_underlay.hpp"
#include "ui/design/theme_gradient.hpp"

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace clicktrove {

// The full-width gradient button: icon and bold label centred on the gradient, a purple shadow whatever the
// gradient, shrinking a little and glowing stronger while the pointer is over it. The action runs once per
// click (also for Space on the focused button). It takes the width its layout offers; callers give a fixed
// width where they want one. Dimmed (setDimming below 1) or disabled, it casts no shadow. The label is white,
// or dark on a light fill, and the fill is shifted where neither would read (LegibleFill). A picture set with
// setIcon() stands in place of the symbol.
class VaqPrimaryButton final : public HoverButton {
    Q_OBJECT
public:
    VaqPrimaryButton(QString label, QString icon, ThemeGradient gradient, std::function<void()> action,
                     QWidget* parent = nullptr);
    explicit VaqPrimaryButton(QWidget* parent = nullptr);

    const ThemeGradient& gradient() const { return gradient_; }
    void setGradient(const ThemeGradient& gradient);

    // The look at rest and hovered: scale of the content and the shadow's radius and opacity.
    struct Look {
        qreal scale;
        qreal shadowRadius;
        qreal shadowOpacity;
    };
    static Look lookFor(bool hovered);
    // The look being shown now (between the two while the spring runs).
    Look currentLook() const;

    // The text colour and the fill as painted under an appearance.
    const LegibleFill& legibleFill(bool dark) const;

    // What draws the button's purple shadow beneath it.
    ShadowUnderlay* shadowUnderlay() const { return shadow_.data(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hoverProgressChanged() override;
    void changeEvent(QEvent* event) override;

private:
    bool hasIcon() const;

    ThemeGradient gradient_;
    mutable std::optional<LegibleFill> legible_;
    mutable bool legibleDark_ = false;
    // A sibling, so its parent may delete it first.
    QPointer<ShadowUnderlay> shadow_;
};

}  // namespace clicktrove
