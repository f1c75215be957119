// Runs the built json-primer executable and captures what it prints (end-to-end tests).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TRunResult {
    int status = -1;
    std::string out;
    std::string err;
};

struct TRunOptions {
    std::string input; // fed to standard input
    // Standard input read from this file instead of `input` (/dev/zero).
    std::string stdinPath;
    // Environment changes: a value sets the variable, nullopt removes it. JSON_PRIMER_SETTINGS is
    // /dev/null unless set here, so that no user's settings file reaches a test; under the
    // sanitizers LD_PRELOAD names the window module's libraries unless removed here.
    std::vector<std::pair<std::string, std::optional<std::string>>> env;
    // Shell commands run before the program, in the shell that then becomes it (ulimit -v ...).
    std::string before;
    enum class TStdout { Captured, Full, Closed } stdoutTo = TStdout::Captured;
    // Another copy of the program to run (one moved away from its window module); empty: the
    // built one.
    std::string executable;
};

// Runs json-primer with the arguments.
TRunResult RunJsonPrimer(const std::vector<std::string>& args, const TRunOptions& options);
// Runs json-primer with the arguments, feeding `input` to its standard input.
TRunResult RunJsonPrimer(const std::vector<std::string>& args, const std::string& input = "");

// Writes a temporary file holding `content`; removed when the test process ends.
std::string TempFile(const std::string& content, const std::string& suffix = ".json");

// True when the tests run under AddressSanitizer, which reserves more address space than any
// `ulimit -v` a test could set.
constexpr bool kUnderSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif
