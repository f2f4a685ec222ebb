/*
 * Raises the soft address-space limit to the hard one where the system allows it, then returns a
 * message only when the limit in force is finite and below the bytes asked for.
 */
#include "app/address_space_limit.hpp"

#include <sys/resource.h>

namespace clicktrove {

std::optional<std::string> AddressSpaceLimit::ensure(std::size_t neededBytes) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0) return std::nullopt;  // nothing known: start as before
    if (limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // If the raise is refused, the old soft limit stays in `limit`, so the check below judges
        // the limit that actually applies.
        if (::setrlimit(RLIMIT_AS, &raised) == 0) limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= neededBytes) return std::nullopt;
    // In kB, as ulimit -v takes it.
    return "Clicktrove: too little address space (limit " + std::to_string(limit.rlim_cur / 1024) +
           " kB, needs at least " + std::to_string(neededBytes / 1024) + " kB)";
}

}  // namespace clicktrove
