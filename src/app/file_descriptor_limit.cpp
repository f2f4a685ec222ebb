/*
 * Reads the process's descriptor limit, lifts the soft limit to the hard one where they differ,
 * and returns a line to print only when the resulting soft limit is finite and below what is
 * needed.
 */
#include "app/file_descriptor_limit.hpp"

#include <sys/resource.h>

namespace clicktrove {

std::optional<std::string> FileDescriptorLimit::ensure(std::size_t needed) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return std::nullopt;  // nothing known: start as before
    if (limit.rlim_cur != limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // When the raise is refused, the unchanged soft limit is the one judged below.
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    // For example, a hard limit of 32 gives "limit 32, needs at least 64".
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= needed) return std::nullopt;
    return "Clicktrove: too few file descriptors (limit " + std::to_string(limit.rlim_cur) + ", needs at least " +
           std::to_string(needed) + ")";
}

}  // namespace clicktrove
