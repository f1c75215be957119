// simdjson behind the benchmark interface: its DOM API (dom::parser::parse, to_string, and a walk
// over dom::element).
//
// simdjson reads a few bytes past the end of its input, so its input needs padding. The parse
// here is the idiomatic one from unpadded bytes, parse(buf, len) with realloc_if_needed on: the
// parser copies the input into a padded buffer it keeps, and that copy is part of the timed parse
// and of the memory the parser holds. One parser is reused from parse to parse, as its
// documentation recommends; the document lives inside the parser.
#include "BenchLibrary.h"

#include <simdjson.h>

#include <stdexcept>

namespace bench {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

void WalkValue(element v, WalkTally& t) {
    switch (v.type()) {
    case element_type::OBJECT:
        ++t.objects;
        for (simdjson::dom::key_value_pair m : simdjson::dom::object(v)) {
            ++t.members;
            t.textUnits += m.key.size();
            WalkValue(m.value, t);
        }
        break;
    case element_type::ARRAY:
        ++t.arrays;
        for (element e : simdjson::dom::array(v)) WalkValue(e, t);
        break;
    case element_type::STRING:
        ++t.scalars;
        t.textUnits += std::string_view(v).size();
        break;
    case element_type::INT64:
        ++t.scalars;
        t.numberSum += static_cast<double>(int64_t(v));
        break;
    case element_type::UINT64:
        ++t.scalars;
        t.numberSum += static_cast<double>(uint64_t(v));
        break;
    case element_type::DOUBLE:
        ++t.scalars;
        t.numberSum += double(v);
        break;
    case element_type::BOOL:
        ++t.scalars;
        t.numberSum += bool(v) ? 1 : 0;
        break;
    default: // null
        ++t.scalars;
        break;
    }
}

class Simdjson final : public BenchLibrary {
public:
    std::string Name() const override { return "simdjson"; }

    bool Parse(const Bytes& input) override {
        auto result = parser_.parse(reinterpret_cast<const char*>(input.data()), input.size());
        if (result.error() != simdjson::SUCCESS) {
            has_ = false;
            return false;
        }
        root_ = result.value_unsafe();
        has_ = true;
        return true;
    }
    // The document belongs to the parser, which is reused: dropping forgets the root only.
    void DropTree() override { has_ = false; }

    std::string WriterName(int) const override { return "to_string()"; }
    size_t Write(int) override {
        if (!has_) throw std::logic_error("no document");
        out_ = simdjson::to_string(root_);
        return out_.size();
    }
    void DropOutput() override { std::string().swap(out_); }

    void Walk(WalkTally& tally) const override { WalkValue(root_, tally); }

private:
    simdjson::dom::parser parser_;
    element root_;
    bool has_ = false;
    std::string out_;
};

} // namespace

std::unique_ptr<BenchLibrary> MakeSimdjson() { return std::make_unique<Simdjson>(); }

std::string SimdjsonVersion() {
    return std::to_string(simdjson::SIMDJSON_VERSION_MAJOR) + "." +
           std::to_string(simdjson::SIMDJSON_VERSION_MINOR) + "." +
           std::to_string(simdjson::SIMDJSON_VERSION_REVISION) + " (" +
           simdjson::get_active_implementation()->name() + ")";
}

} // namespace bench
