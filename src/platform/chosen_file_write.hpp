#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace clicktrove::platform {

// Writes an export to the file the user chose in a save dialog, replacing what is there as one step: on any
// failure (a full disk, a quota, a file-size limit) the old file stays byte for byte, with its mode.
//
// The file is replaced by a rename (writeFileAtomically: a link keeps pointing at it, its mode stays). What
// stands at the path is checked first as an open for writing would see it, so a file the user may not write,
// a folder or a FIFO is refused with the system's own reason ("Permission denied", "Is a directory"). A file
// the user may write in a folder they may not create files in is rewritten in place instead (writeFileInPlace,
// which puts the old bytes back when it fails). Never waits.
//
// Returns false with a short reason ("No space left on device") when the file does not hold the contents.
bool writeChosenFile(const std::filesystem::path& path, std::string_view contents, std::string* reason = nullptr);

}  // namespace clicktrove::platform
