// nlohmann/json behind the benchmark interface: json::parse, dump(), and a walk over its DOM.
#include "BenchLibrary.h"

#include <nlohmann/json.hpp>

namespace bench {
namespace {

using Json = nlohmann::json;

// Adds one value and everything beneath it to the tally, recursing once per nesting level. For
// {"a":[1,"xy"]} it counts one object, one member, one array and two scalars, with textUnits 3
// (the name "a" plus "xy") and numberSum 1.
void WalkValue(const Json& v, WalkTally& t) {
    switch (v.type()) {
    case Json::value_t::object:
        ++t.objects;
        // get_ref binds to the stored container; get with the same type would copy the whole
        // subtree at each level.
        for (const auto& [name, member] : v.get_ref<const Json::object_t&>()) {
            ++t.members;
            t.textUnits += name.size();
            WalkValue(member, t);
        }
        break;
    case Json::value_t::array:
        ++t.arrays;
        for (const Json& e : v.get_ref<const Json::array_t&>()) WalkValue(e, t);
        break;
    case Json::value_t::string:
        ++t.scalars;
        t.textUnits += v.get_ref<const Json::string_t&>().size();
        break;
    // The parser stores negative integers under this type and the others as number_unsigned, so -5
    // lands here and 5 in the next case.
    case Json::value_t::number_integer:
        ++t.scalars;
        t.numberSum += static_cast<double>(v.get<int64_t>());
        break;
    case Json::value_t::number_unsigned:
        ++t.scalars;
        t.numberSum += static_cast<double>(v.get<uint64_t>());
        break;
    case Json::value_t::number_float:
        ++t.scalars;
        t.numberSum += v.get<double>();
        break;
    case Json::value_t::boolean:
        ++t.scalars;
        t.numberSum += v.get<bool>() ? 1 : 0;
        break;
    default: // null (discarded cannot come out of a successful parse)
        ++t.scalars;
        break;
    }
}

class Nlohmann final : public BenchLibrary {
public:
    std::string Name() const override { return "nlohmann/json"; }

    bool Parse(const Bytes& input) override {
        // The nullptr means no callback, and false turns exceptions off: malformed input yields a
        // discarded value, which the next line tests.
        tree_ = Json::parse(input.data(), input.data() + input.size(), nullptr, false);
        return !tree_.is_discarded();
    }
    // The temporary takes the old tree and frees it at the end of this statement, leaving tree_
    // null.
    void DropTree() override { Json().swap(tree_); }

    std::string WriterName(int) const override { return "dump()"; }
    size_t Write(int) override {
        out_ = tree_.dump();
        return out_.size();
    }
    // Swapping releases the buffer, whereas clear() could keep its capacity.
    void DropOutput() override { std::string().swap(out_); }

    void Walk(WalkTally& tally) const override { WalkValue(tree_, tally); }

private:
    Json tree_;
    std::string out_;
};

} // namespace

std::unique_ptr<BenchLibrary> MakeNlohmann() { return std::make_unique<Nlohmann>(); }

std::string NlohmannVersion() {
    return std::to_string(NLOHMANN_JSON_VERSION_MAJOR) + "." + std::to_string(NLOHMANN_JSON_VERSION_MINOR) +
           "." + std::to_string(NLOHMANN_JSON_VERSION_PATCH);
}

} // namespace bench
