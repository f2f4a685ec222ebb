/*
 * Builds the drag-and-drop settings card and keeps it in step with the view model's click
 * configuration in both directions. Each control writes its one field through editConfig when the
 * user commits a value, and every configChanged signal runs refresh, which copies the whole
 * configuration back into the toggle, the two point rows and the duration field. The build methods
 * must run before the first refresh, because refresh dereferences every widget pointer they set.
 * buildDurationRow also relies on details_ already existing, so buildDetails calls it only after
 * creating details_.
 */
#include "ui/dashboard/drag_drop_card.hpp"

#include "session/auto_clicker_view_model.hpp"
#include "ui/dashboard/point_row.hpp"
#include "ui/design/design_font.hpp"
#include "ui/design/theme_colors.hpp"
#include "ui/design/vaq_section_header.hpp"
#include "ui/design/vaq_text_field_style.hpp"
#include "ui/widgets/number_field.hpp"
#include "ui/widgets/switch_toggle.hpp"
#include "ui/widgets/themed_label.hpp"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace clicktrove {

// The card is a column of three parts, 12 points apart: the header, the enable row, and the
// details block that refresh hides while dragging is off.
DragDropCard::DragDropCard(AutoClickerViewModel& viewModel, QWidget* parent) : QWidget(parent), viewModel_(viewModel) {
    setObjectName("DragDropCard");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addLayout(buildHeader());
    column->addLayout(buildEnableRow());
    column->addWidget(buildDetails());

    // Connected before the first refresh, so that edits to the configuration made anywhere other
    // than this card are shown here too.
    connect(&viewModel_, &AutoClickerViewModel::configChanged, this, &DragDropCard::refresh);
    refresh();
}

QLayout* DragDropCard::buildHeader() {
    auto* headerRow = new QHBoxLayout();
    headerRow->addWidget(new VaqSectionHeader(
        "hand.draw.fill", tr("Drag & Drop Simulation"), ThemeColors::amber(),
        tr("Simulates holding the mouse at a start pixel, dragging it, and releasing at the end pixel over a set "
           "duration."),
        this));
    headerRow->addStretch();
    return headerRow;
}

QLayout* DragDropCard::buildEnableRow() {
    auto* enableRow = new QHBoxLayout();
    enableRow->setSpacing(8);
    enable_ = new SwitchToggle(this);
    enable_->setObjectName("EnableDragToggle");
    enable_->setAccessibleName(tr("Enable Drag & Drop"));
    enableRow->addWidget(enable_);
    enableRow->addWidget(
        new ThemedLabel(tr("Enable Drag & Drop"), designFont(12, QFont::Medium), ThemeColors::vaqTextPrimary(), this));
    enableRow->addStretch();
    // The toggle writes only isDragEnabled; showing or hiding the details happens on the
    // configChanged round trip through refresh.
    connect(enable_, &SwitchToggle::toggled, this,
            [this](bool on) { viewModel_.editConfig([on](ClickConfig& config) { config.isDragEnabled = on; }); });
    return enableRow;
}

QWidget* DragDropCard::buildDetails() {
    details_ = new QWidget(this);
    auto* details = new QVBoxLayout(details_);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(8);
    start_ = new PointRow(tr("Start"), details_);
    end_ = new PointRow(tr("End"), details_);
    details->addWidget(start_);
    details->addWidget(end_);
    // Each coordinate commits on its own, so changing X leaves the stored Y as it was, and each
    // commit is a separate edit.
    connect(start_, &PointRow::xCommitted, this,
            [this](double v) { viewModel_.editConfig([v](ClickConfig& c) { c.dragStartPoint.x = v; }); });
    connect(start_, &PointRow::yCommitted, this,
            [this](double v) { viewModel_.editConfig([v](ClickConfig& c) { c.dragStartPoint.y = v; }); });
    connect(end_, &PointRow::xCommitted, this,
            [this](double v) { viewModel_.editConfig([v](ClickConfig& c) { c.dragEndPoint.x = v; }); });
    connect(end_, &PointRow::yCommitted, this,
            [this](double v) { viewModel_.editConfig([v](ClickConfig& c) { c.dragEndPoint.y = v; }); });
    details->addLayout(buildDurationRow());
    return details_;
}

QLayout* DragDropCard::buildDurationRow() {
    auto* durationRow = new QHBoxLayout();
    durationRow->addWidget(
        new ThemedLabel(tr("Duration"), designFont(11, QFont::Medium), ThemeColors::vaqTextSecondary(), details_));
    durationRow->addStretch();
    // A negative duration has no meaning for a drag; it is refused.
    duration_ = new NumberField(NumberField::Kind::decimal, false, details_);
    duration_->setObjectName("DurationField");
    duration_->setPlaceholderText(tr("seconds"));
    duration_->setAccessibleName(tr("Duration"));
    VaqTextFieldStyle::apply(duration_);
    duration_->setFixedWidth(80);
    // The field shows "seconds" only while empty; with 0.5 in it nothing else would say it is not milliseconds.
    // Named under the field, as the interval's fields name theirs, so the field stays in line with the X and Y
    // fields above it.
    auto* fieldColumn = new QVBoxLayout();
    fieldColumn->setSpacing(4);
    fieldColumn->addWidget(duration_);
    durationUnit_ =
        new ThemedLabel(tr("seconds"), designFont(10, QFont::DemiBold), ThemeColors::vaqTextSecondary(), details_);
    durationUnit_->setObjectName("DurationUnit");
    durationUnit_->setAlignment(Qt::AlignCenter);
    fieldColumn->addWidget(durationUnit_, 0, Qt::AlignHCenter);
    durationRow->addLayout(fieldColumn);
    // The duration reaches the configuration only through decimalCommitted, as a number of
    // seconds, which is what the label under the field names.
    connect(duration_, &NumberField::decimalCommitted, this,
            [this](double v) { viewModel_.editConfig([v](ClickConfig& c) { c.dragDuration = v; }); });
    return durationRow;
}

void DragDropCard::refresh() {
    const ClickConfig& config = viewModel_.config();
    {
        // Blocked so that setting the switch from the configuration does not emit toggled, write
        // the same value back through editConfig and raise configChanged again.
        const QSignalBlocker blocker(enable_);
        enable_->setChecked(config.isDragEnabled);
    }
    // The details follow the stored flag rather than the switch, so they are right even when the
    // flag was changed elsewhere.
    details_->setVisible(config.isDragEnabled);
    start_->setPoint(config.dragStartPoint);
    end_->setPoint(config.dragEndPoint);
    duration_->setDecimalValue(config.dragDuration);
}

}  // namespace clicktrove
