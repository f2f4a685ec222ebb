#pragma once

#include <filesystem>
#include <string>

namespace clicktrove::platform {

// Makes a folder and every missing folder above it, one at a time from the top, so that a failure names the
// folder that could not be made and why ("cannot create the folder /home/ann/.local: Permission denied"), where
// the writes into the folder would only say that it does not exist. New folders get what the umask allows.
// True when the folder is there afterwards; otherwise error, when given, tells the first step that failed.
bool createFolders(const std::filesystem::path& folder, std::string* error = nullptr);

}  // namespace clicktrove::platform
