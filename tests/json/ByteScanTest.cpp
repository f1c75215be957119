// The byte scans give the same answer at every level (AVX2, SSE2, the plain loop) as their rules
// say one byte at a time, and the bulk UTF-8 decoder of string text the same units and stops as a
// decoder written from RFC 3629. Every input lies in a heap block of exactly its size, so that
// AddressSanitizer sees a read past it.
#include "json/JsonValue.h"
#include "json/detail/ByteScan.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace json;
using namespace json::detail;

namespace {

// The levels this processor runs; each test sets them in turn and restores the level it found.
std::vector<TScanLevel> Levels() {
    std::vector<TScanLevel> levels{TScanLevel::Plain};
    if (BestScanLevel() >= TScanLevel::Sse2) levels.push_back(TScanLevel::Sse2);
    if (BestScanLevel() >= TScanLevel::Avx2) levels.push_back(TScanLevel::Avx2);
    return levels;
}

const char* LevelName(TScanLevel level) {
    switch (level) {
    case TScanLevel::Plain: return "plain";
    case TScanLevel::Sse2: return "SSE2";
    case TScanLevel::Avx2: return "AVX2";
    }
    return "?";
}

class ScanLevels : public ::testing::Test {
protected:
    void TearDown() override { SetScanLevel(FFound); }

private:
    TScanLevel FFound = ScanLevel();
};

// One scan: what fills a run, which units stop it (its rule, one unit at a time), and the call.
template <class Unit> struct ScanCase {
    const char* name;
    std::function<Unit(size_t)> filler; // the unit at index i of a run that nothing stops
    std::function<bool(unsigned)> stops;
    std::function<size_t(const Unit*, size_t, size_t)> scan; // (data, from, end): where it stops
};

bool IsWhite(unsigned b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r'; }
bool IsPlainByte(unsigned u) { return u >= 0x20 && u < 0x80 && u != '"' && u != '/' && u != '\\'; }

std::vector<ScanCase<uint8_t>> ByteScans() {
    const std::string stringFill = "a Z/\x01\x7F{:'";
    const std::string outputFill = "a Z!~\x7F{:'0";
    return {
        {"SkipWhitespace", [](size_t i) { return static_cast<uint8_t>(" \t\n\r"[i % 4]); },
         [](unsigned b) { return !IsWhite(b); },
         [](const uint8_t* d, size_t from, size_t end) {
             return static_cast<size_t>(
                 SkipWhitespace(d, static_cast<int32_t>(from), static_cast<int32_t>(end)));
         }},
        {"SkipDigits", [](size_t i) { return static_cast<uint8_t>('0' + i % 10); },
         [](unsigned b) { return b < '0' || b > '9'; },
         [](const uint8_t* d, size_t from, size_t end) {
             return static_cast<size_t>(SkipDigits(d, static_cast<int32_t>(from), static_cast<int32_t>(end)));
         }},
        {"SkipStringRun (stop at non-ASCII)",
         [stringFill](size_t i) { return static_cast<uint8_t>(stringFill[i % stringFill.size()]); },
         [](unsigned b) { return b == '"' || b == '\\' || b >= 0x80; },
         [](const uint8_t* d, size_t from, size_t end) {
             return static_cast<size_t>(
                 SkipStringRun(d, static_cast<int32_t>(from), static_cast<int32_t>(end), true));
         }},
        {"SkipStringRun (bytes kept)",
         [stringFill](size_t i) { return static_cast<uint8_t>(stringFill[i % stringFill.size()]); },
         [](unsigned b) { return b == '"' || b == '\\'; },
         [](const uint8_t* d, size_t from, size_t end) {
             return static_cast<size_t>(
                 SkipStringRun(d, static_cast<int32_t>(from), static_cast<int32_t>(end), false));
         }},
        {"PlainOutputRun (bytes)",
         [outputFill](size_t i) { return static_cast<uint8_t>(outputFill[i % outputFill.size()]); },
         [](unsigned b) { return !IsPlainByte(b); },
         [](const uint8_t* d, size_t from, size_t end) {
             return from + PlainOutputRun(d + from, end - from);
         }},
    };
}

ScanCase<char16_t> UnitScan() {
    return {"PlainOutputRun (UTF-16)",
            [](size_t i) { return static_cast<char16_t>(u"a Z!~\x7F{:'0"[i % 10]); },
            [](unsigned u) { return !IsPlainByte(u); },
            [](const char16_t* d, size_t from, size_t end) {
                return from + PlainOutputRun(d + from, end - from);
            }};
}

// Runs the scan on a run of `length` filler units from `from`, with `stop` put at each index in
// `at` (an index past the run puts none there); expects the first index whose unit stops it.
template <class Unit>
bool ScanAgrees(const ScanCase<Unit>& c, TScanLevel level, size_t length, size_t from,
                const std::vector<std::pair<size_t, unsigned>>& placed) {
    std::unique_ptr<Unit[]> data(new Unit[length]);
    for (size_t i = 0; i < length; ++i) data[i] = c.filler(i);
    for (const auto& [at, unit] : placed)
        if (at < length) data[at] = static_cast<Unit>(unit);
    size_t expected = from;
    while (expected < length && !c.stops(data[expected])) ++expected;
    const size_t got = c.scan(data.get(), from, length);
    EXPECT_EQ(got, expected) << c.name << " at " << LevelName(level) << ": length " << length << ", from "
                             << from << ", first placed unit 0x" << std::hex
                             << (placed.empty() ? 0u : placed[0].second) << std::dec << " at "
                             << (placed.empty() ? 0 : placed[0].first);
    return got == expected;
}

// Runs a sweep over the byte scans and the unit scan; false at the first disagreement.
bool EveryScan(const std::function<bool(const ScanCase<uint8_t>&)>& bytes,
               const std::function<bool(const ScanCase<char16_t>&)>& units) {
    for (const auto& c : ByteScans())
        if (!bytes(c)) return false;
    return units(UnitScan());
}

} // namespace

TEST_F(ScanLevels, ThisMachineRunsTheWidestLevelItHas) {
    // The suite is meant to run where AVX2 exists, so that every level is tested; elsewhere it
    // says which levels it could not reach.
    if (BestScanLevel() != TScanLevel::Avx2)
        GTEST_SKIP() << "no AVX2 here: only " << LevelName(BestScanLevel());
    EXPECT_EQ(SetScanLevel(TScanLevel::Avx2), TScanLevel::Avx2);
    EXPECT_EQ(ScanLevel(), TScanLevel::Avx2);
    EXPECT_EQ(SetScanLevel(TScanLevel::Plain), TScanLevel::Plain);
    EXPECT_EQ(ScanLevel(), TScanLevel::Plain);
}

// Every length 0-100 (across the 16- and 32-byte blocks), from the start and from a byte in, with
// a stop at every index (the stop bytes taken in turn from a list of near misses), alone or
// followed by a second stop at the last index, which must not win.
TEST_F(ScanLevels, EveryLengthAndStopIndex) {
    const unsigned nearMisses[] = {0x00, '"',  '\\', '/', ':', 'x',  0x7F,
                                   0x80, 0xFF, 0x0B, ' ', '9', 0x1F, 0xB0};
    const unsigned unitMisses[] = {0x00, '"',   '\\',   '/',    0x1F,   0x80,
                                   0xFF, 0x100, 0x2028, 0xD800, 0xFFFF, 0x7F};
    for (TScanLevel level : Levels()) {
        ASSERT_EQ(SetScanLevel(level), level);
        const auto sweep = [&](const auto& c, const auto& misses, unsigned last) {
            const size_t n = std::size(misses);
            for (size_t length = 0; length <= 100; ++length)
                for (size_t from = 0; from <= std::min<size_t>(length, 1); ++from)
                    for (size_t at = from; at <= length; ++at) {
                        const unsigned stop = misses[(at + length) % n];
                        if (!ScanAgrees(c, level, length, from, {{at, stop}})) return false;
                        if (at + 1 < length &&
                            !ScanAgrees(c, level, length, from, {{at, stop}, {length - 1, last}}))
                            return false;
                    }
            return true;
        };
        EXPECT_TRUE(EveryScan([&](const auto& c) { return sweep(c, nearMisses, 0x22); },
                              [&](const auto& c) { return sweep(c, unitMisses, 0x22); }));
    }
}

// Every byte value (and the units around the byte range) as the stop, at the block edges.
TEST_F(ScanLevels, EveryByteAsTheStop) {
    const size_t lengths[] = {1, 15, 16, 17, 31, 32, 33, 47, 48, 63, 64, 65, 100};
    std::vector<unsigned> units;
    for (unsigned u = 0; u < 0x100; ++u) units.push_back(u);
    for (unsigned u : {0x100u, 0x17Fu, 0x7FFu, 0x2028u, 0x8000u, 0xD800u, 0xDFFFu, 0xFFFFu})
        units.push_back(u);
    for (TScanLevel level : Levels()) {
        ASSERT_EQ(SetScanLevel(level), level);
        const auto sweep = [&](const auto& c, unsigned last) {
            for (size_t length : lengths)
                for (size_t at : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{31},
                                  size_t{32}, size_t{33}, size_t{48}, length - 1})
                    for (unsigned stop : units)
                        if (stop <= last && at < length && !ScanAgrees(c, level, length, 0, {{at, stop}}))
                            return false;
            return true;
        };
        EXPECT_TRUE(EveryScan([&](const auto& c) { return sweep(c, 0xFF); },
                              [&](const auto& c) { return sweep(c, 0xFFFF); }));
    }
}

// Parsing and writing the corpora gives the same texts at every level.
TEST_F(ScanLevels, CorporaReadAndWrittenAlikeAtEveryLevel) {
    for (const char* name : {"canada.json", "citm_catalog.json", "twitter.json"}) {
        std::ifstream in(std::string(JP_BENCH_DATA_DIR) + "/" + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        String firstJson, firstText;
        for (TScanLevel level : Levels()) {
            ASSERT_EQ(SetScanLevel(level), level);
            std::unique_ptr<TJSONValue> doc(TJSONObject::ParseJSONValue(bytes));
            ASSERT_NE(doc, nullptr) << name << " at " << LevelName(level);
            const String json = doc->ToJSON(), text = doc->ToString();
            if (level == TScanLevel::Plain) {
                firstJson = json;
                firstText = text;
                continue;
            }
            EXPECT_TRUE(json == firstJson) << name << ": ToJSON differs at " << LevelName(level);
            EXPECT_TRUE(text == firstText) << name << ": ToString differs at " << LevelName(level);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The bulk decoder of string text
// ---------------------------------------------------------------------------------------------
namespace {

struct Decoded {
    std::u16string units;
    size_t stop;    // the index decoding stopped at
    bool malformed; // at a sequence that is no UTF-8
};

// From RFC 3629: a lead announces 2-4 bytes, followers are 10xxxxxx, and the code point must need
// that many bytes and be no surrogate nor above U+10FFFF. Stops at '"', '\\' and the end.
Decoded ReferenceDecode(const std::string& s) {
    Decoded d{u"", 0, false};
    size_t p = 0;
    while (p < s.size()) {
        const auto b = static_cast<uint8_t>(s[p]);
        if (b == '"' || b == '\\') break;
        if (b < 0x80) {
            d.units += static_cast<char16_t>(b);
            ++p;
            continue;
        }
        const size_t length = b >= 0xC0 && b < 0xE0   ? 2
                              : b >= 0xE0 && b < 0xF0 ? 3
                              : b >= 0xF0 && b < 0xF8 ? 4
                                                      : 0;
        bool ok = length != 0 && p + length <= s.size();
        uint32_t cp = length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
        for (size_t k = 1; ok && k < length; ++k) {
            const auto c = static_cast<uint8_t>(s[p + k]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (!ok || cp < least || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            d.malformed = true;
            break;
        }
        if (cp < 0x10000) {
            d.units += static_cast<char16_t>(cp);
        } else {
            d.units += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            d.units += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
        p += length;
    }
    d.stop = p;
    return d;
}

// Decodes as the parser does: again and again while the room runs out.
Decoded DecodeInBatches(const std::string& s, size_t room) {
    std::unique_ptr<uint8_t[]> data(new uint8_t[s.size()]);
    std::copy(s.begin(), s.end(), data.get());
    Decoded d{u"", 0, false};
    int32_t pos = 0;
    for (;;) {
        std::unique_ptr<char16_t[]> out(new char16_t[room]);
        const TDecodedRun run =
            DecodeStringText(data.get(), pos, static_cast<int32_t>(s.size()), out.get(), out.get() + room);
        d.units.append(out.get(), run.out);
        pos = run.pos;
        if (run.stop == TDecodeStop::Room) continue;
        d.malformed = run.stop == TDecodeStop::Malformed;
        break;
    }
    d.stop = static_cast<size_t>(pos);
    return d;
}

std::string Hex(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        out += "0123456789ABCDEF"[c >> 4];
        out += "0123456789ABCDEF"[c & 15];
        out += ' ';
    }
    return out;
}

} // namespace

class BulkDecode : public ScanLevels {};

TEST_F(BulkDecode, AgreesWithAReferenceDecoderAtEveryLevel) {
    // Characters at the edges of each length, characters of Japanese text (most often in runs),
    // stops, and sequences that are no UTF-8: overlong, surrogates, above U+10FFFF, cut, stray.
    // clang-format off
    const std::vector<std::string> pieces = {
        "a", "Z", " ", "\x01", "\x7F", "\"", "\\", "abcdefghij",
        "\xC2\x80", "\xC3\xA9", "\xDF\xBF", "\xE0\xA0\x80", "\xE6\x97\xA5", "\xE6\x9C\xAC", "\xE8\xAA\x9E",
        "\xE3\x81\xAE", "\xED\x9F\xBF", "\xEE\x80\x80", "\xEF\xBF\xBF", "\xF0\x90\x80\x80", "\xF0\x9F\x98\x80",
        "\xF4\x8F\xBF\xBF",
        "\xC0\xAF", "\xC1\xBF", "\xE0\x9F\xBF", "\xED\xA0\x80", "\xED\xBF\xBF", "\xF0\x8F\xBF\xBF",
        "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\x80", "\xBF", "\xFF", "\xC3",
        "\xE6\x97", "\xF0\x9F\x98", "\xE6\x41\x41", "\xE6\x97\x41", "\xC3\xC3\xA9"};
    // clang-format on
    const size_t wellFormed = 14; // pieces[8..21] are well-formed multi-byte characters
    std::mt19937_64 rng(20261217);
    const auto below = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    for (int i = 0; i < 60000; ++i) {
        const TScanLevel level = Levels()[static_cast<size_t>(i) % Levels().size()];
        ASSERT_EQ(SetScanLevel(level), level);
        std::string s;
        for (size_t k = 0, n = below(40); k < n; ++k)
            s += below(3) != 0 ? pieces[8 + below(wellFormed)] : pieces[below(pieces.size())];
        const Decoded expected = ReferenceDecode(s);
        const Decoded got = DecodeInBatches(s, 8 + below(3) * below(40));
        ASSERT_TRUE(got.units == expected.units && got.stop == expected.stop &&
                    got.malformed == expected.malformed)
            << LevelName(level) << ": " << Hex(s) << "\nstop " << got.stop << " (expected " << expected.stop
            << "), malformed " << got.malformed << ", units " << got.units.size() << " (expected "
            << expected.units.size() << ")";
    }
}
