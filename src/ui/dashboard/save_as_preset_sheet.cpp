/*
 * Builds the sheet that asks for a preset's name and reports the user's actions as signals instead
 * of acting on them. The constructor lays out the icon, the title, the name field and the two
 * buttons in the sheet's column and sizes the sheet last. User edits go through textEdited, which
 * first sets whether Save is enabled and then emits nameEdited. setName lets the owner push a name
 * in without the sheet reporting it back as an edit.
 */
#include "ui/dashboard/save_as_preset_sheet.hpp"

#include "services/accent_colors.hpp"
#include "ui/design/design_font.hpp"
#include "ui/design/symbol_icons.hpp"
#include "ui/design/theme_colors.hpp"
#include "ui/design/theme_gradient.hpp"
#include "ui/design/vaq_ghost_button.hpp"
#include "ui/design/vaq_primary_button.hpp"
#include "ui/design/vaq_text_field_style.hpp"
#include "ui/widgets/themed_label.hpp"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace clicktrove {

namespace {

// The accent circle with the save symbol.
class SaveIcon final : public QWidget {
public:
    // A fixed 48 by 48 square, so the ellipse in paintEvent is a circle.
    SaveIcon(AccentThemeColor accent, QWidget* parent) : QWidget(parent), accent_(accent) { setFixedSize(48, 48); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        // The sheet is dark whatever the theme.
        p.fillPath(circle, ThemeGradient::accent(accent_).toLinearGradient(QRectF(rect()), true, layoutDirection()));
        SymbolIcons::paint(p, QRectF(rect()), "square.and.arrow.down", Qt::white, designFont(20, QFont::Bold));
    }

private:
    AccentThemeColor accent_;
};

}  // namespace

SaveAsPresetSheet::SaveAsPresetSheet(AccentThemeColor accent, QWidget* parent) : SheetDialog(kSize, parent) {
    setObjectName("SaveAsPresetSheet");
    setWindowTitle(tr("Save as Preset"));
    setWindowModality(Qt::WindowModal);
    setAccent(accentColor(accent, true));
    QVBoxLayout* column = this->column();

    column->addWidget(new SaveIcon(accent, this), 0, Qt::AlignHCenter);
    auto* title = new ThemedLabel(tr("Save as Preset"), designFont(16, QFont::Bold, FontDesign::rounded),
                                  ThemeColors::vaqTextPrimary(), this);
    title->setObjectName("SheetTitle");
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title, 0, Qt::AlignHCenter);

    name_ = new QLineEdit(this);
    name_->setPlaceholderText(tr("Preset Name"));
    name_->setAccessibleName(tr("Preset Name"));
    VaqTextFieldStyle::apply(name_);
    name_->setFixedWidth(220);
    column->addWidget(name_, 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    // Each button only emits the sheet's signal; what Cancel and Save do is left to whoever
    // listens.
    cancel_ = new VaqGhostButton(
        tr("Cancel"), "xmark", ThemeColors::vaqTextSecondary(), [this] { emit cancelClicked(); }, this);
    save_ = new VaqPrimaryButton(
        tr("Save"), "checkmark", ThemeGradient::accent(accent), [this] { emit saveClicked(); }, this);
    save_->setFixedWidth(110);
    // Return activates Save only while it is enabled, so an empty name cannot be saved from the
    // keyboard.
    setDefaultButton(save_);
    // The stretches on both sides centre the two buttons in the row.
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    buttons->addStretch();
    column->addLayout(buttons);

    // textEdited comes only from the user's typing, never from setText, so a name set by setName
    // is not echoed back through nameEdited.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        updateSaveEnabled();
        emit nameEdited(text);
    });
    // Save starts disabled, because the field starts empty.
    updateSaveEnabled();
    fitSize();
}

void SaveAsPresetSheet::setName(const QString& name) {
    const QSignalBlocker blocker(name_);
    // Setting equal text is skipped because QLineEdit::setText moves the cursor to the end and
    // clears undo even when nothing changes.
    if (name_->text() != name) name_->setText(name);
    // Runs even when the text is unchanged, since textEdited is not emitted for text set here.
    updateSaveEnabled();
}

void SaveAsPresetSheet::updateSaveEnabled() {
    // A name of only spaces, such as "   ", trims to empty and leaves Save disabled.
    save_->setEnabled(!name_->text().trimmed().isEmpty());
}

}  // namespace clicktrove
