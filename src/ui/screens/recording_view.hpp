#pragma once

#include "engine/screen_point.hpp"
#include "platform/mouse_input.hpp"

#include <QString>
#include <QWidget>
#include <cstddef>

class QLabel;
class QListView;
class QStackedWidget;
class QVariantAnimation;

namespace clicktrove {

class AutoClickerViewModel;
class EmptyStateView;
class RecordedClicksModel;
class VaqGhostButton;
class VaqPrimaryButton;

// The Recorder tab: records the user's own clicks as a macro, plays it back, lists every recorded click, and
// imports or exports the macro as JSON. It keeps nothing: recording, playback and the files are the view
// model's, and the buttons follow its recording and playback flags. Built like the other screens: a title
// header with the record and playback buttons under it, the list or the empty state, and a footer with the
// file buttons.
class RecordingView final : public QWidget {
    Q_OBJECT
public:
    explicit RecordingView(AutoClickerViewModel& viewModel, QWidget* parent = nullptr);
    ~RecordingView() override;

    // "Coordinates: X: 12, Y: -3": each coordinate truncated toward zero.
    static QString coordinateLine(ScreenPoint point);
    // "+2.50s".
    static QString delayText(double delaySinceStart);

    // "N recorded clicks".
    static QString countLine(std::size_t clicks);

    VaqPrimaryButton* recordButton() const { return record_; }
    VaqPrimaryButton* playbackButton() const { return playback_; }
    VaqGhostButton* importButton() const { return import_; }
    VaqGhostButton* exportButton() const { return export_; }
    QLabel* countLabel() const { return count_; }
    QListView* clicksList() const { return list_; }
    // Whether a press at this point (global coordinates, in the screen's pixels) lands on one of the screen's
    // buttons as they stand on screen now, with no other window lying over it.
    bool isOnControls(const platform::GlobalPoint& point) const;
    RecordedClicksModel* clicksModel() const { return model_; }
    bool isShowingEmptyState() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildContent();
    QWidget* buildEmptyState();
    QWidget* buildClicksList();
    QWidget* buildFooter();
    void connectButtons();
    void buildPulse();

    void refresh();
    void refreshPulse();
    void restyle();

    AutoClickerViewModel& viewModel_;
    QLabel* badge_ = nullptr;
    QLabel* count_ = nullptr;
    VaqPrimaryButton* record_ = nullptr;
    VaqPrimaryButton* playback_ = nullptr;
    VaqGhostButton* import_ = nullptr;
    VaqGhostButton* export_ = nullptr;
    QStackedWidget* content_ = nullptr;
    EmptyStateView* emptyState_ = nullptr;
    QListView* list_ = nullptr;
    RecordedClicksModel* model_ = nullptr;
    QVariantAnimation* pulse_ = nullptr;
    int pulseStep_ = -1;  // the dot's opacity step shown now
    // Shown and not minimised: a minimised window's widgets still count as visible.
    bool onScreen_ = false;
};

}  // namespace clicktrove
