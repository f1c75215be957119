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

struct TempFiles {
    std::vector<std::string> paths;
    ~TempFiles() {
        for (const auto& p : paths) std::remove(p.c_str());
    }
};
TempFiles tempFiles;

} // namespace

TRunResult RunJsonPrimer(const std::vector<std::string>& args, const std::string& input) {
    const std::string in = TempFile(input, ".in");
    const std::string out = TempFile("", ".out");
    const std::string err = TempFile("", ".err");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int i = open(in.c_str(), O_RDONLY), o = open(out.c_str(), O_WRONLY | O_TRUNC),
                  e = open(err.c_str(), O_WRONLY | O_TRUNC);
        dup2(i, 0);
        dup2(o, 1);
        dup2(e, 2);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(JP_EXE));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(JP_EXE, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    TRunResult r;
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
    const int fd = mkstemps(path.data(), static_cast<int>(suffix.size()));
    if (fd < 0) throw std::runtime_error("cannot make a temporary file");
    if (!content.empty() && write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()))
        throw std::runtime_error("cannot write a temporary file");
    close(fd);
    tempFiles.paths.push_back(path);
    return path;
}
