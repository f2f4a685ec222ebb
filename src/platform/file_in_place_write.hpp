#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace clicktrove::platform {

// Rewrites an existing regular file in place, for when it cannot be replaced by a rename (a folder the user may
// not create files in, holding a file they may write). A failure leaves the old bytes: the space for the new
// contents is reserved before a byte changes (so a full disk or a quota fails at the reservation), and the old
// contents are kept in memory and written back should a write still fail part-way. Unlike a replace it keeps
// the file's inode (its links, owner and mode). Files above kMaxDataFileBytes, or that cannot be opened for
// reading and writing, are refused. Never waits (a FIFO is refused). Returns false with a short reason
// ("Permission denied", "No space left on device") when the file does not hold the new contents.
bool writeFileInPlace(const std::filesystem::path& path, std::string_view contents, std::string* reason = nullptr);

}  // namespace clicktrove::platform
