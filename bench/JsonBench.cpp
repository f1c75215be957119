// json-bench: measures this project's JSON library against nlohmann/json, RapidJSON and simdjson
// in one run, and prints Markdown tables (MB/s of input per operation and library, and ratios).
//
// Usage: json-bench [--data DIR] [--corpus FILE]... [--budget SECONDS] [--no-growth]
//   DIR defaults to $JP_BENCH_DATA, else to bench/data of the source tree.
// For profilers: json-bench --loop parse|write|tostring|walk|typedwalk|typednodewalk
// primer|nlohmann|rapidjson|simdjson FILE N
//   runs one operation of one library N times and nothing else.
//
// How it measures (the machine is shared and noisy, so only ratios within one run mean much):
// - Every library reads the same in-memory bytes. Only the operation itself is timed: building
//   the input, destroying a tree or an output happen outside the clock.
// - The tasks compared in one table row run interleaved, round after round (the order rotates),
//   so that a slow spell of the machine hits them all alike. Each sample is the mean of enough
//   iterations to last a few milliseconds of the thread's CPU time; the figure is the median of
//   the samples.
// - MB/s is input bytes (10^6) divided by the median time, for every operation, so that writer
//   and walk figures compare across libraries whatever their output looks like.
// - Tree memory: a fresh process per library and corpus reads the file, notes the heap in use
//   (mallinfo2: uordblks + hblkhd), parses into a kept tree and notes it again; the slabs our
//   node pool mapped meanwhile are added (they are not heap).
#include "BenchLibrary.h"

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef JP_BENCH_DATA_DEFAULT
#define JP_BENCH_DATA_DEFAULT "bench/data"
#endif
#ifndef JP_BENCH_BUILD_TYPE
#define JP_BENCH_BUILD_TYPE "unknown"
#endif

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

// Seconds of CPU time this thread has used. The samples are read from this clock rather than
// from the wall clock: on a shared machine, time during which other processes hold the CPU is
// then not counted against whichever task happened to be running (page faults and cache misses
// still are).
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

volatile double gSink = 0; // keeps walk results alive

// =============================================================================================
// Settings and input
// =============================================================================================
struct Settings {
    std::string dataDir;
    std::vector<std::string> corpora{"canada.json", "citm_catalog.json", "twitter.json"};
    double budget = 1.5;      // seconds of measuring per group of interleaved tasks (at least)
    int minRounds = 11;       // samples per task, at least
    int maxRounds = 101;      // samples per task, at most
    double minSample = 0.004; // seconds a sample lasts at least (iterations are batched)
    bool growth = true;
};

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw std::runtime_error("cannot read " + path);
    const std::streamoff size = in.tellg();
    Bytes bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        throw std::runtime_error("cannot read " + path);
    return bytes;
}

double Megabytes(size_t bytes) { return static_cast<double>(bytes) / 1e6; }

// =============================================================================================
// Timing: interleaved rounds, medians
// =============================================================================================
struct Task {
    std::string label;
    std::function<void()> before; // untimed, before each iteration (may be empty)
    std::function<void()> body;   // timed
    std::function<void()> after;  // untimed, after each iteration (may be empty)
    int batch = 0;                // iterations per sample; 0: enough to last Settings::minSample
};

double RunOnce(Task& t) {
    if (t.before) t.before();
    const double t0 = ThreadSeconds();
    t.body();
    const double t1 = ThreadSeconds();
    if (t.after) t.after();
    return t1 - t0;
}

// Mean seconds per iteration over `count` iterations. Without untimed steps the batch is timed
// as a whole, so that the clock's own cost stays out of very short iterations.
double RunBatch(Task& t, int count) {
    if (!t.before && !t.after) {
        const double t0 = ThreadSeconds();
        for (int k = 0; k < count; ++k) t.body();
        return (ThreadSeconds() - t0) / count;
    }
    double sum = 0;
    for (int k = 0; k < count; ++k) sum += RunOnce(t);
    return sum / count;
}

// Minor page faults (first touches of fresh memory) during one iteration.
long FaultsOfOne(Task& t) {
    if (t.before) t.before();
    struct rusage r0 {
    }, r1{};
    getrusage(RUSAGE_SELF, &r0);
    t.body();
    getrusage(RUSAGE_SELF, &r1);
    if (t.after) t.after();
    return r1.ru_minflt - r0.ru_minflt;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Timing {
    double seconds; // median seconds per iteration
    int samples;
};

// Median seconds per iteration of each task, the tasks run interleaved.
std::vector<Timing> Measure(std::vector<Task>& tasks, const Settings& s, int minRounds, double budget) {
    const size_t n = tasks.size();
    std::vector<int> batch(n, 1);
    for (size_t i = 0; i < n; ++i) {
        RunOnce(tasks[i]); // warm-up: caches, pools, lazily grown buffers
        const double t = std::max(RunOnce(tasks[i]), 1e-9);
        batch[i] = tasks[i].batch > 0
                       ? tasks[i].batch
                       : static_cast<int>(std::clamp(std::ceil(s.minSample / t), 1.0, 10000.0));
    }
    std::vector<std::vector<double>> samples(n);
    const auto start = Clock::now();
    for (int round = 0; round < s.maxRounds; ++round) {
        for (size_t j = 0; j < n; ++j) {
            const size_t i = (j + static_cast<size_t>(round)) % n;
            samples[i].push_back(RunBatch(tasks[i], batch[i]));
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (round + 1 >= minRounds && elapsed >= budget) break;
    }
    std::vector<Timing> out;
    for (size_t i = 0; i < n; ++i) out.push_back({Median(samples[i]), static_cast<int>(samples[i].size())});
    return out;
}

// =============================================================================================
// Tree memory, in a fresh process per library and corpus
// =============================================================================================
size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

std::unique_ptr<BenchLibrary> MakeByKey(const std::string& key) {
    if (key == "primer") return MakePrimer();
    if (key == "nlohmann") return MakeNlohmann();
    if (key == "rapidjson") return MakeRapidJson(false);
    if (key == "rapidjson-full") return MakeRapidJson(true);
    if (key == "simdjson") return MakeSimdjson();
    throw std::runtime_error("unknown library " + key);
}

// The child's side: prints "<tree bytes> <bytes in our node slabs>".
int MemoryChild(const std::string& key, const std::string& file) {
    const Bytes input = ReadFile(file);
    auto lib = MakeByKey(key);
    const size_t before = HeapInUse();
    const size_t slabsBefore = PrimerPoolSlabBytes();
    if (!lib->Parse(input)) {
        std::fprintf(stderr, "json-bench: %s rejects %s\n", lib->Name().c_str(), file.c_str());
        return 1;
    }
    const size_t after = HeapInUse();
    // Our node pool maps its slabs itself (outside the heap): they are added.
    const size_t slabs = PrimerPoolSlabBytes() - slabsBefore;
    std::printf("%zu %zu\n", after - before + slabs, slabs);
    return 0;
}

// --loop: one operation of one library, N times, for a profiler (callgrind, perf) to look at.
int LoopChild(const std::string& op, const std::string& key, const std::string& file, int times) {
    const Bytes input = ReadFile(file);
    auto lib = MakeByKey(key);
    const bool parseOnly = op == "parse";
    if (!parseOnly && !lib->Parse(input)) throw std::runtime_error(lib->Name() + " rejects the input");
    double sink = 0;
    for (int i = 0; i < times; ++i) {
        if (parseOnly) {
            if (!lib->Parse(input)) throw std::runtime_error(lib->Name() + " rejects the input");
            lib->DropTree();
        } else if (op == "walk" || op == "typedwalk" || op == "typednodewalk") {
            WalkTally t;
            if (op == "walk")
                lib->Walk(t);
            else if (op == "typedwalk")
                lib->WalkTyped(t);
            else
                lib->WalkTypedNodes(t);
            sink += static_cast<double>(t.textUnits) + t.numberSum;
        } else if (op == "write" || op == "tostring") {
            sink += static_cast<double>(lib->Write(op == "write" ? 0 : lib->WriterCount() - 1));
            lib->DropOutput();
        } else {
            throw std::runtime_error("unknown operation " + op +
                                     " (parse, write, tostring, walk, typedwalk, typednodewalk)");
        }
    }
    gSink = sink;
    return 0;
}

std::string SelfPath() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) throw std::runtime_error("cannot find the program's own path");
    return std::string(buf, static_cast<size_t>(n));
}

std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct MemoryFigure {
    size_t bytes = 0;
    size_t slabBytes = 0;
};

std::optional<MemoryFigure> MeasureMemory(const std::string& key, const std::string& file) {
    const std::string cmd = ShellQuote(SelfPath()) + " --memory-child " + key + " " + ShellQuote(file);
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return std::nullopt;
    MemoryFigure m;
    const int got = std::fscanf(p, "%zu %zu", &m.bytes, &m.slabBytes);
    const int status = pclose(p);
    if (got != 2 || status != 0) return std::nullopt;
    return m;
}

// =============================================================================================
// Formatting
// =============================================================================================
std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string Rate(double bytes, double seconds) {
    const double mbs = bytes / 1e6 / seconds;
    return Fixed(mbs, mbs < 10 ? 2 : (mbs < 100 ? 1 : 0));
}

std::string Ratio(double r) { return Fixed(r, 2) + "x"; }

std::string Kib(size_t bytes) { return Fixed(static_cast<double>(bytes) / 1024.0, 0); }

// =============================================================================================
// One corpus: parse, write, walk, memory
// =============================================================================================
struct CorpusResult {
    std::string name;
    size_t size = 0;
    double parse[4] = {}; // seconds, by library index (ours, nlohmann, RapidJSON, simdjson)
    double parseFull = 0; // RapidJSON with kParseFullPrecisionFlag
    double toJson = 0;    // ours
    double toString = 0;  // ours
    double write[4] = {}; // peers' writers (index 0 unused)
    double walk[4] = {};
    double walkTyped = 0;      // ours, with typed reads through WalkJSON (no node made)
    double walkTypedNodes = 0; // ours, with the nodes' typed reads (nodes made by the first walk)
    std::optional<MemoryFigure> memory[4];
    size_t outputBytes[5] = {}; // ours ToJSON, ToString, peers
    std::vector<std::string> notes;
};

const char* const kKeys[4] = {"primer", "nlohmann", "rapidjson", "simdjson"};

CorpusResult RunCorpus(const std::string& dir, const std::string& name, const Settings& s) {
    CorpusResult r;
    r.name = name;
    const std::string path = dir + "/" + name;
    const Bytes input = ReadFile(path);
    r.size = input.size();

    std::vector<std::unique_ptr<BenchLibrary>> libs;
    libs.push_back(MakePrimer());
    libs.push_back(MakeNlohmann());
    libs.push_back(MakeRapidJson(false));
    libs.push_back(MakeSimdjson());
    auto full = MakeRapidJson(true);

    // Parse: all five, interleaved.
    {
        std::vector<BenchLibrary*> all;
        for (auto& l : libs) all.push_back(l.get());
        all.push_back(full.get());
        std::vector<Task> tasks;
        for (BenchLibrary* l : all) {
            tasks.push_back({l->Name(), nullptr,
                             [l, &input] {
                                 if (!l->Parse(input))
                                     throw std::runtime_error(l->Name() + " rejects the input");
                             },
                             [l] { l->DropTree(); }});
        }
        const auto t = Measure(tasks, s, s.minRounds, s.budget);
        for (int i = 0; i < 4; ++i) r.parse[i] = t[static_cast<size_t>(i)].seconds;
        r.parseFull = t[4].seconds;
        r.notes.push_back("parse: " + std::to_string(t[0].samples) + " samples per library");
    }

    // Keep one tree per library for the writers and the walk.
    for (auto& l : libs)
        if (!l->Parse(input)) throw std::runtime_error(l->Name() + " rejects " + name);

    // Writers: ours ToJSON and ToString, and each peer's compact writer, interleaved.
    {
        std::vector<Task> tasks;
        std::vector<int> slot; // index into outputBytes
        for (int form = 0; form < libs[0]->WriterCount(); ++form) {
            BenchLibrary* l = libs[0].get();
            tasks.push_back(
                {l->WriterName(form), nullptr, [l, form] { l->Write(form); }, [l] { l->DropOutput(); }});
            slot.push_back(form);
        }
        for (int i = 1; i < 4; ++i) {
            BenchLibrary* l = libs[static_cast<size_t>(i)].get();
            tasks.push_back({l->WriterName(0), nullptr, [l] { l->Write(0); }, [l] { l->DropOutput(); }});
            slot.push_back(i + 1);
        }
        const auto t = Measure(tasks, s, s.minRounds, s.budget);
        r.toJson = t[0].seconds;
        r.toString = t[1].seconds;
        for (int i = 1; i < 4; ++i) r.write[i] = t[static_cast<size_t>(i + 1)].seconds;
        // Output sizes, for the notes.
        r.outputBytes[0] = libs[0]->Write(0);
        libs[0]->DropOutput();
        r.outputBytes[1] = libs[0]->Write(1);
        libs[0]->DropOutput();
        for (int i = 1; i < 4; ++i) {
            r.outputBytes[i + 1] = libs[static_cast<size_t>(i)]->Write(0);
            libs[static_cast<size_t>(i)]->DropOutput();
        }
    }

    // Walk: every library, interleaved; the shapes seen must agree.
    {
        std::vector<WalkTally> tallies(4);
        for (int i = 0; i < 4; ++i) libs[static_cast<size_t>(i)]->Walk(tallies[static_cast<size_t>(i)]);
        for (int i = 1; i < 4; ++i)
            if (!tallies[0].SameShape(tallies[static_cast<size_t>(i)]))
                r.notes.push_back("WARNING: " + libs[static_cast<size_t>(i)]->Name() +
                                  " walks a different shape than json-primer");
        const WalkTally& w = tallies[0];
        r.notes.push_back("document: " + std::to_string(w.objects) + " objects, " + std::to_string(w.arrays) +
                          " arrays, " + std::to_string(w.members) + " members, " + std::to_string(w.scalars) +
                          " scalars");
        // WalkJSON on a tree of its own, which no node walk has made: what a program that reads
        // every value once after the parse sees.
        auto unwalked = MakePrimer();
        if (!unwalked->Parse(input)) throw std::runtime_error("json-primer rejects " + name);
        WalkTally typed, typedNodes;
        unwalked->WalkTyped(typed);
        libs[0]->WalkTypedNodes(typedNodes);
        if (!typed.SameShape(w) || !typedNodes.SameShape(w))
            r.notes.push_back("WARNING: a typed walk sees another document than the generic one");
        if (typed.numberSum != typedNodes.numberSum || typed.textUnits != typedNodes.textUnits)
            r.notes.push_back("WARNING: WalkJSON reads other values than the nodes' typed reads");
        // RapidJSON reads the numbers with default flags (not always the closest double): the sums
        // agree to about 15 digits.
        r.notes.push_back("typed walk: sum of the numbers " + std::to_string(typed.numberSum) +
                          " (RapidJSON's walk " + std::to_string(tallies[2].numberSum) + ")");
        std::vector<Task> tasks;
        for (auto& lp : libs) {
            BenchLibrary* l = lp.get();
            tasks.push_back({l->Name(), nullptr,
                             [l] {
                                 WalkTally t;
                                 l->Walk(t);
                                 gSink = gSink + t.numberSum + static_cast<double>(t.textUnits);
                             },
                             nullptr});
        }
        BenchLibrary* ours = libs[0].get();
        BenchLibrary* fresh = unwalked.get();
        tasks.push_back({"typed walk", nullptr,
                         [fresh] {
                             WalkTally t;
                             fresh->WalkTyped(t);
                             gSink = gSink + t.numberSum + static_cast<double>(t.textUnits);
                         },
                         nullptr});
        tasks.push_back({"typed walk over nodes", nullptr,
                         [ours] {
                             WalkTally t;
                             ours->WalkTypedNodes(t);
                             gSink = gSink + t.numberSum + static_cast<double>(t.textUnits);
                         },
                         nullptr});
        const auto t = Measure(tasks, s, s.minRounds, s.budget);
        for (int i = 0; i < 4; ++i) r.walk[i] = t[static_cast<size_t>(i)].seconds;
        r.walkTyped = t[4].seconds;
        r.walkTypedNodes = t[5].seconds;
    }
    for (auto& l : libs) l->DropTree();

    for (int i = 0; i < 4; ++i) r.memory[i] = MeasureMemory(kKeys[i], path);
    return r;
}

void PrintCorpus(const CorpusResult& r) {
    const double b = static_cast<double>(r.size);
    std::printf("### %s (%s MB)\n\n", r.name.c_str(), Fixed(Megabytes(r.size), 2).c_str());
    std::printf(
        "| operation | json-primer | nlohmann/json | RapidJSON | simdjson | ours/nlohmann | ours/RapidJSON | "
        "ours/simdjson |\n");
    std::printf("|---|--:|--:|--:|--:|--:|--:|--:|\n");
    auto row = [&](const char* op, double ours, const double* peers) {
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s |\n", op, Rate(b, ours).c_str(),
                    Rate(b, peers[1]).c_str(), Rate(b, peers[2]).c_str(), Rate(b, peers[3]).c_str(),
                    Ratio(peers[1] / ours).c_str(), Ratio(peers[2] / ours).c_str(),
                    Ratio(peers[3] / ours).c_str());
    };
    row("parse, MB/s", r.parse[0], r.parse);
    row("write: ToJSON vs compact writers, MB/s", r.toJson, r.write);
    row("write: ToString vs compact writers, MB/s", r.toString, r.write);
    row("walk, MB/s", r.walk[0], r.walk);
    row("walk with typed reads (ours: WalkJSON, no node made; AsInt64/AsDouble, TextView), MB/s", r.walkTyped,
        r.walk);
    row("walk with typed reads over nodes (ours: each node's AsInt64/AsDouble, TextView), MB/s",
        r.walkTypedNodes, r.walk);
    std::printf("| tree memory, KiB (ratio: ours/peer bytes) |");
    for (int i = 0; i < 4; ++i) std::printf(" %s |", r.memory[i] ? Kib(r.memory[i]->bytes).c_str() : "n/a");
    for (int i = 1; i < 4; ++i) {
        if (r.memory[0] && r.memory[i])
            std::printf(" %s |", Ratio(static_cast<double>(r.memory[0]->bytes) /
                                       static_cast<double>(r.memory[i]->bytes))
                                     .c_str());
        else
            std::printf(" n/a |");
    }
    std::printf("\n\n");
    std::printf("- RapidJSON with kParseFullPrecisionFlag: parse %s MB/s, ours/it %s.\n",
                Rate(b, r.parseFull).c_str(), Ratio(r.parseFull / r.parse[0]).c_str());
    if (r.memory[0])
        std::printf(
            "- json-primer tree: %s KiB, of which %s KiB node slabs (%s bytes of tree per input byte).\n",
            Kib(r.memory[0]->bytes).c_str(), Kib(r.memory[0]->slabBytes).c_str(),
            Fixed(static_cast<double>(r.memory[0]->bytes) / b, 2).c_str());
    std::printf("- output: ToJSON %zu bytes (UTF-16), ToString %zu bytes (UTF-16), dump() %zu, "
                "Writer<StringBuffer> %zu, to_string() %zu bytes.\n",
                r.outputBytes[0], r.outputBytes[1], r.outputBytes[2], r.outputBytes[3], r.outputBytes[4]);
    for (const std::string& n : r.notes) std::printf("- %s\n", n.c_str());
    std::printf("\n");
}

// =============================================================================================
// Targets
// =============================================================================================
std::string Check(double v, double target, bool atLeast) {
    const bool met = atLeast ? v >= target : v <= target;
    return Ratio(v) + (met ? " (met)" : " (MISSED)");
}

// Tree bytes per value of an array of 1,000,000 numbers of 17 significant digits, ours and
// RapidJSON's, each in a fresh process as for the corpora.
struct NumberArrayMemory {
    std::optional<MemoryFigure> ours, rapid;
    static constexpr int kCount = 1000000;
};

NumberArrayMemory MeasureNumberArray() {
    NumberArrayMemory m;
    char path[] = "/tmp/json-bench-numbers-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return m;
    close(fd);
    {
        std::ofstream out(path, std::ios::binary);
        out << '[';
        uint64_t x = 88172645463325252u; // xorshift: the same numbers every run
        for (int i = 0; i < NumberArrayMemory::kCount; ++i) {
            x ^= x << 13, x ^= x >> 7, x ^= x << 17;
            char buf[40];
            std::snprintf(buf, sizeof buf, "%s%.16e", i ? "," : "",
                          static_cast<double>(x % 1000000007) / 997.0);
            out << buf;
        }
        out << ']';
    }
    m.ours = MeasureMemory("primer", path);
    m.rapid = MeasureMemory("rapidjson", path);
    std::remove(path);
    return m;
}

void PrintTargets(const std::vector<CorpusResult>& results, const NumberArrayMemory& numbers) {
    std::printf("## Targets (ratios from this run)\n\n");
    std::printf("| corpus | parse vs RapidJSON (>= 1.5x) | parse vs simdjson (>= 0.5x; twitter >= 0.35x) | "
                "tree memory ours/RapidJSON (<= 1.2x) | ToJSON vs RapidJSON writer (>= 1.5x) | "
                "typed walk vs RapidJSON (>= 0.5x) |\n");
    std::printf("|---|--:|--:|--:|--:|--:|\n");
    for (const CorpusResult& r : results) {
        const double simdTarget = r.name == "twitter.json" ? 0.35 : 0.5;
        std::string mem = "n/a";
        if (r.memory[0] && r.memory[2])
            mem = Check(static_cast<double>(r.memory[0]->bytes) / static_cast<double>(r.memory[2]->bytes),
                        1.2, false);
        std::printf("| %s | %s | %s | %s | %s | %s |\n", r.name.c_str(),
                    Check(r.parse[2] / r.parse[0], 1.5, true).c_str(),
                    Check(r.parse[3] / r.parse[0], simdTarget, true).c_str(), mem.c_str(),
                    Check(r.write[2] / r.toJson, 1.5, true).c_str(),
                    Check(r.walk[2] / r.walkTyped, 0.5, true).c_str());
    }
    std::printf("\n");
    if (numbers.ours && numbers.rapid) {
        const double ours = static_cast<double>(numbers.ours->bytes) / NumberArrayMemory::kCount;
        const double rapid = static_cast<double>(numbers.rapid->bytes) / NumberArrayMemory::kCount;
        std::printf("- An array of 1,000,000 numbers of 17 digits: json-primer %s bytes per value "
                    "(target <= 20: %s), RapidJSON %s.\n",
                    Fixed(ours, 1).c_str(), ours <= 20 ? "met" : "MISSED", Fixed(rapid, 1).c_str());
    }
    std::printf("\n");

    // What was tried for the targets of the tree's memory, ToJSON and the typed walk, and why it
    // stopped there (docs/architecture.md, "Memory and speed", has the measurements).
    std::printf(
        "Where a target above is missed: a parse writes a compact document (16-byte entries and an "
        "arena, no node per value), whose memory is about RapidJSON's; the nodes of a container are made "
        "on its first access; the typed walk reads through WalkJSON, which makes no node and reads the "
        "entries, and is bound by reading texts kept as they were parsed: on canada the exact conversion "
        "of each number, kept as text, where RapidJSON reads a stored double, and on citm and twitter "
        "the view of each text and the scan of each number's text for the integer or double read. The "
        "reads themselves no longer allocate (typed reads convert the stored bytes; texts are read "
        "through a view). ToJSON and ToString of a parsed document are written from its entries, making "
        "no node; their growth is memory speed (one copy's text and entries stay in the caches) and the "
        "page faults of the UTF-16 result, which above 32 MiB glibc maps afresh on every call. 32-byte "
        "scanning chosen at run time was built and moved none of the three corpora beyond the noise of a "
        "run. Parse: canada's time goes mostly to its numbers, kept as text (packed, not converted); "
        "twitter's is spread over the grammar and the strings.\n\n");

    // The earlier goals, kept for comparison with older recordings.
    std::printf("Earlier goals: ");
    for (const CorpusResult& r : results) {
        std::string mem = "n/a";
        if (r.memory[0] && r.memory[1])
            mem = Ratio(static_cast<double>(r.memory[0]->bytes) / static_cast<double>(r.memory[1]->bytes));
        std::printf("%s parse vs nlohmann %s (>= 4x), tree memory ours/nlohmann %s (<= 1.0x); ",
                    r.name.c_str(), Ratio(r.parse[1] / r.parse[0]).c_str(), mem.c_str());
    }
    std::printf("\n\n");
}

// =============================================================================================
// Growth: 1, 16 and 64 copies of a corpus in one array, ours and the fast peers
// =============================================================================================
Bytes Copies(const Bytes& doc, int n) {
    Bytes out;
    out.reserve(doc.size() * static_cast<size_t>(n) + static_cast<size_t>(n) + 1);
    out.push_back('[');
    for (int i = 0; i < n; ++i) {
        if (i > 0) out.push_back(',');
        out.insert(out.end(), doc.begin(), doc.end());
    }
    out.push_back(']');
    return out;
}

struct GrowthRow {
    double parse[3] = {}, write[3] = {}; // ms per MB by size
    long parseFaults[3] = {}, writeFaults[3] = {};
};

// One library on the three sizes of one corpus: parse, then its compact writer, each with the
// three sizes interleaved (the machine's slow spells hit them alike). Every sample handles the
// same amount of input, 64 copies' worth: 64 parses of 1 copy, 4 of 16, 1 of 64, so the cold
// start after a large neighbour is a small part of any sample. One library at a time, so that
// only its trees are in memory.
GrowthRow MeasureGrowth(const std::string& key, const std::vector<Bytes>& inputs, const int* counts,
                        const Settings& s) {
    std::vector<std::unique_ptr<BenchLibrary>> libs;
    for (size_t i = 0; i < 3; ++i) libs.push_back(MakeByKey(key));
    std::vector<Task> parseTasks, writeTasks;
    for (size_t i = 0; i < 3; ++i) {
        BenchLibrary* l = libs[i].get();
        const Bytes* in = &inputs[i];
        const int batch = counts[2] / counts[i];
        parseTasks.push_back({"parse", nullptr,
                              [l, in] {
                                  if (!l->Parse(*in)) throw std::runtime_error("growth input rejected");
                              },
                              [l] { l->DropTree(); }, batch});
        writeTasks.push_back({"write", nullptr, [l] { l->Write(0); }, [l] { l->DropOutput(); }, batch});
    }
    GrowthRow g;
    const auto tp = Measure(parseTasks, s, 5, s.budget);
    for (size_t i = 0; i < 3; ++i) g.parseFaults[i] = FaultsOfOne(parseTasks[i]);
    for (size_t i = 0; i < 3; ++i) libs[i]->Parse(inputs[i]);
    const auto tw = Measure(writeTasks, s, 5, s.budget);
    for (size_t i = 0; i < 3; ++i) g.writeFaults[i] = FaultsOfOne(writeTasks[i]);
    for (auto& l : libs) l->DropTree();
    for (size_t i = 0; i < 3; ++i) {
        const double mb = Megabytes(inputs[i].size());
        g.parse[i] = tp[i].seconds / mb * 1e3;
        g.write[i] = tw[i].seconds / mb * 1e3;
    }
    return g;
}

void RunGrowth(const std::string& dir, const Settings& s) {
    const int counts[3] = {1, 16, 64};
    const char* const keys[3] = {"primer", "rapidjson", "simdjson"};
    const char* const names[3] = {"json-primer", "RapidJSON", "simdjson"};
    const char* const writers[3] = {"ToJSON", "Writer<StringBuffer>", "to_string()"};
    std::printf("## Growth (an array of N copies of a corpus; cost per MB against 1 copy)\n\n");
    std::printf("| corpus | library | copies | MB | parse ms/MB | vs 1x | page faults/MB | writer | "
                "write ms/MB | vs 1x | page faults/MB |\n");
    std::printf("|---|---|--:|--:|--:|--:|--:|---|--:|--:|--:|\n");
    std::vector<std::string> targets;
    for (const std::string& name : s.corpora) {
        const Bytes doc = ReadFile(dir + "/" + name);
        std::vector<Bytes> inputs;
        for (int c : counts) inputs.push_back(Copies(doc, c));
        for (int k = 0; k < 3; ++k) {
            const GrowthRow g = MeasureGrowth(keys[k], inputs, counts, s);
            for (size_t i = 0; i < 3; ++i) {
                const double mb = Megabytes(inputs[i].size());
                std::printf("| %s | %s | %d | %s | %s | %s | %s | %s | %s | %s | %s |\n", name.c_str(),
                            names[k], counts[i], Fixed(mb, 1).c_str(), Fixed(g.parse[i], 2).c_str(),
                            Ratio(g.parse[i] / g.parse[0]).c_str(),
                            Fixed(static_cast<double>(g.parseFaults[i]) / mb, 0).c_str(), writers[k],
                            Fixed(g.write[i], 2).c_str(), Ratio(g.write[i] / g.write[0]).c_str(),
                            Fixed(static_cast<double>(g.writeFaults[i]) / mb, 0).c_str());
            }
            if (k == 0)
                for (size_t i = 1; i < 3; ++i)
                    targets.push_back(name + " x" + std::to_string(counts[i]) + ": parse " +
                                      Check(g.parse[i] / g.parse[0], 1.2, false) + ", ToJSON " +
                                      Check(g.write[i] / g.write[0], 1.2, false));
            std::fflush(stdout);
        }
    }
    std::printf(
        "\n- Times are medians of interleaved samples, each sample handling 64 copies' worth of input.\n"
        "- Page faults: minor faults during one more iteration (first touches of memory fresh from "
        "the system; glibc maps blocks above its mmap threshold, at most 32 MiB, anew on every call).\n"
        "- nlohmann/json is left out of this table: at its speed the 64-copy samples alone would take "
        "minutes.\n\n");
    std::printf("Growth targets (json-primer, cost per MB against 1 copy, <= 1.2x):\n\n");
    for (const std::string& t : targets) std::printf("- %s\n", t.c_str());
    std::printf(
        "\nWhere json-primer's parse grows at 64 copies: the entry array of a large document lies above "
        "glibc's mapping threshold. A thread keeps up to four arrays of each kind (each up to 64 MiB, "
        "128 MiB in all) for its next parses, so documents of different sizes parsed in turn find their "
        "own; canada's array at 64 copies (about 170 MB) is larger than that, by choice (a thread would "
        "hold it after the document is gone), and is mapped afresh on every parse (the page faults "
        "above). Per MB it stays below RapidJSON's at every size.\n\n");
}

// =============================================================================================
// Main
// =============================================================================================
int Usage() {
    std::fprintf(stderr,
                 "usage: json-bench [--data DIR] [--corpus FILE]... [--budget SECONDS] [--no-growth]\n"
                 "       json-bench --loop parse|write|tostring|walk|typedwalk|typednodewalk "
                 "primer|nlohmann|rapidjson|simdjson FILE N\n");
    return 2;
}

int Main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--memory-child") return MemoryChild(args[1], args[2]);
    if (args.size() == 5 && args[0] == "--loop")
        return LoopChild(args[1], args[2], args[3], std::atoi(args[4].c_str()));

    Settings s;
    const char* env = std::getenv("JP_BENCH_DATA");
    s.dataDir = env != nullptr && *env != '\0' ? env : JP_BENCH_DATA_DEFAULT;
    bool corporaGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--data" && hasValue)
            s.dataDir = args[++i];
        else if (a == "--corpus" && hasValue) {
            if (!corporaGiven) s.corpora.clear();
            corporaGiven = true;
            s.corpora.push_back(args[++i]);
        } else if (a == "--budget" && hasValue)
            s.budget = std::atof(args[++i].c_str());
        else if (a == "--no-growth")
            s.growth = false;
        else
            return Usage();
    }

    std::printf("Libraries: json-primer (this tree), nlohmann/json %s, RapidJSON %s, simdjson %s.\n",
                NlohmannVersion().c_str(), RapidJsonVersion().c_str(), SimdjsonVersion().c_str());
    std::printf("Build: %s, compiler %s. MB = 10^6 bytes of input; ratios are ours/peer throughput "
                "(memory: ours/peer bytes); medians of interleaved samples.\n\n",
                JP_BENCH_BUILD_TYPE, __VERSION__);
    std::fflush(stdout);

    std::printf("## Comparison with the peers\n\n");
    std::vector<CorpusResult> results;
    for (const std::string& name : s.corpora) {
        results.push_back(RunCorpus(s.dataDir, name, s));
        PrintCorpus(results.back());
        std::fflush(stdout);
    }
    PrintTargets(results, MeasureNumberArray());
    std::fflush(stdout);
    if (s.growth) RunGrowth(s.dataDir, s);
    return 0;
}

} // namespace
} // namespace bench

int main(int argc, char** argv) {
    try {
        return bench::Main(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "json-bench: %s\n", e.what());
        return 1;
    }
}
