// interchange-bench: the dataset-JSON converter on a 100,000-row, 8-field table, against the
// same data parsed and printed as plain JSON by the library alone, in one run. Prints a Markdown
// table of CPU milliseconds (median of interleaved rounds) and the ratios interchange / plain.
//
// Usage: interchange-bench [--rows N] [--rounds N]
//
// What each row compares:
// - write: DataSetToJSONText of the open table (walk, field texts, tree, ToJSON) against ToJSON
//   of the same array already parsed into a tree;
// - read: JSONTextToDataSet into a new in-memory table (UTF-8 bytes, parse, header, one row per
//   record with each value converted to its field's type) against ParseJSONValue of the same
//   text's UTF-8 bytes (the tree destroyed outside the clock).
#include "data/MemTable.h"
#include "interchange/DataSetJson.h"
#include "json/Json.h"
#include "rtl/IntConv.h"
#include "rtl/Utf8.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace data;
using rtl::String;

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A table of plausible rows: every value differs, texts hold CJK characters and quotes.
void FillTable(TMemTable& t, int rows) {
    t.FieldDefs()->Add(u"ID", ftInteger);
    t.FieldDefs()->Add(u"Code", ftString, 20);
    t.FieldDefs()->Add(u"名称", ftString, 40);
    t.FieldDefs()->Add(u"Note", ftMemo);
    t.FieldDefs()->Add(u"Price", ftCurrency);
    t.FieldDefs()->Add(u"Ratio", ftFloat);
    t.FieldDefs()->Add(u"Day", ftDateTime);
    t.FieldDefs()->Add(u"Active", ftBoolean);
    t.Open();
    TFields& f = *t.Fields();
    for (int i = 0; i < rows; ++i) {
        t.Append();
        f[0]->SetAsInteger(i + 1);
        f[1]->SetAsString(u"P-" + rtl::IntToStr(100000 + i));
        f[2]->SetAsString(u"项目 " + rtl::IntToStr(i % 977) + u" \"阶段\"");
        f[3]->SetAsString(u"Row " + rtl::IntToStr(i) + u": notes with a \\ backslash and 中文 text");
        f[4]->SetAsCurrency(rtl::Currency::FromRaw(int64_t(i) * 12345 % 100000000));
        f[5]->SetAsFloat(static_cast<double>(i) / 7.0);
        f[6]->SetAsDateTime(rtl::TDateTime(40000.0 + i / 24.0));
        f[7]->SetAsBoolean(i % 3 == 0);
        t.Post();
    }
}

struct TTask {
    const char* name;
    std::function<void()> run;
    std::vector<double> samples;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    int rows = 100000, rounds = 7;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--rows") == 0)
            rows = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::atoi(argv[i + 1]);
    }
    TMemTable table;
    FillTable(table, rows);

    // The inputs of the plain tasks are the interchange texts themselves.
    const String arrays = interchange::DataSetToJSONText(&table, true, false);
    const String objects = interchange::DataSetToJSONText(&table, true, true);
    auto parse = [](const String& text) {
        const rtl::TBytes bytes = rtl::Utf8Bytes(text);
        return std::unique_ptr<json::TJSONValue>(json::TJSONObject::ParseJSONValue(
            bytes, 0, static_cast<int32_t>(bytes.size()), {json::TJSONObject::IsUTF8}));
    };
    const auto arraysTree = parse(arrays);
    const auto objectsTree = parse(objects);

    volatile size_t sink = 0;
    std::vector<std::unique_ptr<json::TJSONValue>> garbage;
    std::vector<std::unique_ptr<TMemTable>> tables;
    TTask tasks[] = {
        {"write arrays: DataSetToJSONText",
         [&] { sink = sink + interchange::DataSetToJSONText(&table, true, false).size(); },
         {}},
        {"write arrays: ToJSON of the tree", [&] { sink = sink + arraysTree->ToJSON().size(); }, {}},
        {"read arrays: JSONTextToDataSet",
         [&] {
             tables.push_back(std::make_unique<TMemTable>());
             interchange::JSONTextToDataSet(arrays, tables.back().get());
         },
         {}},
        {"read arrays: ParseJSONValue", [&] { garbage.push_back(parse(arrays)); }, {}},
        {"write objects: DataSetToJSONText",
         [&] { sink = sink + interchange::DataSetToJSONText(&table, true, true).size(); },
         {}},
        {"write objects: ToJSON of the tree", [&] { sink = sink + objectsTree->ToJSON().size(); }, {}},
        {"read objects: JSONTextToDataSet",
         [&] {
             tables.push_back(std::make_unique<TMemTable>());
             interchange::JSONTextToDataSet(objects, tables.back().get());
         },
         {}},
        {"read objects: ParseJSONValue", [&] { garbage.push_back(parse(objects)); }, {}},
    };
    const size_t n = std::size(tasks);
    for (int r = 0; r < rounds; ++r) {
        for (size_t k = 0; k < n; ++k) {
            TTask& t = tasks[(k + static_cast<size_t>(r)) % n];
            const double t0 = ThreadSeconds();
            t.run();
            t.samples.push_back(ThreadSeconds() - t0);
            garbage.clear(); // outside the clock
            tables.clear();
        }
    }

    std::printf("## Dataset-JSON interchange (%d rows, 8 fields)\n\n", rows);
    std::printf(
        "`interchange-bench` (%s): a table of %d rows with fields Integer, String(20), String(40) with CJK "
        "text, Memo, Currency, Float, DateTime, Boolean; its interchange text with a header is %.1f MB as "
        "UTF-8 with array records and %.1f MB with object records. CPU ms, median of %d interleaved rounds; "
        "the plain tasks run the library alone on the same text.\n\n",
        JP_BENCH_BUILD_TYPE, rows, static_cast<double>(rtl::Utf8Encode(arrays).size()) / 1e6,
        static_cast<double>(rtl::Utf8Encode(objects).size()) / 1e6, rounds);
    std::printf("| operation | interchange ms | plain JSON ms | interchange / plain |\n|---|--:|--:|--:|\n");
    const char* labels[] = {"write, array records (DataSetToJSONText vs ToJSON)",
                            "read, array records (JSONTextToDataSet vs ParseJSONValue)",
                            "write, object records (DataSetToJSONText vs ToJSON)",
                            "read, object records (JSONTextToDataSet vs ParseJSONValue)"};
    for (size_t k = 0; k < n; k += 2) {
        const double a = Median(tasks[k].samples) * 1e3, b = Median(tasks[k + 1].samples) * 1e3;
        std::printf("| %s | %.0f | %.0f | %.2fx |\n", labels[k / 2], a, b, a / b);
    }
    std::printf("\n");
    return sink == 0 ? 1 : 0;
}
