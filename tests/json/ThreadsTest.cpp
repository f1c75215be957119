// Several threads at once: each parses, prints and copies its own documents with the per-thread
// node pools and output buffers, and trees made on one thread are destroyed on another.
#include "json/JsonValue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace json;

namespace {

std::string Document(int seed) {
    std::string s = "{\"id\":" + std::to_string(seed) + ",\"items\":[";
    for (int i = 0; i < 50; ++i) {
        if (i != 0) s += ',';
        s += "{\"n\":" + std::to_string(seed * 100 + i) + ",\"name\":\"item \\u00e9 " + std::to_string(i) +
             "\",\"tags\":[\"a\",\"b\",true,null,-1.5e3]}";
    }
    return s + "]}";
}

} // namespace

TEST(Threads, EachThreadReadsAndWritesItsOwnDocuments) {
    constexpr int kThreads = 4;
    std::vector<String> expected;
    for (int t = 0; t < kThreads; ++t) {
        std::unique_ptr<TJSONValue> v(TJSONObject::ParseJSONValue(Document(t)));
        expected.push_back(v->ToJSON() + v->ToString());
    }
    // Each thread leaves its last trees to the next thread, which destroys them.
    std::vector<std::vector<TJSONValue*>> handedOver(kThreads);
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 100; ++round) {
                std::unique_ptr<TJSONValue> v(TJSONObject::ParseJSONValue(Document(t)));
                std::unique_ptr<TJSONValue> copy(v->Clone());
                if (copy->ToJSON() + v->ToString() != expected[t]) ++mismatches[t];
                if (round >= 90) handedOver[t].push_back(v.release());
            }
        });
    }
    for (auto& th : threads) th.join();
    threads.clear();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(mismatches[t], 0) << "thread " << t;
        threads.emplace_back([&, t] {
            for (TJSONValue* v : handedOver[(t + 1) % kThreads]) delete v;
            // The freed blocks serve this thread's next documents.
            std::unique_ptr<TJSONValue> v(TJSONObject::ParseJSONValue(Document(t)));
            if (v->ToJSON() + v->ToString() != expected[t]) ++mismatches[t];
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}
