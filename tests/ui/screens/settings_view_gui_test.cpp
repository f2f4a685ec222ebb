/*
 * Checks the Settings screen against the view-model rig: each switch writes its setting once and
 * follows changes made elsewhere, the sound picker and volume slider store and preview, theme
 * chips and accent swatches store even a repeated choice, and the permission row reacts to the
 * answer. The SettingsViewTest fixture builds a SettingsView over the view model's own
 * SettingsManager and PermissionManager, then empties the rig's sound and analytics records so
 * each test counts only what it does itself. Its helpers find controls by accessible name, by type
 * or by object name, and every check reads the view and the stores directly, without showing the
 * window.
 */
#include "ui/screens/settings_view.hpp"

#include "platform/xdg_login_item.hpp"
#include "services/permission_manager.hpp"
#include "services/settings_manager.hpp"
#include "session/view_model_rig.hpp"
#include "ui/design/vaq_primary_button.hpp"
#include "ui/screens/accent_swatch.hpp"
#include "ui/screens/theme_chip.hpp"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <functional>
#include <memory>

namespace clicktrove::testing {
namespace {

class SettingsViewTest : public ViewModelTest {
protected:
    void SetUp() override {
        ViewModelTest::SetUp();
        view = std::make_unique<SettingsView>(settings(), vm->permissionManager(), rig.audio);
        view->resize(560, 1100);
        // Cleared after the view is built, so playbacks and analytics events from setup are not
        // counted by the tests.
        rig.sounds->clear();
        rig.analyticsClient->clear();
    }

    SettingsManager& settings() { return vm->settingsManager(); }

    // On a miss it records a non-fatal failure and returns nullptr, so a caller that dereferences
    // the result without checking will crash instead of failing cleanly.
    QCheckBox* toggle(const QString& title) {
        for (auto* box : view->findChildren<QCheckBox*>()) {
            if (box->accessibleName() == title) return box;
        }
        ADD_FAILURE() << "no switch " << title.toStdString();
        return nullptr;
    }
    // findChild returns the first match, so these two helpers assume the view holds a single combo
    // box and a single slider.
    QComboBox* soundPicker() { return view->findChild<QComboBox*>(); }
    QSlider* volumeSlider() { return view->findChild<QSlider*>(); }
    QWidget* named(const char* name) { return view->findChild<QWidget*>(QString::fromLatin1(name)); }
    // The label is looked up and read without a null check, so the view must hold a QLabel named
    // "volumePercentage".
    QString percentage() { return view->findChild<QLabel*>(QStringLiteral("volumePercentage"))->text(); }

    // Playbacks of named sounds (not beeps), in order.
    std::vector<std::pair<std::string, double>> previews() {
        std::vector<std::pair<std::string, double>> out;
        // Only soundId and volume are kept, so checks compare names and levels, not other playback
        // fields.
        for (const auto& p : rig.sounds->playbacks()) out.emplace_back(p.soundId, p.volume);
        return out;
    }

    std::unique_ptr<SettingsView> view;
};

// With a file where the autostart folder goes, Launch at Login cannot be on: the switch goes back off, the
// stored setting with it, and the notice says why, also at a start whose stored setting asks for it.
TEST(SettingsViewLaunchAtLogin, ARefusedLaunchAtLoginShowsOffAndSaysWhy) {
    ViewModelRig rig;
    // A plain file sits where the autostart folder must be created, so the real XdgLoginItem used
    // below cannot write its entry.
    writeFile(rig.home.configHome() / "autostart", "not a folder");
    auto services = rig.services();
    services.loginItem = std::make_shared<platform::XdgLoginItem>("/usr/bin/clicktrove");
    const std::string expected =
        "Launch at Login could not be turned on: cannot create " + (rig.home.configHome() / "autostart").string();
    {
        // This first view model lives only inside the block, so its stored settings are read back
        // after it is destroyed.
        AutoClickerViewModel vm(services);
        ASSERT_TRUE(rig.waitForPermission(vm, true));
        SettingsView view(vm.settingsManager(), vm.permissionManager(), rig.audio);
        QCheckBox* box = nullptr;
        for (auto* b : view.findChildren<QCheckBox*>()) {
            if (b->accessibleName() == QStringLiteral("Launch at Login")) box = b;
        }
        ASSERT_NE(box, nullptr);
        // The click asks to turn the setting on; the refusal must turn the box and the stored
        // setting back off.
        box->click();
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(vm.settingsManager().launchAtLogin());
        EXPECT_TRUE(vm.toastText().startsWith(QString::fromStdString(expected))) << vm.toastText().toStdString();
        EXPECT_TRUE(vm.toastIsFailure());
        EXPECT_EQ(rig.log->lines().size(), 1u) << "the system log has it too";
    }
    // The persisted record is a JSON string under SettingsManager::userDefaultsKey; it is read to
    // confirm false was stored, then rewritten to true as if an earlier run had saved it on.
    auto record = nlohmann::json::parse(rig.defaults.value(SettingsManager::userDefaultsKey)->get<std::string>());
    EXPECT_EQ(record["launchAtLogin"], false);
    record["launchAtLogin"] = true;
    rig.defaults.setValue(SettingsManager::userDefaultsKey, record.dump());

    // A second view model starting from the stored true meets the same refusal, turns the setting
    // off and shows the notice.
    AutoClickerViewModel vm(services);
    ASSERT_TRUE(rig.waitForPermission(vm, true));
    EXPECT_FALSE(vm.settingsManager().launchAtLogin());
    EXPECT_TRUE(vm.toastText().startsWith(QString::fromStdString(expected))) << "told once the window is there";
    EXPECT_TRUE(vm.toastIsFailure());
}

// Without a tray icon on show the taskbar entry cannot go away, and the line under its switch says so; the tray
// is asked again when the switch changes and when the screen is shown.
TEST_F(SettingsViewTest, TheTaskbarSwitchSaysWhenNoTrayIconLetsTheEntryGo) {
    const QString withTray = QStringLiteral("Hide to run exclusively from the tray.");
    const QString withoutTray =
        QStringLiteral("No tray icon on this desktop: the taskbar entry stays, and closing the window quits.");
    // With no tray callback set yet, the note assumes a tray exists.
    EXPECT_EQ(view->taskbarEntryNote(), withTray) << "nothing known of a tray";
    bool trayShown = false;
    // The lambda captures trayShown by reference, so later changes to it are seen each time the
    // view asks again.
    view->setTrayIconShown([&] { return trayShown; });
    EXPECT_EQ(view->taskbarEntryNote(), withoutTray);
    trayShown = true;
    // Clicking the switch makes the view ask again, now hearing that a tray is shown.
    toggle(QStringLiteral("Show Taskbar Entry"))->click();
    EXPECT_EQ(view->taskbarEntryNote(), withTray);
    trayShown = false;
    // Showing the screen also asks again, picking up trayShown going back to false.
    view->show();
    EXPECT_EQ(view->taskbarEntryNote(), withoutTray);
}

TEST_F(SettingsViewTest, EachSwitchWritesItsSettingOnceAndFollowsOutsideChanges) {
    // Member-function pointers to the getter and setter are wrapped in std::function so one loop
    // can drive all five switches.
    struct Case {
        const char* title;
        std::function<bool(const SettingsManager&)> get;
        std::function<void(SettingsManager&, bool)> set;
    };
    const std::vector<Case> cases = {
        {"Launch at Login", &SettingsManager::launchAtLogin, &SettingsManager::setLaunchAtLogin},
        {"Start Minimized", &SettingsManager::startMinimized, &SettingsManager::setStartMinimized},
        {"Remember Last Configuration", &SettingsManager::rememberLastConfig, &SettingsManager::setRememberLastConfig},
        {"Show Taskbar Entry", &SettingsManager::showDockIcon, &SettingsManager::setShowDockIcon},
        {"Enable Click Sound", &SettingsManager::playSound, &SettingsManager::setPlaySound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        QCheckBox* box = toggle(QString::fromLatin1(c.title));
        ASSERT_NE(box, nullptr);
        const bool before = c.get(settings());
        EXPECT_EQ(box->isChecked(), before);

        // The rig counts stored writes; a single click must add exactly one.
        const int writes = rig.settingsWrites();
        box->click();
        EXPECT_EQ(c.get(settings()), !before);
        EXPECT_EQ(rig.settingsWrites(), writes + 1);

        // A change made elsewhere moves the switch and writes nothing more than its own store.
        c.set(settings(), before);
        // The box follows the setter's change, and the count rises only by the setter's own write,
        // so updating the box from the store does not write back.
        EXPECT_EQ(box->isChecked(), before);
        EXPECT_EQ(rig.settingsWrites(), writes + 2);
    }
}

TEST_F(SettingsViewTest, SwitchSideEffectsReachTheLoginItemAndTheTaskbarPolicy) {
    // Both fakes are emptied so only the clicks below are counted.
    rig.loginItem.clearCalls();
    rig.activationPolicy.clear();
    toggle(QStringLiteral("Launch at Login"))->click();
    ASSERT_FALSE(rig.loginItem.calls().empty());
    toggle(QStringLiteral("Show Taskbar Entry"))->click();
    // Each click on the taskbar switch applies the policy once: accessory after the first click
    // and regular after the second.
    ASSERT_EQ(rig.activationPolicy.applied().size(), 1u);
    EXPECT_EQ(rig.activationPolicy.current(), platform::ActivationPolicy::Policy::accessory);
    toggle(QStringLiteral("Show Taskbar Entry"))->click();
    EXPECT_EQ(rig.activationPolicy.current(), platform::ActivationPolicy::Policy::regular);
}

TEST_F(SettingsViewTest, SoundRowsAppearOnlyWhileTheClickSoundIsOn) {
    // Set directly on the store, not through the switch, so the rows must follow the setting
    // itself.
    settings().setPlaySound(false);
    // isVisibleTo is measured against the view, so it works even though this fixture never shows
    // the window.
    EXPECT_FALSE(named("soundRow")->isVisibleTo(view.get()));
    EXPECT_FALSE(named("volumeRow")->isVisibleTo(view.get()));
    toggle(QStringLiteral("Enable Click Sound"))->click();
    EXPECT_TRUE(named("soundRow")->isVisibleTo(view.get()));
    EXPECT_TRUE(named("volumeRow")->isVisibleTo(view.get()));
}

TEST_F(SettingsViewTest, PickingASoundStoresItOnceAndPreviewsOnlyARealChange) {
    settings().setPlaySound(true);
    settings().setSoundVolume(0.3);
    settings().setSoundName("Tink");
    rig.sounds->clear();
    QComboBox* picker = soundPicker();
    // Fifteen entries with "None" first, and the picker opens on the stored name.
    ASSERT_EQ(picker->count(), 15);
    EXPECT_EQ(picker->itemText(0), QStringLiteral("None"));
    EXPECT_EQ(picker->currentText(), QStringLiteral("Tink"));

    const int writes = rig.settingsWrites();
    // Picking a new name stores it once and plays one preview at the stored volume of 0.3.
    picker->setCurrentIndex(picker->findText(QStringLiteral("Glass")));
    EXPECT_EQ(settings().soundName(), "Glass");
    EXPECT_EQ(rig.settingsWrites(), writes + 1);
    ASSERT_EQ(rig.sounds->playbacks().size(), 1u);
    EXPECT_DOUBLE_EQ(rig.sounds->playbacks()[0].volume, 0.3);

    // The same name again is no change: nothing stored, nothing played.
    picker->setCurrentIndex(picker->findText(QStringLiteral("Glass")));
    EXPECT_EQ(rig.settingsWrites(), writes + 1);
    EXPECT_EQ(rig.sounds->playbacks().size(), 1u);

    // Index 0 is "None": it is stored, but neither a playback nor a beep follows.
    picker->setCurrentIndex(0);
    EXPECT_EQ(settings().soundName(), "None");
    EXPECT_EQ(rig.sounds->playbacks().size(), 1u);
    EXPECT_EQ(rig.sounds->beepCount(), 0);

    // A name set elsewhere is shown.
    settings().setSoundName("Pop");
    // A name set on the store moves the picker to it.
    EXPECT_EQ(picker->currentText(), QStringLiteral("Pop"));
}

TEST_F(SettingsViewTest, DraggingTheVolumeSavesEveryValueAndPreviewsOnceAtTheEnd) {
    settings().setPlaySound(true);
    settings().setSoundName("Ping");
    rig.sounds->clear();
    QSlider* slider = volumeSlider();
    const int writes = rig.settingsWrites();
    // With the slider held down, each position counts as a value change: all three are written,
    // yet no preview plays until release.
    slider->setSliderDown(true);
    slider->setSliderPosition(200);
    slider->setSliderPosition(500);
    slider->setSliderPosition(800);
    EXPECT_EQ(rig.settingsWrites(), writes + 3);
    EXPECT_TRUE(rig.sounds->playbacks().empty());
    // The slider runs in thousandths of full volume: 800 reads as 0.8 and shows 80%.
    EXPECT_EQ(percentage(), QStringLiteral("80%"));
    // Releasing plays one preview at the final volume of 0.8.
    slider->setSliderDown(false);
    ASSERT_EQ(rig.sounds->playbacks().size(), 1u);
    EXPECT_DOUBLE_EQ(rig.sounds->playbacks()[0].volume, 0.8);
    EXPECT_DOUBLE_EQ(settings().soundVolume(), 0.8);

    // A volume set elsewhere moves the slider and the percentage.
    settings().setSoundVolume(0.25);
    // 0.25 on the store puts the slider at 250.
    EXPECT_EQ(slider->value(), 250);
    EXPECT_EQ(percentage(), QStringLiteral("25%"));
}

TEST(SettingsViewText, PercentageIsTheVolumeTruncatedToWholePercent) {
    // Truncation keeps 0.999 at 99%, not 100%, and 0.0049 at 0%; 0.29 and 0.57 times 100 land just
    // below 29 and 57 in double arithmetic, so those two cases expect the whole percent and not a
    // cut of that raw product.
    const std::vector<std::pair<double, const char*>> cases = {
        {0.0, "0%"}, {0.5, "50%"}, {0.999, "99%"}, {1.0, "100%"}, {0.29, "29%"}, {0.57, "57%"}, {0.0049, "0%"},
    };
    for (const auto& [volume, text] : cases) {
        EXPECT_EQ(SettingsView::percentageText(volume), QString::fromLatin1(text)) << volume;
    }
}

TEST_F(SettingsViewTest, ThemeChipsAndSwatchesStoreEvenTheSelectedChoiceAgain) {
    auto chips = view->findChildren<ThemeChip*>();
    auto swatches = view->findChildren<AccentSwatch*>();
    // Three theme chips and ten accent swatches.
    ASSERT_EQ(chips.size(), 3);
    ASSERT_EQ(swatches.size(), 10);

    ThemeChip* dark = nullptr;
    for (auto* c : chips) {
        if (c->theme() == AppTheme::dark) dark = c;
    }
    // Clicking the chip that is already selected still stores it and sends a second ThemeChanged
    // event, while only one chip stays selected.
    dark->click();
    dark->click();
    EXPECT_EQ(settings().theme(), AppTheme::dark);
    EXPECT_EQ(rig.analyticsClient->sentNamed("ThemeChanged").size(), 2u);
    EXPECT_EQ(std::count_if(chips.begin(), chips.end(), [](auto* c) { return c->isSelected(); }), 1);
    EXPECT_TRUE(dark->isSelected());

    AccentSwatch* mint = nullptr;
    for (auto* s : swatches) {
        if (s->color() == AccentThemeColor::mint) mint = s;
    }
    mint->click();
    mint->click();
    EXPECT_EQ(settings().accentColor(), AccentThemeColor::mint);
    const auto sent = rig.analyticsClient->sentNamed("AccentColorChanged");
    ASSERT_EQ(sent.size(), 2u);
    // The second event carries the accent's display name, "Mint".
    EXPECT_EQ(sent[1].parameters.at("color"), "Mint");
    EXPECT_EQ(std::count_if(swatches.begin(), swatches.end(), [](auto* s) { return s->isSelected(); }), 1);

    // Changes made elsewhere move the selection.
    settings().setTheme(AppTheme::light);
    // Both set on the store; the loops then check that exactly the light chip and the red swatch
    // are selected.
    settings().setAccentColor(AccentThemeColor::red);
    for (auto* c : chips) EXPECT_EQ(c->isSelected(), c->theme() == AppTheme::light);
    for (auto* s : swatches) EXPECT_EQ(s->isSelected(), s->color() == AccentThemeColor::red);
}

TEST_F(SettingsViewTest, PermissionRowOffersGrantAccessOnlyWhileInputIsNotAllowed) {
    auto* grant = view->findChild<VaqPrimaryButton*>(QStringLiteral("grantAccess"));
    auto* status = view->findChild<QLabel*>(QStringLiteral("permissionStatus"));
    // The rig grants permission by default, so the grant button starts hidden.
    ASSERT_TRUE(vm->permissionManager().hasAccessibilityPermission());
    EXPECT_FALSE(grant->isVisibleTo(view.get()));
    EXPECT_EQ(status->text(), QStringLiteral("Granted — Clicktrove can simulate inputs system-wide."));

    // The answer is changed and then checked again; the new state arrives asynchronously, hence
    // the wait.
    rig.permission->setAnswer(false);
    vm->permissionManager().checkPermission();
    ASSERT_TRUE(rig.waitForPermission(*vm, false));
    EXPECT_TRUE(grant->isVisibleTo(view.get()));
    EXPECT_EQ(status->text(), QStringLiteral("Required to simulate clicks and keyboard events."));

    const auto opened = rig.urlOpener.opened().size();
    // The button opens one URL but does not grant anything itself; permission stays off.
    grant->click();
    EXPECT_EQ(rig.urlOpener.opened().size(), opened + 1);
    EXPECT_FALSE(vm->permissionManager().hasAccessibilityPermission());
}

}  // namespace
}  // namespace clicktrove::testing
