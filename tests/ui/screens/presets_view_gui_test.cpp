/*
 * Checks the Presets screen in two layers. First, its static helpers: interval text and count
 * line. Then a fixture builds a PresetsView over the ViewModelTest view model and storage, and
 * records every non-empty toast, so each test can check the exact notices an action produced.
 * Actions go through the row buttons, the context-menu actions, the rename sheet and the import
 * and export buttons; results are read back from the ProfileManager, the view model and the shown
 * rows. A subclass loads 10,000 presets to check that only the rows in view have widgets, that a
 * change keeps the untouched row widgets, and that keyboard focus walks and scrolls through rows
 * beyond the first screen.
 */
#include "ui/screens/presets_view.hpp"

#include "engine/model_json.hpp"
#include "services/profile_manager.hpp"
#include "session/view_model_rig.hpp"
#include "support/file_access.hpp"
#include "ui/design/vaq_ghost_button.hpp"
#include "ui/design/vaq_primary_button.hpp"
#include "ui/screens/preset_row.hpp"
#include "ui/screens/rename_preset_dialog.hpp"
#include "ui/support/pinned_look.hpp"
#include "ui/widgets/themed_label.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace clicktrove::testing {
namespace {

// Only the five interval fields are set; every other field keeps the ClickConfig default, such as
// its click type. The microseconds default to 0.
ClickConfig intervalOf(std::int64_t h, std::int64_t m, std::int64_t s, std::int64_t ms, std::int64_t us = 0) {
    ClickConfig config;
    config.intervalHours = h;
    config.intervalMinutes = m;
    config.intervalSeconds = s;
    config.intervalMilliseconds = ms;
    config.intervalMicroseconds = us;
    return config;
}

// Both press and release are sent straight to the given widget, bypassing focus, so a handler that
// acts on either one sees the key. The "\r" text matches what a real Return key carries.
void pressReturn(QWidget* widget) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(widget, &release);
}

// Zero parts are left out, so (1, 0, 30, 250) gives "1h 30s 250ms". Negative parts are left out
// like zeros: (−1, 3, −2, 0) gives "3m". Microseconds never show, so 500 µs alone still reads
// "Instant", the same as all zeros. The count line stays plural for one profile.
TEST(PresetsViewText, IntervalTextListsTheNonZeroPartsOrSaysInstant) {
    struct Case {
        ClickConfig config;
        const char* text;
    };
    const std::vector<Case> cases = {
        {intervalOf(0, 0, 1, 0), "1s"},           {intervalOf(1, 0, 30, 250), "1h 30s 250ms"},
        {intervalOf(2, 0, 0, 5), "2h 5ms"},       {intervalOf(0, 0, 0, 0), "Instant"},
        {intervalOf(0, 0, 0, 0, 500), "Instant"}, {intervalOf(-1, 3, -2, 0), "3m"},
    };
    for (const auto& c : cases) EXPECT_EQ(PresetsView::intervalText(c.config), QString::fromLatin1(c.text));
    EXPECT_EQ(PresetsView::countLine(0), QStringLiteral("0 saved profiles"));
    EXPECT_EQ(PresetsView::countLine(1), QStringLiteral("1 saved profiles"));
}

class PresetsViewTest : public ViewModelTest {
protected:
    void SetUp() override {
        ViewModelTest::SetUp();
        // Only non-empty texts are kept. A toast that clears, for example when it expires, also
        // emits the signal, and would otherwise add an empty entry to the sequence the tests
        // compare.
        QObject::connect(vm.get(), &AutoClickerViewModel::toastMessageChanged, [this] {
            if (!vm->toastText().isEmpty()) toasts.push_back(vm->toastText().toStdString());
        });
        view = std::make_unique<PresetsView>(*vm, rig.storage);
        view->resize(640, 720);
    }

    ProfileManager& profiles() { return vm->profileManager(); }

    // The whole list is replaced through setPresets, not added to. Every preset gets a one-second
    // interval and the fake clock's current time, so rows differ only by name and favourite mark.
    void usePresets(std::vector<std::pair<std::string, bool>> namesAndFavorites) {
        std::vector<ClickPreset> list;
        for (const auto& [name, favorite] : namesAndFavorites) {
            list.emplace_back(name, intervalOf(0, 0, 1, 0), favorite, rig.clock.now());
        }
        profiles().setPresets(std::move(list));
    }

    // The names come in on-screen order, favourites section first. For the long list, that means
    // only the rows that currently have widgets.
    std::vector<std::string> shownNames() {
        std::vector<std::string> out;
        for (auto* row : view->rows()) out.push_back(row->preset().name);
        return out;
    }

    // The search takes the first row with that name. If none is found, it records a non-fatal
    // failure so the current test reports it.
    PresetRow* row(const std::string& name) {
        for (auto* r : view->rows()) {
            if (r->preset().name == name) return r;
        }
        ADD_FAILURE() << "no row " << name;
        return nullptr;
    }

    // The context-menu entry with this text.
    void choose(const std::string& rowName, const QString& entry) {
        // The first action whose text matches is triggered, and the search stops there; if none
        // matches, the failure is recorded instead.
        for (auto* action : row(rowName)->menuActions()) {
            if (action->text() == entry) return action->trigger();
        }
        ADD_FAILURE() << "no menu entry " << entry.toStdString();
    }

    std::unique_ptr<PresetsView> view;
    std::vector<std::string> toasts;
};

// The container is reached as the first row's parent. Its minimum width hint is what a
// vertical-only scroll area forces onto the window, so a 300-character name may add at most 200
// points to it.
TEST_F(PresetsViewTest, ALongNameDoesNotWidenTheScreen) {
    // The list scrolls only vertically, so its content's minimum width is what the window has to give it.
    const auto listWidth = [&] {
        QWidget* list = view->rows().front()->parentWidget();
        return list->minimumSizeHint().width();
    };
    usePresets({{"Short", false}});
    const int shortWidth = listWidth();
    usePresets({{"Short", false}, {std::string(300, 'W'), true}});
    EXPECT_LE(listWidth(), shortWidth + 200);
}

TEST_F(PresetsViewTest, ALongNameEndsInAnEllipsisWithTheWholeNameAsTooltip) {
    PinnedFont font;
    ASSERT_TRUE(PinnedFont::isAvailable()) << "the test dependencies install DejaVu Sans";
    const std::string longName(300, 'W');
    usePresets({{"Short", false}, {longName, true}});
    view->show();
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        SCOPED_TRACE(theme == AppTheme::dark ? "dark" : "light");
        PinnedTheme pinned(theme);
        // A theme change reaches the labels through chains of posted events; twelve rounds let
        // them settle before elision and palette are read.
        for (int level = 0; level < 12; ++level) QCoreApplication::sendPostedEvents();

        const ThemedLabel& cut = *row(longName)->nameLabel();
        EXPECT_TRUE(cut.isElided());
        EXPECT_TRUE(cut.shownText().endsWith(QStringLiteral("…")));
        // The shown text must fit within the label's contents rect as measured by the label's own
        // font, so the eliding never clips the last glyph.
        EXPECT_LE(cut.fontMetrics().horizontalAdvance(cut.shownText()), cut.contentsRect().width()) << "no glyph cut";
        EXPECT_TRUE(view->rect().contains(QRect(cut.mapTo(view.get(), QPoint(0, 0)), cut.size())));
        EXPECT_EQ(cut.toolTip(), QString::fromStdString(longName));

        const ThemedLabel& whole = *row("Short")->nameLabel();
        EXPECT_FALSE(whole.isElided());
        EXPECT_TRUE(whole.toolTip().isEmpty()) << "a name shown whole needs no tooltip";
    }
}

// The Favorites section comes first and All Profiles second, each in list order: with A, B★, C the
// screen shows B, A, C. Starring C adds it to the favourites after B, because C comes after B in
// the list. Once every preset is a favourite, only the Favorites title remains. The star click
// makes no toast, unlike the menu entry.
TEST_F(PresetsViewTest, SectionsFollowTheFavouritesInListOrder) {
    usePresets({{"A", false}, {"B", true}, {"C", false}});
    EXPECT_EQ(view->sectionTitles(), (QStringList{"Favorites", "All Profiles"}));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(view->countLabel()->text(), QStringLiteral("3 saved profiles"));

    // The star toggles silently; a new favourite takes its list position among the favourites.
    row("C")->favoriteButton()->click();
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"B", "C", "A"}));
    row("A")->favoriteButton()->click();
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(view->sectionTitles(), (QStringList{"Favorites"}));
    EXPECT_TRUE(toasts.empty());

    usePresets({{"X", false}});
    EXPECT_EQ(view->sectionTitles(), (QStringList{"All Profiles"}));
    // The detail line is the click type, a middle dot and the interval text; the default click
    // type reads "Left Click".
    EXPECT_EQ(row("X")->detailLabel()->text(), QStringLiteral("Left Click \u00B7 1s"));

    profiles().setPresets({});
    EXPECT_TRUE(view->isShowingEmptyState());
    EXPECT_TRUE(view->sectionTitles().isEmpty());
    EXPECT_EQ(view->countLabel()->text(), QStringLiteral("0 saved profiles"));
}

// The menu entry's text flips with the preset's state, from "Make Favorite" to "Remove Favorite".
// Each use shows a toast, unlike the star.
TEST_F(PresetsViewTest, MenuFavouriteEntryTogglesAndSaysSo) {
    usePresets({{"A", false}});
    choose("A", QStringLiteral("Make Favorite"));
    EXPECT_TRUE(profiles().presets()[0].isFavorite);
    choose("A", QStringLiteral("Remove Favorite"));
    EXPECT_FALSE(profiles().presets()[0].isFavorite);
    EXPECT_EQ(toasts, (std::vector<std::string>{"Added to Favorites", "Removed from Favorites"}));
}

// The button stays disabled for empty and whitespace-only text, tabs included. Return in the field
// adds nothing; only the button does. The added preset takes the trimmed name and the current
// config (250 ms), is not a favourite and does not become active, and the field is cleared.
TEST_F(PresetsViewTest, AddCurrentTakesTheTrimmedNameAndTheCurrentConfiguration) {
    usePresets({});
    vm->editConfig([](ClickConfig& c) { c.intervalMilliseconds = 250; });
    QLineEdit* field = view->newPresetField();
    for (const char* blank : {"", "   ", " \t "}) {
        field->setText(QString::fromLatin1(blank));
        EXPECT_FALSE(view->addCurrentButton()->isEnabled()) << '"' << blank << '"';
    }
    field->setText(QStringLiteral("  Fast  "));
    pressReturn(field);
    EXPECT_TRUE(profiles().presets().empty()) << "Return must not add";

    ASSERT_TRUE(view->addCurrentButton()->isEnabled());
    view->addCurrentButton()->click();
    ASSERT_EQ(profiles().presets().size(), 1u);
    EXPECT_EQ(profiles().presets()[0].name, "Fast");
    EXPECT_EQ(profiles().presets()[0].config, vm->config());
    EXPECT_FALSE(profiles().presets()[0].isFavorite);
    EXPECT_EQ(toasts, (std::vector<std::string>{"Preset 'Fast' created"}));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(vm->activePresetId().has_value());
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Fast"}));
}

TEST_F(PresetsViewTest, LoadMakesTheRowActiveAndDeletingItLeavesNoActiveRow) {
    usePresets({{"A", false}, {"B", false}});
    // B is given a distinct two-minute interval before loading, so loading is seen copying that
    // config into the view model.
    auto config = intervalOf(0, 2, 0, 0);
    auto list = profiles().presets();
    list[1].config = config;
    profiles().setPresets(list);

    row("B")->loadButton()->click();
    ASSERT_TRUE(vm->activePresetId().has_value());
    EXPECT_EQ(*vm->activePresetId(), list[1].id);
    EXPECT_EQ(vm->config(), config);
    EXPECT_TRUE(row("B")->isActive());
    EXPECT_FALSE(row("A")->isActive());
    // The "activeBadge" child exists only on the active row, so finding it by object name tells
    // which row shows the badge.
    EXPECT_NE(row("B")->findChild<QLabel*>(QStringLiteral("activeBadge")), nullptr);
    EXPECT_EQ(row("A")->findChild<QLabel*>(QStringLiteral("activeBadge")), nullptr);

    // After deleting the active preset, the view model still holds its id, but no shown row
    // matches it, so no row is marked active.
    choose("B", QStringLiteral("Delete"));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(*vm->activePresetId(), list[1].id);
    EXPECT_FALSE(row("A")->isActive());
    EXPECT_EQ(toasts.back(), "Deleted 'B'");
}

// The copy is appended at the end of the list, named "<name> Copy" and never a favourite, even
// when the original is one. It therefore shows last, under All Profiles, after Other.
TEST_F(PresetsViewTest, DuplicateAppendsAPlainCopyAndNamesTheOriginal) {
    usePresets({{"Fav", true}, {"Other", false}});
    choose("Fav", QStringLiteral("Duplicate"));
    ASSERT_EQ(profiles().presets().size(), 3u);
    EXPECT_EQ(profiles().presets()[2].name, "Fav Copy");
    EXPECT_FALSE(profiles().presets()[2].isFavorite);
    EXPECT_EQ(toasts, (std::vector<std::string>{"Duplicated 'Fav'"}));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Fav", "Other", "Fav Copy"}));
}

TEST_F(PresetsViewTest, RenameStoresTheTextAsTypedAndIgnoresBlankNames) {
    // Return in the field presses Save, the sheet's default button.
    enum class Close { save, returnKey, cancel };
    struct Case {
        QString typed;
        Close close;
        std::string storedName;
        std::vector<std::string> toasts;
    };
    // Each case starts from a fresh "Old" preset. The typed text is stored untrimmed. Saving the
    // unchanged name still toasts. An empty or whitespace-only name is ignored silently, whether
    // closed by Save or by Return. Cancel discards the typed text.
    const std::vector<Case> cases = {
        {QStringLiteral("  Spaced \t"), Close::save, "  Spaced \t", {"Renamed to '  Spaced \t'"}},
        {QStringLiteral("New"), Close::returnKey, "New", {"Renamed to 'New'"}},
        {QStringLiteral("Old"), Close::save, "Old", {"Renamed to 'Old'"}},
        {QString(), Close::save, "Old", {}},
        {QStringLiteral(" \t  "), Close::returnKey, "Old", {}},
        {QStringLiteral("Discarded"), Close::cancel, "Old", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        usePresets({{"Old", false}});
        toasts.clear();
        choose("Old", QStringLiteral("Rename"));
        RenamePresetDialog* sheet = view->renameDialog();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Old"));
        sheet->nameField()->setText(c.typed);
        // Typing neither closes the sheet nor renames the preset; both happen only when the sheet
        // is closed.
        ASSERT_EQ(view->renameDialog(), sheet);
        EXPECT_EQ(profiles().presets()[0].name, "Old");

        switch (c.close) {
            case Close::save:
                sheet->saveButton()->click();
                break;
            case Close::returnKey:
                pressReturn(sheet->nameField());
                break;
            case Close::cancel:
                sheet->cancelButton()->click();
                break;
        }
        // Every way of closing, including a save that is ignored, leaves the view with no rename
        // sheet.
        EXPECT_EQ(view->renameDialog(), nullptr);
        EXPECT_EQ(profiles().presets()[0].name, c.storedName);
        EXPECT_EQ(toasts, c.toasts);
    }
}

TEST_F(PresetsViewTest, EscapeDismissesTheRenameSheetWithoutRenaming) {
    usePresets({{"Old", false}});
    choose("Old", QStringLiteral("Rename"));
    RenamePresetDialog* sheet = view->renameDialog();
    ASSERT_NE(sheet, nullptr);
    sheet->nameField()->setText(QStringLiteral("New"));
    // The Escape press goes to the name field, not to the sheet, so the key must reach the sheet's
    // dismissal from inside the field.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(sheet->nameField(), &escape);
    EXPECT_EQ(view->renameDialog(), nullptr);
    EXPECT_EQ(profiles().presets()[0].name, "Old");
    EXPECT_TRUE(toasts.empty());

    // The next rename starts from the preset's name again.
    choose("Old", QStringLiteral("Rename"));
    ASSERT_NE(view->renameDialog(), nullptr);
    EXPECT_EQ(view->renameDialog()->nameField()->text(), QStringLiteral("Old"));
}

TEST_F(PresetsViewTest, ImportReplacesTheCurrentConfigurationOnlyAndExportWritesIt) {
    usePresets({{"Keep", false}});
    const auto presetsBefore = profiles().presets();
    ClickConfig imported = intervalOf(0, 0, 0, 40);
    imported.clickType = ClickType::right;
    // As the file holds it (dates to the file's precision).
    imported = *fromJsonText<ClickConfig>(*toPrettyJsonText(imported));
    const auto file = rig.home.root() / "in.json";
    writeFile(file, *toPrettyJsonText(imported));

    // A cancelled chooser leaves the config untouched and shows no toast.
    rig.chooser.cancel();
    view->importButton()->click();
    rig.drain();
    EXPECT_NE(vm->config(), imported);

    rig.chooser.answer(file);
    view->importButton()->click();
    EXPECT_NE(vm->config(), imported) << "the dialog opens on a later turn";
    rig.drain();
    EXPECT_EQ(vm->config(), imported);
    EXPECT_EQ(profiles().presets(), presetsBefore);
    EXPECT_EQ(view->countLabel()->text(), QStringLiteral("1 saved profiles"));
    EXPECT_FALSE(vm->activePresetId().has_value());

    // Export writes the current config, just imported; it parses back equal to it, and neither
    // import nor export adds a toast.
    const auto out = rig.home.root() / "out.json";
    rig.chooser.answer(out);
    view->exportButton()->click();
    rig.drain();
    const auto written = fromJsonText<ClickConfig>(readFile(out));
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, imported);
    EXPECT_TRUE(toasts.empty());
}

// A change the presets file did not take is gone at the next start: the notice must say so, not claim success.
TEST_F(PresetsViewTest, AChangeThePresetsFileDidNotTakeIsToldAsAFailure) {
    const struct {
        const char* name;
        std::function<void()> act;
        std::string notice;
    } cases[] = {
        {"add current",
         [&] {
             view->newPresetField()->setText(QStringLiteral("NotSaved"));
             view->addCurrentButton()->click();
         },
         "Failed to save preset 'NotSaved'"},
        {"star", [&] { row("A")->favoriteButton()->click(); }, "Failed to save the favorite mark of 'A'"},
        {"menu favourite", [&] { choose("A", QStringLiteral("Make Favorite")); },
         "Failed to save the favorite mark of 'A'"},
        {"duplicate", [&] { choose("A", QStringLiteral("Duplicate")); }, "Failed to save preset 'A Copy'"},
        {"delete", [&] { choose("A", QStringLiteral("Delete")); },
         "Failed to save the deletion of 'A': it comes back at the next start"},
        {"rename",
         [&] {
             choose("A", QStringLiteral("Rename"));
             view->renameDialog()->nameField()->setText(QStringLiteral("B"));
             view->renameDialog()->saveButton()->click();
         },
         "Failed to save the new name 'B'"},
    };
    // For each case, the folder loses its owner write bit and the action runs inside its own block
    // under ScopedUnprivilegedFileAccess, so the presets file cannot be written. The bit is given
    // back before the checks so the next case can reset the file. Each action must give exactly
    // its own failure notice and leave the file's bytes as they were.
    const auto folder = rig.presetsFile().parent_path();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        usePresets({{"A", false}});
        rig.advance(7s);  // the last notice goes
        toasts.clear();
        const std::string stored = readFile(rig.presetsFile());
        openToOthers(rig.presetsFile(), rig.home.root(), 04);
        openToOthers(folder, rig.home.root(), 05);
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
        {
            const ScopedUnprivilegedFileAccess unprivileged;
            c.act();
        }
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(toasts, std::vector<std::string>{c.notice});
        EXPECT_TRUE(vm->toastIsFailure());
        EXPECT_EQ(readFile(rig.presetsFile()), stored) << "the file keeps the old presets";
    }

    // Once the file can be written again, the same change is told as done.
    usePresets({{"A", false}});
    toasts.clear();
    choose("A", QStringLiteral("Duplicate"));
    EXPECT_EQ(toasts, std::vector<std::string>{"Duplicated 'A'"});
    EXPECT_FALSE(vm->toastIsFailure());
}

TEST_F(PresetsViewTest, AnImportOrExportThatFailsIsToldAsAFailure) {
    const ClickConfig before = vm->config();
    const auto fifo = rig.home.root() / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    rig.chooser.answer(fifo);
    view->importButton()->click();
    rig.drain();
    EXPECT_EQ(vm->config(), before);
    EXPECT_EQ(vm->toastText(), QStringLiteral("Could not import 'fifo.json': not a regular file"))
        << "and without waiting for a writer";
    EXPECT_TRUE(vm->toastIsFailure());

    rig.chooser.answer(rig.home.root() / "missing" / "out.json");
    view->exportButton()->click();
    rig.drain();
    EXPECT_EQ(vm->toastText(),
              QStringLiteral("Could not export to 'out.json': ") + QString::fromUtf8(std::strerror(ENOENT)));
    EXPECT_TRUE(vm->toastIsFailure());
}

// However many presets there are, the screen makes widgets for the rows in view only: a list the user can fill
// must not freeze the window as it grows.
class LongPresetListTest : public PresetsViewTest {
protected:
    // Ten thousand presets are far more than a 720-point view can show, so any per-preset widget
    // would show in the counts.
    static constexpr int kPresets = 10000;

    void SetUp() override {
        PresetsViewTest::SetUp();
        // As the file keeps them (dates to the whole second, the configuration as read back): a preset read back
        // after a change equals the one shown.
        const Date created = std::chrono::floor<std::chrono::seconds>(rig.clock.now());
        const ClickConfig config = *fromJsonText<ClickConfig>(*toPrettyJsonText(intervalOf(0, 0, 1, 0)));
        std::vector<ClickPreset> list;
        // The names P0 to P9999 follow list order, and none is a favourite, so the screen starts
        // with only the All Profiles section.
        for (int i = 0; i < kPresets; ++i) list.emplace_back(name(i), config, false, created);
        profiles().setPresets(std::move(list));
        view->show();
        settle();
    }

    // Rows are made and dropped through posted events and deleteLater. Four rounds of both let
    // that work finish before rows or children are counted.
    static void settle() {
        for (int level = 0; level < 4; ++level) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    static std::string name(int number) {
        std::string out = "P";
        out += std::to_string(number);
        return out;
    }

    QAbstractScrollArea* scroller() { return view->findChild<QAbstractScrollArea*>(); }

    // The shown rows' preset numbers, which must run on without a gap.
    std::vector<int> shownNumbers() {
        std::vector<int> out;
        for (const auto& name : shownNames()) out.push_back(std::stoi(name.substr(1)));
        for (std::size_t i = 1; i < out.size(); ++i) EXPECT_EQ(out[i], out[i - 1] + 1) << "rows run in list order";
        return out;
    }

    // The row holding the focus, or nullptr.
    PresetRow* focusedRow() {
        // The search walks up the parents from the focus widget, so focus on a row's star or Load
        // button still finds the row.
        for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
            if (auto* row = qobject_cast<PresetRow*>(w)) return row;
        }
        return nullptr;
    }

    // Whether the row lies wholly inside the list's viewport.
    bool inView(const QWidget* row) {
        // The row's rectangle is mapped into viewport coordinates; a row that is only partly
        // visible counts as out of view.
        QWidget* viewport = scroller()->viewport();
        return viewport->rect().contains(QRect(row->mapTo(viewport, QPoint(0, 0)), row->size()));
    }
};

TEST_F(LongPresetListTest, OnlyTheRowsInViewHaveWidgetsWhereverTheListIsScrolled) {
    const int rowsAtTop = static_cast<int>(view->rows().size());
    EXPECT_GE(rowsAtTop, 5) << "the view is 720 high";
    EXPECT_LE(rowsAtTop, 20);
    EXPECT_EQ(shownNumbers().front(), 0);
    EXPECT_EQ(view->sectionTitles(), QStringList{"All Profiles"});
    // The list's viewport gives its rows no colour role of its own: the detail line keeps the screen's secondary
    // text colour rather than the Text colour of an input field's base.
    for (auto* r : view->rows()) {
        EXPECT_EQ(r->detailLabel()->foregroundRole(), QPalette::WindowText);
        EXPECT_NE(r->detailLabel()->palette().color(QPalette::WindowText),
                  r->nameLabel()->palette().color(QPalette::WindowText));
    }

    QScrollBar* bar = scroller()->verticalScrollBar();
    // At the middle and at the bottom, neither the rows list nor the PresetRow children may exceed
    // the top's count by more than two, so rows scrolled away are deleted and not just hidden.
    for (const int value : {bar->maximum() / 2, bar->maximum()}) {
        bar->setValue(value);
        settle();
        EXPECT_LE(static_cast<int>(view->rows().size()), rowsAtTop + 2);
        EXPECT_LE(static_cast<int>(view->findChildren<PresetRow*>().size()), rowsAtTop + 2)
            << "rows scrolled away are let go";
    }
    EXPECT_EQ(shownNumbers().back(), kPresets - 1);
    EXPECT_TRUE(inView(row(name(kPresets - 1))));

    // A favourite far down moves to the top section; the list stays where it was scrolled.
    row("P9995")->favoriteButton()->click();
    settle();
    const auto atBottom = shownNames();
    EXPECT_EQ(atBottom.back(), name(kPresets - 1));
    EXPECT_EQ(atBottom.end()[-5], "P9994");
    bar->setValue(0);
    settle();
    EXPECT_EQ(view->sectionTitles(), (QStringList{"Favorites", "All Profiles"}));
    EXPECT_EQ(shownNames().front(), "P9995");
}

TEST_F(LongPresetListTest, AChangeRemakesOnlyTheRowsItTouches) {
    // QPointer turns null when its widget is deleted, which shows which row widgets were destroyed
    // and which were kept.
    std::vector<QPointer<PresetRow>> before;
    for (auto* r : view->rows()) before.emplace_back(r);
    ASSERT_GE(before.size(), 5u);

    choose("P2", QStringLiteral("Delete"));
    settle();
    // After deleting P2, the widgets for P0 and P1 stay the same objects, P2's widget is gone, and
    // P3's widget moves up into the third slot unchanged.
    EXPECT_EQ(before[2], nullptr) << "the deleted row's widget goes";
    const auto after = view->rows();
    ASSERT_GE(after.size(), 4u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2], before[3]) << "the next row moves up as it is";
    EXPECT_EQ(after[2]->preset().name, "P3");

    // Loading one changes two rows: the one now active and none else (no row was active before).
    after[1]->loadButton()->click();
    settle();
    EXPECT_EQ(view->rows()[0], before[0]);
    // Loading P1 gives row 1 a new widget that shows it active, while P0's and P3's widgets stay
    // the same objects.
    EXPECT_NE(view->rows()[1], before[1]);
    EXPECT_TRUE(view->rows()[1]->isActive());
    EXPECT_EQ(view->rows()[2], before[3]);
}

TEST_F(LongPresetListTest, TabAndBacktabWalkThePresetsBeyondTheViewAndScrollThemIn) {
    // The view must be the active window, or setFocus and Tab would not move the application's
    // focus widget.
    QApplication::setActiveWindow(view.get());
    row("P0")->favoriteButton()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focusedRow(), row("P0"));
    const auto press = [](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
        settle();
    };
    // Every row's controls, the star then Load, one row after the other down to well past the first screen.
    int number = 0;
    // From P0's star, even steps land on the Load button of the same row and odd steps on the star
    // of the next row. Sixty Tabs therefore reach row 30, and every row reached must be fully
    // scrolled into view.
    for (int step = 0; step < 60; ++step) {
        press(Qt::Key_Tab);
        PresetRow* now = focusedRow();
        ASSERT_NE(now, nullptr) << "step " << step;
        const int reached = std::stoi(now->preset().name.substr(1));
        ASSERT_EQ(reached, step % 2 == 0 ? number : number + 1) << "step " << step;
        number = reached;
        EXPECT_TRUE(inView(now)) << "step " << step;
        EXPECT_EQ(QApplication::focusWidget(), step % 2 == 0 ? static_cast<QWidget*>(now->loadButton())
                                                             : static_cast<QWidget*>(now->favoriteButton()));
    }
    EXPECT_EQ(number, 30);
    // Sixty Backtabs undo the walk exactly, ending on P0's star, with each row along the way
    // scrolled into view.
    for (int step = 0; step < 60; ++step) {
        press(Qt::Key_Backtab);
        ASSERT_NE(focusedRow(), nullptr) << "step " << step;
        EXPECT_TRUE(inView(focusedRow())) << "step " << step;
    }
    EXPECT_EQ(focusedRow(), row("P0"));
    EXPECT_EQ(QApplication::focusWidget(), row("P0")->favoriteButton());
}

TEST_F(LongPresetListTest, AStarPressedFromTheKeyboardKeepsTheFocusOnThatPresetsStar) {
    QApplication::setActiveWindow(view.get());
    // The same preset is pressed twice: first it is starred and moves to the Favorites section,
    // then it is unstarred and moves back. Both times, focus must follow to that preset's star, in
    // view.
    for (const char* name : {"P3", "P3"}) {
        SCOPED_TRACE(row(name)->preset().isFavorite ? "unstarring" : "starring");
        row(name)->favoriteButton()->setFocus(Qt::TabFocusReason);
        // Space is sent as a press and a release to the focused star, because a button clicks on
        // the release.
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent space(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QApplication::sendEvent(QApplication::focusWidget(), &space);
        }
        settle();
        ASSERT_NE(focusedRow(), nullptr);
        EXPECT_EQ(focusedRow()->preset().name, name);
        EXPECT_EQ(QApplication::focusWidget(), focusedRow()->favoriteButton());
        EXPECT_TRUE(inView(focusedRow()));
    }
    EXPECT_FALSE(row("P3")->preset().isFavorite) << "starred, then unstarred";
}

}  // namespace
}  // namespace clicktrove::testing
