#pragma once

#include <QObject>

class QAbstractButton;

namespace clicktrove {

// Return (and the keypad's Enter) on a focused button clicks it, as Space does: the desktops' convention for
// every button, where the toolkit itself only lets Return press the push buttons of a dialog. Held auto-repeat
// clicks once. It stays with the button.
class ReturnKeyActivation final : public QObject {
    Q_OBJECT
public:
    static void install(QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ReturnKeyActivation(QAbstractButton* button);

    QAbstractButton* button_;
};

}  // namespace clicktrove
