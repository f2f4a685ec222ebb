/*
 * Turns a parsed crash report into one fatal native event as JSON. payload splits the report's
 * "os" string into the event contexts, then calls exception() and debugImages(). exception() names
 * the signal and its code, or the exception caught by std::terminate, and turns the report's
 * frames into a stack trace. Each frame is tied to its module and marked in or out of the app.
 * debugImages() lists every module with a usable build ID, keyed by the debug ID that
 * CrashEvent::debugId derives.
 */
#include "crash/crash_event.hpp"

#include "crash/crash_handler.hpp"
#include "crash/event_contexts.hpp"
#include "crash/hex_text.hpp"
#include "crash/sentry_envelope.hpp"

#include <csignal>
#include <sstream>
#include <string_view>

namespace clicktrove::crash {

namespace {

// Gives the readable text that opens the exception's value when no exception type is known; any
// signal not listed falls back to "Fatal signal".
const char* signalDescription(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "Segmentation fault";
        case SIGBUS:
            return "Bus error";
        case SIGFPE:
            return "Floating-point exception";
        case SIGILL:
            return "Illegal instruction";
        case SIGABRT:
            return "Aborted";
        case SIGTRAP:
            return "Trace/breakpoint trap";
        case SIGSYS:
            return "Bad system call";
        default:
            return "Fatal signal";
    }
}

// The sender codes are tested first because they can come with any signal; the per-signal codes
// are tested after. An empty result means the code is unknown, and exception() then writes no
// "code_name".
std::string codeName(int signal, int code) {
    switch (code) {
        case SI_USER:
            return "SI_USER";
        case SI_QUEUE:
            return "SI_QUEUE";
        case SI_TKILL:
            return "SI_TKILL";
        case SI_KERNEL:
            return "SI_KERNEL";
        default:
            break;
    }
    switch (signal) {
        case SIGSEGV:
            if (code == SEGV_MAPERR) return "SEGV_MAPERR";
            if (code == SEGV_ACCERR) return "SEGV_ACCERR";
            break;
        case SIGBUS:
            if (code == BUS_ADRALN) return "BUS_ADRALN";
            if (code == BUS_ADRERR) return "BUS_ADRERR";
            if (code == BUS_OBJERR) return "BUS_OBJERR";
            break;
        case SIGFPE:
            if (code == FPE_INTDIV) return "FPE_INTDIV";
            if (code == FPE_INTOVF) return "FPE_INTOVF";
            if (code == FPE_FLTDIV) return "FPE_FLTDIV";
            if (code == FPE_FLTOVF) return "FPE_FLTOVF";
            if (code == FPE_FLTUND) return "FPE_FLTUND";
            if (code == FPE_FLTRES) return "FPE_FLTRES";
            if (code == FPE_FLTINV) return "FPE_FLTINV";
            if (code == FPE_FLTSUB) return "FPE_FLTSUB";
            break;
        case SIGILL:
            if (code == ILL_ILLOPC) return "ILL_ILLOPC";
            if (code == ILL_ILLOPN) return "ILL_ILLOPN";
            if (code == ILL_ILLADR) return "ILL_ILLADR";
            if (code == ILL_ILLTRP) return "ILL_ILLTRP";
            if (code == ILL_PRVOPC) return "ILL_PRVOPC";
            if (code == ILL_PRVREG) return "ILL_PRVREG";
            if (code == ILL_COPROC) return "ILL_COPROC";
            if (code == ILL_BADSTK) return "ILL_BADSTK";
            break;
        case SIGTRAP:
            if (code == TRAP_BRKPT) return "TRAP_BRKPT";
            if (code == TRAP_TRACE) return "TRAP_TRACE";
            if (code == TRAP_BRANCH) return "TRAP_BRANCH";
            if (code == TRAP_HWBKPT) return "TRAP_HWBKPT";
            break;
        case SIGSYS:
            // The kernel's SYS_SECCOMP, which the C library's headers do not name.
            if (code == 1) return "SYS_SECCOMP";
            break;
        default:
            break;
    }
    return {};
}

// Frames of the system's own libraries are not the program's code, nor are those of the way a crash is
// reported: the crash handler, and the path from std::terminate or abort down to the signal (in a program that
// links its C++ runtime statically they lie in its own file). The culprit is the frame above them.
bool inApp(const std::string& path, const std::string& function) {
    // A path that starts with "[" is a pseudo-mapping such as the kernel's vdso, never a file of
    // the program.
    for (const char* system : {"/lib/", "/lib64/", "/usr/lib/", "/usr/lib64/", "["}) {
        if (path.rfind(system, 0) == 0) return false;
    }
    // Symbolised names may carry a parameter list, so the name is cut at the first "(":
    // "std::terminate()" compares as "std::terminate".
    const std::string_view name = std::string_view(function).substr(0, function.find('('));
    for (const char* reporting : {"abort", "raise", "gsignal", "pthread_kill", "__GI_abort", "__GI_raise",
                                  "std::terminate", "__gnu_cxx::__verbose_terminate_handler"}) {
        if (name == reporting) return false;
    }
    for (const char* reporting :
         {kHandlerNamespace, "__cxa_", "__cxxabiv1::", "std::__terminate", "__pthread_kill", "_Unwind_"}) {
        if (name.rfind(reporting, 0) == 0) return false;
    }
    return true;
}

// "/src/app/main.cpp" gives "main.cpp"; a path with no slash is returned whole.
std::string fileName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

nlohmann::json exception(const CrashReport& report) {
    nlohmann::json signal{{"number", report.signal}};
    if (!report.signalName.empty()) signal["name"] = report.signalName;
    // The code is optional, so a code of 0 that is present is still written.
    if (report.code) {
        signal["code"] = *report.code;
        if (const std::string name = codeName(report.signal, *report.code); !name.empty()) signal["code_name"] = name;
    }
    nlohmann::json mechanism{{"handled", false}, {"meta", {{"signal", signal}}}};
    nlohmann::json value;
    // The exception's type and what() are used only when the terminate handler caught a type;
    // otherwise the title comes from the signal.
    if (report.terminate && !report.terminate->exceptionType.empty()) {
        mechanism["type"] = "terminate";
        value["type"] = demangled(report.terminate->exceptionType.c_str());
        value["value"] = report.terminate->what;
    } else {
        std::string text = signalDescription(report.signal);
        // A terminate with no exception in flight replaces the signal text, although the mechanism
        // keeps the signal's metadata.
        if (report.terminate) text = "std::terminate called without an active exception";
        if (report.faultAddress) {
            // The fault address goes both into the readable text and into the mechanism's data.
            text += " at address " + hexAddress(*report.faultAddress);
            mechanism["data"] = {{"relevant_address", hexAddress(*report.faultAddress)}};
        }
        mechanism["type"] = report.terminate ? "terminate" : "signalhandler";
        // Every crash of one signal shares a title; the service should group by the stack instead.
        mechanism["synthetic"] = true;
        // With no signal name, signal 42 gets the type "Signal 42".
        value["type"] = report.signalName.empty() ? "Signal " + std::to_string(report.signal) : report.signalName;
        value["value"] = text;
    }
    value["mechanism"] = mechanism;
    value["thread_id"] = report.threadId;

    nlohmann::json frames = nlohmann::json::array();
    // Frames are walked from the last to the first, so the report's first frame, the crashing
    // instruction, ends up last in the array.
    for (auto it = report.frames.rbegin(); it != report.frames.rend(); ++it) {
        nlohmann::json frame{{"instruction_addr", hexAddress(it->address)}};
        // A frame with no module index gets no package, image address or in_app flag. The index
        // points into report.modules.
        if (it->module) {
            const CrashReport::Module& module = report.modules[*it->module];
            frame["package"] = module.path;
            frame["image_addr"] = hexAddress(module.start);
            frame["in_app"] = inApp(module.path, it->function);
        }
        if (!it->function.empty()) frame["function"] = it->function;
        if (!it->file.empty()) {
            frame["abs_path"] = it->file;
            frame["filename"] = fileName(it->file);
        }
        // A line of 0 or less means the line is unknown, and it is left out.
        if (it->line > 0) frame["lineno"] = it->line;
        frames.push_back(std::move(frame));
    }
    value["stacktrace"] = {{"frames", frames}};
    return value;
}

nlohmann::json debugImages(const CrashReport& report, const std::string& arch) {
    nlohmann::json images = nlohmann::json::array();
    for (const CrashReport::Module& module : report.modules) {
        const std::string id = CrashEvent::debugId(module.buildId);
        if (id.empty()) continue;  // the service needs an identifier to find the image's debug file
        nlohmann::json image{{"type", "elf"},
                             {"code_file", module.path},
                             {"code_id", module.buildId},
                             {"debug_id", id},
                             {"image_addr", hexAddress(module.start)},
                             {"image_size", module.end - module.start}};
        // A vmaddr of 0 is left out rather than written as "0x0".
        if (module.vmaddr != 0) image["image_vmaddr"] = hexAddress(module.vmaddr);
        if (!arch.empty()) image["arch"] = arch;
        images.push_back(std::move(image));
    }
    return images;
}

}  // namespace

// Takes the first 16 bytes of the build ID. It swaps the first three groups to little-endian and
// pads a shorter ID with zeros. For example, "0123456789abcdef0123456789abcdef01234567" gives
// "67452301-ab89-efcd-0123-456789abcdef". An empty, odd-length or non-lowercase-hex ID gives an
// empty string, so debugImages skips that module.
std::string CrashEvent::debugId(std::string_view buildIdHex) {
    if (buildIdHex.empty() || buildIdHex.size() % 2 != 0 ||
        buildIdHex.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
        return {};
    }
    // Only the first 32 hex digits are copied; an ID of "abcd" leaves the rest as '0', so the
    // result is "0000cdab-0000-0000-0000-000000000000".
    std::string bytes(32, '0');  // 16 bytes as hex, zero-padded when the build ID is shorter
    buildIdHex.substr(0, 32).copy(bytes.data(), 32);
    const auto byte = [&](int i) { return bytes.substr(static_cast<std::size_t>(i) * 2, 2); };
    return byte(3) + byte(2) + byte(1) + byte(0) + "-" + byte(5) + byte(4) + "-" + byte(7) + byte(6) + "-" + byte(8) +
           byte(9) + "-" + bytes.substr(20);
}

nlohmann::json CrashEvent::payload(const CrashReport& report, std::string_view eventId) {
    // "os" holds "<system> <kernel release> <machine>".
    EventContexts contexts;
    // When the string has fewer than three words, the fields it lacks stay empty.
    std::istringstream os(report.os);
    os >> contexts.system >> contexts.kernel >> contexts.machine;
    contexts.distributionName = report.distributionName;
    contexts.distributionVersion = report.distributionVersion;
    contexts.appVersion = report.version;
    contexts.appBuild = report.dist;

    // The crashed thread is the only thread entry, with the same id as the exception's thread_id.
    // The machine name also serves as the architecture of every debug image.
    nlohmann::json event{
        {"event_id", eventId},
        {"timestamp", report.time},
        {"platform", "native"},
        {"level", "fatal"},
        {"environment", "production"},
        {"sdk", SentryEnvelope::sdk()},
        {"exception", {{"values", nlohmann::json::array({exception(report)})}}},
        {"threads",
         {{"values",
           nlohmann::json::array(
               {{{"id", report.threadId}, {"name", report.threadName}, {"crashed", true}, {"current", true}}})}}},
        {"debug_meta", {{"images", debugImages(report, contexts.machine)}}}};
    if (!report.release.empty()) event["release"] = report.release;
    if (!report.dist.empty()) event["dist"] = report.dist;
    // Contexts are left out entirely when none of their fields was set.
    if (nlohmann::json json = contexts.json(); !json.empty()) event["contexts"] = std::move(json);
    return event;
}

}  // namespace clicktrove::crash
