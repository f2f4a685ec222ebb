#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace clicktrove {

// The program's address space, checked before any library maps much of it. Under a limit too low for Qt, GLib
// and the threads' stacks, start-up fails in whichever of them runs out first, each its own way: GLib aborts with
// a memory error, Qt's painting waits for ever on a helper thread that could not be made, a thread of ours is
// refused. A soft limit below the hard one is raised to it; when even the hard one is too low, the start-up ends
// with one line.
class AddressSpaceLimit {
public:
    // A start and a run reach about 1.05 GiB (VmPeak), most of it thread stacks and allocator arenas reserved
    // and never touched; half as much again for room.
    static constexpr std::size_t kNeededBytes = std::size_t{1536} << 20;

    // Gives the line to print when less than `neededBytes` of address space remains possible.
    static std::optional<std::string> ensure(std::size_t neededBytes = kNeededBytes);
};

}  // namespace clicktrove
