/*
 * Declares the target location card that edits where the clicks land. Its public accessors hand
 * out the controls the constructor builds once. Its private build helpers, refresh steps and
 * fields hold those widgets and the point list the chips were last built from. The card keeps only
 * a reference to the view model, so the view model must outlive it.
 */
#pragma once

#include "engine/screen_point.hpp"
#include "services/accent_theme_color.hpp"

#include <QWidget>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QHBoxLayout;
class QLayout;
class QLabel;
class QRadioButton;
class QScrollArea;

namespace clicktrove {

class AutoClickerViewModel;
class PositionOptionButton;
class SliderRow;
class ThemedLabel;
class VaqGhostButton;

// Where the clicks land: at the cursor, or over a captured list of points visited in order or at random, with an
// optional random offset of each click.
class TargetLocationCard final : public QWidget {
    Q_OBJECT
public:
    explicit TargetLocationCard(AutoClickerViewModel& viewModel, QWidget* parent = nullptr);

    // Passes the accent on to the two position options only.
    void setAccent(AccentThemeColor accent);

    PositionOptionButton* currentPositionOption() const { return current_; }
    PositionOptionButton* fixedPositionOption() const { return fixed_; }
    QWidget* executionPath() const { return executionPath_; }
    QWidget* countdownRow() const { return countdownRow_; }
    // Reads the label as last set, whether or not the countdown row is shown.
    QString countdownText() const;
    VaqGhostButton* recordButton() const { return record_; }
    QAbstractButton* clearAllButton() const;
    // The chip texts in list order.
    QStringList chipTexts() const;
    QWidget* orderChoice() const { return orderChoice_; }
    QRadioButton* sequentialOption() const { return sequential_; }
    QRadioButton* randomOption() const { return random_; }
    QCheckBox* radiusToggle() const { return radiusToggle_; }
    SliderRow* radiusRow() const { return radius_; }

private:
    QLayout* buildHeader();
    QLayout* buildPositionModes();
    QWidget* buildExecutionPath();
    QWidget* buildCountdownRow();
    QWidget* buildButtonRow();
    QWidget* buildChipStrip();
    QWidget* buildOrderChoice();
    QLayout* buildRadiusToggle();
    QWidget* buildRadiusSlider();

    void refresh();
    void refreshCapture();
    void rebuildChips(const std::vector<ScreenPoint>& points);
    void recordCoordinate();

    // A reference, not owned: the view model must outlive the card.
    AutoClickerViewModel& viewModel_;
    PositionOptionButton* current_ = nullptr;
    PositionOptionButton* fixed_ = nullptr;
    QWidget* executionPath_ = nullptr;
    QWidget* countdownRow_ = nullptr;
    ThemedLabel* countdown_ = nullptr;
    QWidget* buttonRow_ = nullptr;
    VaqGhostButton* record_ = nullptr;
    // Kept as the base button type, though it is built as a RingedPushButton.
    QAbstractButton* clearAll_ = nullptr;
    QScrollArea* chipScroll_ = nullptr;
    QHBoxLayout* chipLayout_ = nullptr;
    // One label per point, in list order, parented to the strip; rebuildChips deletes and replaces
    // them all.
    std::vector<QLabel*> chips_;
    // The points the chips were last built from, compared against the configuration in refresh.
    std::vector<ScreenPoint> shownPoints_;
    QWidget* orderChoice_ = nullptr;
    QRadioButton* sequential_ = nullptr;
    QRadioButton* random_ = nullptr;
    QCheckBox* radiusToggle_ = nullptr;
    SliderRow* radius_ = nullptr;
};

}  // namespace clicktrove
