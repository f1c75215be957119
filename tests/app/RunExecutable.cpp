// Process plumbing for the end-to-end tests: fork, exec, collect output and status.
#include "RunExecutable.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

std::string ReadAll(int fd) {
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
    return s;
}

// Holds the paths made by TempFile until the static object below is destroyed at normal process
// exit. For a path that a test has already removed, std::remove merely fails, and that result is
// ignored.
struct TempFiles {
    std::vector<std::string> paths;
    ~TempFiles() {
        for (const auto& p : paths) std::remove(p.c_str());
    }
};
TempFiles tempFiles;

} // namespace

TRunResult RunJsonPrimer(const std::vector<std::string>& args, const std::string& input) {
    TRunOptions options;
    options.input = input;
    return RunJsonPrimer(args, options);
}

// Output goes to files rather than pipes, so the parent can wait for the child first and read
// afterwards, however much was printed.
TRunResult RunJsonPrimer(const std::vector<std::string>& args, const TRunOptions& options) {
    const std::string in = options.stdinPath.empty() ? TempFile(options.input, ".in") : options.stdinPath;
    const std::string out = TempFile("", ".out");
    const std::string err = TempFile("", ".err");
    std::vector<std::string> command;
    // sh -c takes the word after the script as $0 and the rest as "$@", so the executable and its
    // arguments need no quoting here. exec then replaces the shell, and the status waited for is
    // the program's own.
    if (!options.before.empty()) command = {"/bin/sh", "-c", options.before + "; exec \"$0\" \"$@\""};
    command.push_back(options.executable.empty() ? JP_EXE : options.executable);
    command.insert(command.end(), args.begin(), args.end());
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        setenv("JSON_PRIMER_SETTINGS", "/dev/null", 1);
#ifdef JP_SANITIZER_PRELOAD
        // LeakSanitizer (clang 14) may crash while it scans the thread-local storage that
        // libraries loaded with dlopen give their threads (Qt draws with a pool of threads).
        // Preloaded, the modules' libraries get their thread-local storage at start-up, as in an
        // ordinary program, and every leak check of the child still runs.
        setenv("LD_PRELOAD", JP_SANITIZER_PRELOAD, 1);
#endif
        // Applied after the defaults above, so an entry here can replace or remove them.
        for (const auto& [name, value] : options.env) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        const char* stdoutPath = options.stdoutTo == TRunOptions::TStdout::Full ? "/dev/full" : out.c_str();
        const int i = open(in.c_str(), O_RDONLY), o = open(stdoutPath, O_WRONLY | O_TRUNC),
                  e = open(err.c_str(), O_WRONLY | O_TRUNC);
        dup2(i, 0);
        dup2(o, 1);
        dup2(e, 2);
        for (const int fd : {i, o, e})
            if (fd > 2) close(fd);
        // Has to follow the dup2 calls, which would open descriptor 1 again.
        if (options.stdoutTo == TRunOptions::TStdout::Closed) close(1);
        std::vector<char*> argv;
        for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached when execv fails. _exit skips static destructors; a plain exit would run
        // ~TempFiles in the child and delete files the parent still has to read.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    TRunResult r;
    // A child killed by a signal reports 128 plus the signal's number, as shells do: signal 11
    // gives 139.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const int o = open(out.c_str(), O_RDONLY), e = open(err.c_str(), O_RDONLY);
    r.out = ReadAll(o);
    r.err = ReadAll(e);
    close(o);
    close(e);
    return r;
}

std::string TempFile(const std::string& content, const std::string& suffix) {
    std::string path = "/tmp/json-primer-test-XXXXXX" + suffix;
    // mkstemps needs the suffix length, 5 for ".json", to find the XXXXXX before it, and
    // overwrites those letters in path.
    const int fd = mkstemps(path.data(), static_cast<int>(suffix.size()));
    if (fd < 0) throw std::runtime_error("cannot make a temporary file");
    if (!content.empty() && write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
        throw std::runtime_error("cannot write a temporary file");
    close(fd);
    tempFiles.paths.push_back(path);
    return path;
}
