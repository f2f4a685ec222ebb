/*
 * Builds the Presets screen: a header with the title, preset count, Import and Export buttons and
 * a new-name field with Add Current, above a list that shows either an empty state or sectioned
 * preset rows. Each change of the presets or of the active preset id rebuilds entries_, which
 * records what every list row shows; the list then asks provideRow for each widget, which reuses a
 * kept one when it still matches and otherwise makes a new one. Row signals go to the profile
 * manager or the view model, and every preset change ends in tellSaved, which reads the manager's
 * last save result to pick a success or failure notice. A rename keeps the preset, the edited text
 * and the dialog in members from beginRename until saveRename or cancelRename.
 */
#include "ui/screens/presets_view.hpp"

#include "services/profile_manager.hpp"
#include "services/settings_manager.hpp"
#include "services/storage_manager.hpp"
#include "session/auto_clicker_view_model.hpp"
#include "ui/design/symbol_icons.hpp"
#include "ui/design/theme_appearance.hpp"
#include "ui/design/theme_colors.hpp"
#include "ui/design/theme_gradient.hpp"
#include "ui/design/vaq_ghost_button.hpp"
#include "ui/design/vaq_primary_button.hpp"
#include "ui/design/vaq_text_field_style.hpp"
#include "ui/screens/empty_state_view.hpp"
#include "ui/screens/header_panel.hpp"
#include "ui/screens/preset_row.hpp"
#include "ui/screens/rename_preset_dialog.hpp"
#include "ui/screens/view_style.hpp"
#include "ui/widgets/list_or_empty_state.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace clicktrove {

namespace {

// Spaces and tabs only: a name may keep its line breaks.
QString trimSpacesAndTabs(const QString& text) {
    // Blank is a tab or any Unicode space separator; line breaks are neither, so "\tName\n " trims
    // to "Name\n".
    auto blank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    // When every character is blank, begin meets end and the result is empty.
    return text.mid(begin, end - begin);
}

}  // namespace

// The header and list_ are built before the connections and the two calls at the end, because
// rebuildList writes count_ and list_, and restyle writes badge_ and addCurrent_.
PresetsView::PresetsView(AutoClickerViewModel& viewModel, StorageManager& storage, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), storage_(storage) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(buildHeader());

    // rebuildList shows this empty state whenever the manager holds no presets.
    list_ = new ListOrEmptyState(new EmptyStateView({QStringLiteral("tray.2"), 36, ThemeColors::purple(), 0.12, 0.5},
                                                    tr("No Presets Yet"),
                                                    tr("Configure the dashboard and save your first preset above.")));
    stack->addWidget(list_, 1);

    connect(&viewModel_.profileManager(), &ProfileManager::presetsChanged, this, &PresetsView::rebuildList);
    // The active preset changes which row gets the activeRow kind and the ACTIVE badge, so it
    // needs a full rebuild too.
    connect(&viewModel_, &AutoClickerViewModel::activePresetIdChanged, this, &PresetsView::rebuildList);
    connect(&viewModel_.settingsManager(), &SettingsManager::accentColorChanged, this, [this] {
        restyle();
        // The rows' tiles are drawn in the accent: none of them can be kept.
        list_->column()->remake();
    });
    connect(&ThemeAppearance::instance(), &ThemeAppearance::changed, this, &PresetsView::restyle);

    rebuildList();
    restyle();
}

PresetsView::~PresetsView() = default;

// Each positive part adds its number and unit with a trailing space; zero and negative parts are
// skipped. For 0 h, 2 m, 0 s, 5 ms the loop builds "2m 5ms ", and the trim gives "2m 5ms".
QString PresetsView::intervalText(const ClickConfig& config) {
    QString text;
    const std::pair<std::int64_t, const char*> parts[] = {
        {config.intervalHours, "h "},
        {config.intervalMinutes, "m "},
        {config.intervalSeconds, "s "},
        {config.intervalMilliseconds, "ms "},
    };
    for (const auto& [value, unit] : parts) {
        if (value > 0) text += QString::number(value) + QLatin1String(unit);
    }
    // Drops the space the last unit leaves; all parts zero leave an empty string, which becomes
    // "Instant".
    text = trimSpacesAndTabs(text);
    return text.isEmpty() ? QStringLiteral("Instant") : text;
}

QString PresetsView::countLine(std::size_t presets) {
    // The wording does not change with the count: 3 gives "3 saved profiles".
    return QString::number(static_cast<qulonglong>(presets)) + QStringLiteral(" saved profiles");
}

// Sets badge_, count_, import_, export_, newPresetName_ and addCurrent_, which the rest of the
// view uses unchecked.
QWidget* PresetsView::buildHeader() {
    auto* header = new HeaderPanel;
    auto* stack = new QVBoxLayout(header);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    const auto titleBlock = view_style::addTitleBlock(titleRow, tr("Presets"), QFont::Medium);
    badge_ = titleBlock.badge;
    count_ = titleBlock.count;
    import_ = new VaqGhostButton(tr("Import"), QStringLiteral("arrow.down.doc"), ThemeColors::indigo(),
                                 [this] { importConfiguration(); });
    import_->setObjectName(QStringLiteral("importButton"));
    export_ = new VaqGhostButton(tr("Export"), QStringLiteral("arrow.up.doc"), ThemeColors::indigo(),
                                 [this] { exportConfiguration(); });
    export_->setObjectName(QStringLiteral("exportButton"));
    titleRow->addWidget(import_);
    titleRow->addWidget(export_);
    stack->addLayout(titleRow);

    auto* newRow = new QHBoxLayout;
    newRow->setSpacing(8);
    newPresetName_ = new QLineEdit;
    newPresetName_->setObjectName(QStringLiteral("newPresetName"));
    newPresetName_->setPlaceholderText(QStringLiteral("New preset name\u2026"));
    VaqTextFieldStyle::apply(newPresetName_);
    // Keeps the button's enabled state in step with every edit, including the clear after a preset
    // is added.
    connect(newPresetName_, &QLineEdit::textChanged, this, &PresetsView::updateAddButton);
    newRow->addWidget(newPresetName_, 1);
    addCurrent_ = new VaqPrimaryButton(tr("Add Current"), QStringLiteral("plus"),
                                       ThemeGradient::accent(viewModel_.settingsManager().accentColor()),
                                       [this] { addCurrentPreset(); });
    addCurrent_->setObjectName(QStringLiteral("addCurrentButton"));
    addCurrent_->setFixedWidth(130);
    newRow->addWidget(addCurrent_);
    stack->addLayout(newRow);
    // Called once here so the button starts disabled while the field is empty.
    updateAddButton();
    return header;
}

// sectionTitles finds headers by the "sectionHeader" and "sectionTitle" object names set here, so
// renaming either hides the titles from it.
QWidget* PresetsView::sectionHeader(const QString& symbol, const QColor& colour, const QString& title) {
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("sectionHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(4, 4, 4, 0);
    row->setSpacing(6);
    auto* icon = new QLabel;
    icon->setPixmap(view_style::symbol(symbol, colour, 11, QFont::DemiBold));
    row->addWidget(icon);
    auto* text = view_style::label(title, 11, QFont::Bold, "secondary");
    text->setObjectName(QStringLiteral("sectionTitle"));
    row->addWidget(text);
    row->addStretch(1);
    return header;
}

// Each handler captures a copy of the preset as it was when the row was made, and the manager by
// reference; they act by id, so the change reaches the manager's current preset.
PresetRow* PresetsView::makeRow(const ClickPreset& preset, bool active) {
    auto* row = new PresetRow(preset, active, viewModel_.settingsManager().accentColor());
    ProfileManager& profiles = viewModel_.profileManager();
    const QString name = QString::fromStdString(preset.name);
    connect(row, &PresetRow::favoriteClicked, this, [this, &profiles, preset, name] {
        profiles.toggleFavorite(preset.id);
        // The star reports only a failure: the done text is empty, so success shows no notice.
        tellSaved({}, favoriteNotSaved(name));
    });
    connect(row, &PresetRow::loadClicked, this, [this, preset] { viewModel_.loadPreset(preset); });
    connect(row, &PresetRow::favoriteFromMenu, this, [this, &profiles, preset, name] {
        // Read from the captured copy before the toggle, so the notice describes the change just
        // made.
        const bool wasFavorite = preset.isFavorite;
        profiles.toggleFavorite(preset.id);
        tellSaved(wasFavorite ? tr("Removed from Favorites") : tr("Added to Favorites"), favoriteNotSaved(name));
    });
    connect(row, &PresetRow::renameRequested, this, [this, preset] { beginRename(preset); });
    connect(row, &PresetRow::duplicateRequested, this, [this, &profiles, preset, name] {
        profiles.duplicatePreset(preset);
        // The failure text names the copy as the name plus " Copy": for "Alpha" it reads "Failed
        // to save preset 'Alpha Copy'".
        tellSaved(QStringLiteral("Duplicated '") + name + QStringLiteral("'"),
                  QStringLiteral("Failed to save preset '") + name + QStringLiteral(" Copy'"));
    });
    connect(row, &PresetRow::deleteRequested, this, [this, &profiles, preset, name] {
        profiles.deletePreset(preset.id);
        tellSaved(QStringLiteral("Deleted '") + name + QStringLiteral("'"),
                  QStringLiteral("Failed to save the deletion of '") + name +
                      QStringLiteral("': it comes back at the next start"));
    });
    return row;
}

QString PresetsView::favoriteNotSaved(const QString& name) {
    return QStringLiteral("Failed to save the favorite mark of '") + name + QStringLiteral("'");
}

void PresetsView::tellSaved(const QString& done, const QString& notSaved) {
    // The list in memory shows the change either way; only the notice can tell that the file did not take it.
    if (!viewModel_.profileManager().lastSaveSucceeded()) {
        // Must run right after the manager call, since lastSaveSucceeded reflects only the latest
        // save.
        viewModel_.showFailureToast(notSaved);
    } else if (!done.isEmpty()) {
        viewModel_.showToast(done);
    }
}

// Example: presets [A favourite, B, C favourite] with B active give entries favouritesHeader,
// A(0), C(2), othersHeader, B(1, active), and row kinds header, row, row, header, activeRow.
void PresetsView::rebuildList() {
    const auto& presets = viewModel_.profileManager().presets();
    const auto& activeId = viewModel_.activePresetId();
    // Set before the empty check, so an empty list still shows "0 saved profiles".
    count_->setText(countLine(presets.size()));
    // Cleared first so provideRow never indexes entries of an older list.
    entries_.clear();
    if (presets.empty()) {
        list_->showEmptyState();
        return;
    }
    // Rows of one kind share a height; the active row's badge may make it another.
    enum Kind { header, row, activeRow };
    std::vector<LazyRowColumn::Row> rows;
    // At most two section headers join the presets.
    rows.reserve(presets.size() + 2);
    entries_.reserve(presets.size() + 2);
    // Two passes, favourites then the others, each in the manager's order; a section with no
    // preset is skipped and gets no header.
    for (const bool favorites : {true, false}) {
        const auto inSection = [favorites](const ClickPreset& p) { return p.isFavorite == favorites; };
        if (std::none_of(presets.begin(), presets.end(), inSection)) continue;
        entries_.push_back({favorites ? Entry::favoritesHeader : Entry::othersHeader, 0, false});
        // Each row has a key (the section name for headers, the preset id text for presets) and a
        // kind; rows and entries_ are pushed in step, so an index means the same row in both.
        rows.push_back({favorites ? QByteArrayLiteral("favorites") : QByteArrayLiteral("others"), header});
        for (std::size_t i = 0; i < presets.size(); ++i) {
            if (!inSection(presets[i])) continue;
            // With no active id, no row is active.
            const bool active = activeId && *activeId == presets[i].id;
            entries_.push_back({Entry::preset, i, active});
            rows.push_back({QByteArray::fromStdString(presets[i].id.text()), active ? activeRow : row});
        }
    }
    // The provider gets the same indexes the rows were pushed with.
    list_->showRows(std::move(rows), [this](int index, QWidget* kept) { return provideRow(index, kept); });
}

QWidget* PresetsView::provideRow(int index, QWidget* kept) {
    const Entry& entry = entries_[static_cast<std::size_t>(index)];
    QWidget* made = nullptr;
    if (entry.kind != Entry::preset) {
        // A header's content depends only on its kind, so a kept header is returned as it is.
        if (kept != nullptr) return kept;
        made = entry.kind == Entry::favoritesHeader
                   ? sectionHeader(QStringLiteral("star.fill"), ThemeColors::amber(), tr("Favorites"))
                   : sectionHeader(QStringLiteral("tray.2"), ThemeColors::purple(), tr("All Profiles"));
    } else {
        // The entries index the manager's list as it was at the last change, and every change rebuilds them.
        const ClickPreset& preset = viewModel_.profileManager().presets()[entry.index];
        // qobject_cast yields nullptr for a null or non-PresetRow widget, and a row is then made.
        auto* row = qobject_cast<PresetRow*>(kept);
        // Any difference in the preset (name, favourite mark, interval) or in the active flag
        // makes a new row.
        if (row != nullptr && row->isActive() == entry.active && row->preset() == preset) return row;
        made = makeRow(preset, entry.active);
    }
    // Only new widgets are restyled; kept ones returned earlier keep their styling.
    view_style::restyle(made);
    return made;
}

QList<PresetRow*> PresetsView::rows() const {
    return list_->rows<PresetRow>();
}

QStringList PresetsView::sectionTitles() const {
    QStringList out;
    // Only widgets the column has made are searched, so titles of rows never made are not listed.
    for (QWidget* widget : list_->column()->madeWidgets()) {
        if (widget->objectName() != QLatin1String("sectionHeader")) continue;
        if (auto* label = widget->findChild<QLabel*>(QStringLiteral("sectionTitle"))) out.push_back(label->text());
    }
    return out;
}

bool PresetsView::isShowingEmptyState() const {
    return list_->isShowingEmptyState();
}

RenamePresetDialog* PresetsView::renameDialog() const {
    // Returns nullptr once the sheet is closed, even while the dialog still awaits its deferred
    // deletion.
    return showingRenameAlert_ ? renameDialog_.data() : nullptr;
}

void PresetsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    view_style::paintBackground(painter, rect());
}

void PresetsView::restyle() {
    // Read fresh each time, so the header follows an accent change without keeping a copy.
    const AccentThemeColor accent = viewModel_.settingsManager().accentColor();
    badge_->setPixmap(view_style::badge(ThemeGradient::accent(accent), QStringLiteral("tray.2.fill"), 36, 15));
    addCurrent_->setGradient(ThemeGradient::accent(accent));
    view_style::restyle(this);
    update();
}

void PresetsView::updateAddButton() {
    // trimmed() removes all whitespace, including line breaks; addCurrentPreset applies the same
    // test, so a blank name is both disabled and refused.
    addCurrent_->setEnabled(!newPresetName_->text().trimmed().isEmpty());
}

void PresetsView::importConfiguration() {
    // The callback applies a configuration only when one came and the view model still exists; an
    // empty optional leaves the configuration unchanged.
    QPointer<AutoClickerViewModel> viewModel(&viewModel_);
    storage_.importConfig(
        [viewModel](std::optional<ClickConfig> config) {
            if (config && viewModel) viewModel->setConfig(*config);
        },
        viewModel_.fileProblemReport(FileNoticeSubject::configImport));
}

void PresetsView::exportConfiguration() {
    storage_.exportConfig(viewModel_.config(), viewModel_.fileProblemReport(FileNoticeSubject::configExport));
}

void PresetsView::addCurrentPreset() {
    const QString name = newPresetName_->text().trimmed();
    if (name.isEmpty()) return;
    // The stored name is the trimmed text, and the notices use the same trimmed name.
    viewModel_.profileManager().addPreset(name.toStdString(), viewModel_.config());
    tellSaved(QStringLiteral("Preset '") + name + QStringLiteral("' created"),
              QStringLiteral("Failed to save preset '") + name + QStringLiteral("'"));
    // Clearing emits textChanged, which disables the button again.
    newPresetName_->clear();
}

void PresetsView::beginRename(const ClickPreset& preset) {
    presetToRename_ = preset;
    renameText_ = QString::fromStdString(preset.name);
    showingRenameAlert_ = true;
    // Any earlier dialog is scheduled for deletion before the new one replaces it in
    // renameDialog_.
    if (renameDialog_) renameDialog_->deleteLater();
    renameDialog_ = new RenamePresetDialog(renameText_, viewModel_.settingsManager().accentColor(), this);
    renameDialog_->setWindowModality(Qt::WindowModal);
    // renameText_ follows every edit, so saveRename reads the name without touching the dialog.
    connect(renameDialog_->nameField(), &QLineEdit::textChanged, this, [this](const QString& t) { renameText_ = t; });
    connect(renameDialog_, &RenamePresetDialog::cancelClicked, this, &PresetsView::cancelRename);
    connect(renameDialog_, &RenamePresetDialog::saveClicked, this, &PresetsView::saveRename);
    // Dismissed by the window system (Escape, the close button): the sheet is gone, nothing else happens.
    connect(renameDialog_, &QDialog::rejected, this, [this] { showingRenameAlert_ = false; });
    // open() returns at once; the result arrives later through the connected signals.
    renameDialog_->open();
}

void PresetsView::cancelRename() {
    presetToRename_.reset();
    closeRenameSheet();
}

void PresetsView::saveRename() {
    // Only text of nothing but spaces and tabs is refused; other text is stored untrimmed, so "
    // New " keeps its spaces.
    if (presetToRename_ && !trimSpacesAndTabs(renameText_).isEmpty()) {
        viewModel_.profileManager().renamePreset(presetToRename_->id, renameText_.toStdString());
        tellSaved(QStringLiteral("Renamed to '") + renameText_ + QStringLiteral("'"),
                  QStringLiteral("Failed to save the new name '") + renameText_ + QStringLiteral("'"));
    }
    // The sheet closes whether or not a rename happened.
    presetToRename_.reset();
    closeRenameSheet();
}

void PresetsView::closeRenameSheet() {
    showingRenameAlert_ = false;
    if (renameDialog_) {
        // Disconnected first so no later signal from the dialog reaches this view or changes
        // showingRenameAlert_.
        renameDialog_->disconnect(this);
        renameDialog_->hide();
        // Deferred, because this runs inside a slot of the dialog's own signal.
        renameDialog_->deleteLater();
    }
}

}  // namespace clicktrove
