// With a home the program cannot write into, the history's notice names the step that failed and why: the
// folder it could not make, denied, where the write into that missing folder alone would say "No such file or
// directory".
#include "session/view_model_rig.hpp"

#include "services/history_manager.hpp"
#include "support/file_access.hpp"

#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>

namespace clicktrove::testing {
namespace {

TEST_F(ViewModelTest, AHistoryThatCannotBeSavedForAFolderItCannotMakeSaysSo) {
    // The data folder is there but not the program's own in it, and the data folder is closed to the user.
    std::filesystem::remove_all(rig.appFolder());
    openToOthers(rig.home.dataHome(), rig.home.root(), 05);
    {
        const ScopedUnprivilegedFileAccess unprivileged;
        vm->historyManager().addRecord(5, ClickType::left, 1.0, 10.0);
    }
    EXPECT_EQ(vm->toastText().toStdString(), "The history could not be saved: cannot create the folder " +
                                                 rig.appFolder().string() + ": " + std::strerror(EACCES));
    EXPECT_TRUE(vm->toastIsFailure());
}

}  // namespace
}  // namespace clicktrove::testing
