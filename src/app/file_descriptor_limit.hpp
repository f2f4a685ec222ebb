#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace clicktrove {

// The program's share of file descriptors, checked before anything opens one. A soft limit below the hard one
// is raised to it, as a desktop program that holds a display, a bus, watches and worker pipes should do; when
// even the hard limit is too low, the start-up ends with one line instead of a library that gives up half-way
// (GLib ends the process by SIGTRAP when its wake-up descriptor cannot be made).
class FileDescriptorLimit {
public:
    // What a start and a run use at most (about 30 at rest, a few more while a file is saved or a dialog is up),
    // with room to spare.
    static constexpr std::size_t kNeeded = 64;

    // Raises the soft limit as far as the hard one allows. Gives the line to print when fewer than `needed`
    // descriptors remain possible, nothing when the process has enough.
    static std::optional<std::string> ensure(std::size_t needed = kNeeded);
};

}  // namespace clicktrove
