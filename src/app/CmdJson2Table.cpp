// `json2table`: interchange JSON loaded into a new in-memory table, then the table printed as
// interchange JSON again or as the dataset screen's grid lists it.
//
// A file that is one plain array is read an element at a time, twice: the first pass parses and
// loads every record into a scratch table holding one row (so any error is found before anything
// is printed, and the "I" fields that need 64 bits are known), the second loads each record again
// and prints it at once. So only one record and a window of the file are ever held, whatever the
// file's size. Anything else (standard input, a byte order mark, text that is not JSON, a record
// the table refuses) takes the whole-document way, which gives the exact error.
#include "app/CliIo.h"
#include "app/Commands.h"
#include "app/ParseDiagnostic.h"
#include "data/GridText.h"
#include "data/MemTable.h"
#include "interchange/DataSetJson.h"
#include "interchange/InterchangeMessages.h"
#include "json/JsonParser.h"
#include "json/JsonValue.h"
#include "rtl/Exceptions.h"
#include "rtl/Messages.h"
#include "rtl/Object.h"
#include "rtl/Utf8.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace app {

namespace {

using json::TJSONObject;

const json::TJSONObject::TJSONParseOptions kUtf8{json::TJSONObject::IsUTF8};

// The elements of a file that holds one JSON array, found by their brackets, quotation marks and
// commas without parsing them: each is handed out as a range of bytes for the parser. Whatever is
// not that plain shape (a byte order mark, a missing comma, nesting deeper than a record has,
// text after the array) stops the scan as not plain; whether it is JSON is for the parser to say.
class TElementScanner {
public:
    enum class TStep : uint8_t { Element, End, NotPlain };

    explicit TElementScanner(std::FILE* file) : FFile(file), FBuffer(1 << 20) {}

    const rtl::TBytes& Buffer() const noexcept { return FBuffer; }

    // The next element as [Begin, End) of Buffer(), valid until the next call.
    TStep Next(int32_t& Begin, int32_t& End) {
        if (FState == TState::Done) return TStep::End;
        if (FState == TState::Closing) return Finish();
        if (FState == TState::Start) {
            SkipBlanks();
            if (!Have() || Byte() != '[') return TStep::NotPlain;
            FStart = ++FPos;
            SkipBlanks();
            if (Have() && Byte() == ']') {
                ++FPos;
                return Finish();
            }
            FState = TState::InArray;
        }
        FStart = FPos; // the element before may go
        SkipBlanks();
        FStart = FPos;
        if (!Have() || !ScanValue()) return TStep::NotPlain;
        const size_t length = FPos - FStart;
        SkipBlanks(); // reading on may move the element within the buffer, never drop it
        if (!Have()) return TStep::NotPlain;
        if (Byte() == ',') {
            ++FPos;
            SkipBlanks();
            if (!Have() || Byte() == ']') return TStep::NotPlain;
        } else if (Byte() == ']') {
            ++FPos;
            FState = TState::Closing;
        } else {
            return TStep::NotPlain;
        }
        if (++FCount == INT32_MAX) return TStep::NotPlain;
        Begin = static_cast<int32_t>(FStart);
        End = static_cast<int32_t>(FStart + length);
        return TStep::Element;
    }

private:
    enum class TState : uint8_t { Start, InArray, Closing, Done };
    static constexpr int kMaxDepth = 64;

    TStep Finish() {
        FStart = FPos;
        SkipBlanks();
        if (Have()) return TStep::NotPlain;
        FState = TState::Done;
        return TStep::End;
    }

    // Whether a byte is at FPos, reading more of the file when needed. Bytes from FStart on are
    // kept (moved to the front, or the buffer grown) so the element being scanned stays whole.
    bool Have() {
        if (FPos < FEnd) return true;
        if (FEof) return false;
        const size_t keep = FStart;
        if (keep > 0) {
            std::copy(FBuffer.begin() + static_cast<ptrdiff_t>(keep),
                      FBuffer.begin() + static_cast<ptrdiff_t>(FEnd), FBuffer.begin());
            FEnd -= keep;
            FPos -= keep;
            FStart -= keep;
        }
        if (FEnd == FBuffer.size()) {
            if (FBuffer.size() >= size_t(INT32_MAX) / 2) return false;
            FBuffer.resize(FBuffer.size() * 2);
        }
        const size_t got = std::fread(FBuffer.data() + FEnd, 1, FBuffer.size() - FEnd, FFile);
        if (got == 0) {
            FEof = true;
            return false;
        }
        FEnd += got;
        return true;
    }
    uint8_t Byte() const { return FBuffer[FPos]; }

    void SkipBlanks() {
        while (Have() && (Byte() == ' ' || Byte() == '\t' || Byte() == '\n' || Byte() == '\r')) ++FPos;
    }

    // One value from FStart: a string, an object or array (by bracket depth), or a scalar up to
    // the next blank, comma or bracket. False at the end of the file or beyond kMaxDepth.
    bool ScanValue() {
        const uint8_t first = Byte();
        if (first == '"') {
            ++FPos;
            return ScanStringRest();
        }
        if (first == '{' || first == '[') {
            int depth = 0;
            while (Have()) {
                const uint8_t c = Byte();
                ++FPos;
                if (c == '"') {
                    if (!ScanStringRest()) return false;
                } else if (c == '{' || c == '[') {
                    if (++depth > kMaxDepth) return false;
                } else if (c == '}' || c == ']') {
                    if (--depth == 0) return true;
                }
            }
            return false;
        }
        while (Have()) {
            const uint8_t c = Byte();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == ']' || c == '}') break;
            ++FPos;
        }
        return FPos > FStart;
    }

    // After an opening quotation mark: up to and past the closing one.
    bool ScanStringRest() {
        while (Have()) {
            const uint8_t c = Byte();
            ++FPos;
            if (c == '"') return true;
            if (c == '\\') {
                if (!Have()) return false;
                ++FPos;
            }
        }
        return false;
    }

    std::FILE* FFile;
    rtl::TBytes FBuffer;
    size_t FStart = 0, FPos = 0, FEnd = 0;
    bool FEof = false;
    TState FState = TState::Start;
    int32_t FCount = 0;
};

struct TFileCloser {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using TFile = std::unique_ptr<std::FILE, TFileCloser>;

// Calls Each(element, index) for every element of the file's array in order, then returns true;
// false as soon as the file is not a plain array or an element is not JSON.
template <class F> bool ForEachElement(const std::string& path, F&& Each) {
    TFile file(std::fopen(path.c_str(), "rb"));
    if (file == nullptr) return false;
    TElementScanner scanner(file.get());
    for (int32_t k = 0;; ++k) {
        int32_t begin = 0, end = 0;
        const TElementScanner::TStep step = scanner.Next(begin, end);
        if (step == TElementScanner::TStep::NotPlain) return false;
        if (step == TElementScanner::TStep::End) {
            if (k == 0) Each(nullptr, 0); // the empty array
            return true;
        }
        const std::unique_ptr<json::TJSONValue> element(
            TJSONObject::ParseJSONValue(scanner.Buffer(), begin, end, kUtf8));
        if (element == nullptr) return false;
        Each(element.get(), k);
    }
}

// The streamed way; nullopt when the file must take the whole-document way (nothing printed).
std::optional<int> StreamedJson2Table(const TArgs& Args, const TJson2TableOptions& Options,
                                      const std::string& path) {
    Args.SetSubject(path);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > kMaxInputBytes)
        return std::nullopt;

    // First pass: every record loaded once into a table that keeps no rows; which "I" fields
    // hold values only 64 bits take.
    std::vector<rtl::String> wide;
    try {
        data::TMemTable scratch;
        interchange::TJSONRecordLoader loader(&scratch);
        const bool plain = ForEachElement(path, [&](const json::TJSONValue* element, int32_t k) {
            if (k == 0) loader.Start(element, nullptr);
            if (element == nullptr) return;
            loader.Load(element, k);
            scratch.CheckBrowseMode();
            loader.NoteWideValues(wide);
            scratch.EmptyDataSet();
        });
        if (!plain) return std::nullopt;
    } catch (const rtl::Exception&) {
        return std::nullopt; // the whole-document way reports it, with the same words
    }

    // Second pass: each record loaded again and printed at once.
    data::TMemTable table;
    interchange::TJSONRecordLoader loader(&table);
    const bool grid = Options.Grid;
    interchange::TDataSetJSONWriter writer(&table, !Options.NoHeader, Options.Objects,
                                           [](std::string_view part) { Write(stdout, part); });
    int64_t rows = 0;
    const bool plain = ForEachElement(path, [&](const json::TJSONValue* element, int32_t k) {
        if (k == 0) {
            loader.Start(element, &wide);
            if (grid)
                WriteUtf8(stdout, data::GridHeaderLine(table));
            else
                writer.Begin();
        }
        if (element == nullptr) return;
        loader.Load(element, k);
        table.CheckBrowseMode();
        if (!table.IsEmpty()) {
            table.First();
            if (grid)
                WriteUtf8(stdout, data::GridRowLine(table, rows++));
            else
                writer.WriteRecord();
        }
        table.EmptyDataSet();
    });
    // The file changed between the passes.
    if (!plain) throw rtl::EConvertError(interchange::STextNotJSON);
    if (!grid) {
        writer.End();
        Write(stdout, "\n");
    }
    return kExitOk;
}

} // namespace

int Json2TableMain(const TArgs& Args, const TJson2TableOptions& Options) {
    const std::string& file = Args.Operands()[0];
    if (file != "-")
        if (const std::optional<int> status = StreamedJson2Table(Args, Options, file)) return *status;
    int status = kExitOk;
    auto bytes = ReadOperand(Args, file, status);
    if (!bytes) return status;
    data::TMemTable table;
    {
        // The file's bytes go to the parser as they are, as JSONTextToDataSet parses its text:
        // malformed UTF-8 is reported rather than read as replacement characters. Text that is no
        // JSON gets the located diagnostic.
        const std::unique_ptr<json::TJSONValue> parsed(ParseOrDiagnose(file, *bytes, kUtf8));
        rtl::TBytes().swap(*bytes);
        if (parsed == nullptr) return kExitFailed;
        // The screen says only "Invalid class typecast"; here the message says what stood there.
        if (dynamic_cast<json::TJSONArray*>(parsed.get()) == nullptr)
            throw rtl::EInvalidCast(rtl::String(rtl::SInvalidCast) + u": expected an array, found " +
                                    rtl::Utf8Decode(JsonKindText(parsed.get())));
        interchange::JSONArrayToDataSet(rtl::As<json::TJSONArray>(parsed.get()), &table);
    }
    // Printed as it is written, a line or a record at a time.
    if (Options.Grid) {
        WriteUtf8(stdout, data::GridHeaderLine(table));
        table.First();
        for (int64_t r = 0; !table.Eof(); ++r, table.Next()) WriteUtf8(stdout, data::GridRowLine(table, r));
    } else {
        interchange::WriteDataSetJSON(&table, !Options.NoHeader, Options.Objects,
                                      [](std::string_view part) { Write(stdout, part); });
        Write(stdout, "\n");
    }
    return kExitOk;
}

} // namespace app
