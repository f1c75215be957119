// RapidJSON behind the benchmark interface: Document::Parse (default flags, or with
// kParseFullPrecisionFlag), Writer<StringBuffer>, and a walk over its DOM.
//
// The headers are used as Debian ships them: no RAPIDJSON_SSE2/SSE42 (their SIMD whitespace
// skipping is off), the default MemoryPoolAllocator.
#include "BenchLibrary.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace bench {
namespace {

// Adds a value and its descendants to the tally, one recursive call per member value or array
// element. RapidJSON has separate types for true and false, hence the two labels that share a
// body.
void WalkValue(const rapidjson::Value& v, WalkTally& t) {
    switch (v.GetType()) {
    case rapidjson::kObjectType:
        ++t.objects;
        for (const auto& m : v.GetObject()) {
            ++t.members;
            t.textUnits += m.name.GetStringLength();
            WalkValue(m.value, t);
        }
        break;
    case rapidjson::kArrayType:
        ++t.arrays;
        for (const auto& e : v.GetArray()) WalkValue(e, t);
        break;
    case rapidjson::kStringType:
        ++t.scalars;
        t.textUnits += v.GetStringLength();
        break;
    case rapidjson::kNumberType:
        ++t.scalars;
        // The order matters: once doubles and everything that fits int64 are taken, only integers
        // above the int64 maximum remain for GetUint64. So 1.5 takes the first branch, 7 the
        // second and 9223372036854775808 the third.
        if (v.IsDouble())
            t.numberSum += v.GetDouble();
        else if (v.IsInt64())
            t.numberSum += static_cast<double>(v.GetInt64());
        else
            t.numberSum += static_cast<double>(v.GetUint64());
        break;
    case rapidjson::kTrueType:
    case rapidjson::kFalseType:
        ++t.scalars;
        t.numberSum += v.GetBool() ? 1 : 0;
        break;
    default: // null
        ++t.scalars;
        break;
    }
}

class RapidJson final : public BenchLibrary {
public:
    explicit RapidJson(bool fullPrecision) : fullPrecision_(fullPrecision) {}

    std::string Name() const override { return fullPrecision_ ? "RapidJSON (full precision)" : "RapidJSON"; }

    bool Parse(const Bytes& input) override {
        // A fresh Document brings its own allocator, so memory from an earlier parse does not pile
        // up in a reused pool.
        tree_ = std::make_unique<rapidjson::Document>();
        const char* text = reinterpret_cast<const char*>(input.data());
        // The flag is a template argument, so the runtime bool has to choose between two separate
        // calls. Both pass the length, so the input needs no terminating zero.
        if (fullPrecision_)
            tree_->Parse<rapidjson::kParseFullPrecisionFlag>(text, input.size());
        else
            tree_->Parse(text, input.size());
        // After a failed parse tree_ still holds a Document, so callers must go by this result and
        // not by the pointer.
        return !tree_->HasParseError();
    }
    // Frees the values together with their allocator. Write and Walk dereference tree_, so another
    // Parse must come before them.
    void DropTree() override { tree_.reset(); }

    std::string WriterName(int) const override { return "Writer<StringBuffer>"; }
    size_t Write(int) override {
        // The buffer is a member because it must outlive the local writer, which only refers to
        // it; the output then stays allocated until DropOutput or the next Write.
        out_ = std::make_unique<rapidjson::StringBuffer>();
        rapidjson::Writer<rapidjson::StringBuffer> writer(*out_);
        tree_->Accept(writer);
        return out_->GetSize();
    }
    void DropOutput() override { out_.reset(); }

    void Walk(WalkTally& tally) const override { WalkValue(*tree_, tally); }

private:
    bool fullPrecision_;
    std::unique_ptr<rapidjson::Document> tree_;
    std::unique_ptr<rapidjson::StringBuffer> out_;
};

} // namespace

std::unique_ptr<BenchLibrary> MakeRapidJson(bool fullPrecision) {
    return std::make_unique<RapidJson>(fullPrecision);
}

std::string RapidJsonVersion() { return RAPIDJSON_VERSION_STRING; }

} // namespace bench
