// Several threads at once: each parses, prints and copies its own documents with the per-thread
// node pools and output buffers, and trees made on one thread are destroyed on another.
#include "json/JsonValue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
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

// One tree, read at once by several threads through const access only: the writers, the path
// lookup, typed reads and text views. Under the thread sanitizer build this checks that no const
// read writes shared state.
TEST(Threads, ConstReadersShareOneTree) {
    std::unique_ptr<const TJSONValue> doc(TJSONObject::ParseJSONValue(Document(7)));
    ASSERT_NE(doc, nullptr);
    const String json = doc->ToJSON(), text = doc->ToString();
    constexpr int kThreads = 4;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                int bad = 0;
                bad += doc->ToJSON() != json;
                bad += doc->ToString() != text;
                bad += doc->GetPathValue<int64_t>(u"items[3].n") != 703;
                bad += doc->GetPathValue<double>(u"items[49].tags[4]") != -1500.0;
                bad += doc->GetPathValue<String>(u"items[2].name") != u"item \u00e9 2";
                const auto* items = doc->GetPathValue<TJSONArray*>(u"items");
                for (const TJSONValue* item : *items) {
                    const auto* name = static_cast<const TJSONObject*>(item)->GetValue(u"name");
                    bad += static_cast<const TJSONString*>(name)->TextView().ToString() != name->Value();
                }
                mismatches[t] += bad;
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

// A freshly parsed tree whose children are not made yet, read at once by several threads that
// start together: each access may be the first, so the threads race to make the same children.
// Under the thread sanitizer build this checks the publish-once guard; everywhere it checks that
// every thread sees the one tree, whatever it reads first.
TEST(Threads, ConstReadersShareAFreshlyParsedTree) {
    const std::string text = Document(9);
    std::unique_ptr<const TJSONValue> reference(TJSONObject::ParseJSONValue(text));
    const String json = reference->ToJSON(), display = reference->ToString();
    constexpr int kThreads = 4;
    // Each thread reads the tree its own way; all must agree with the reference.
    const std::vector<std::function<int(const TJSONValue*)>> readers = {
        [&](const TJSONValue* doc) { return doc->ToJSON() != json ? 1 : 0; },
        [&](const TJSONValue* doc) {
            int bad = doc->GetPathValue<int64_t>(u"items[3].n") != 903;
            bad += doc->GetPathValue<String>(u"items[49].tags[0]") != u"a";
            return bad + (doc->ToString() != display);
        },
        [&](const TJSONValue* doc) {
            const auto* items =
                static_cast<const TJSONArray*>(static_cast<const TJSONObject*>(doc)->GetValue(u"items"));
            int bad = items->Count() != 50;
            for (const TJSONValue* item : *items) {
                const auto* tags =
                    static_cast<const TJSONArray*>(static_cast<const TJSONObject*>(item)->GetValue(u"tags"));
                bad += tags->Count() != 5;
                bad += static_cast<const TJSONObject*>(item)->Count() != 3;
            }
            return bad;
        },
        [&](const TJSONValue* doc) {
            std::unique_ptr<TJSONValue> copy(doc->Clone());
            return copy->ToJSON() != json ? 1 : 0;
        },
    };
    int mismatches = 0;
    for (int round = 0; round < 30; ++round) {
        std::unique_ptr<const TJSONValue> doc(TJSONObject::ParseJSONValue(text));
        std::atomic<int> ready{0};
        std::vector<int> bad(kThreads, 0);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                ready.fetch_add(1);
                while (ready.load() < kThreads) std::this_thread::yield();
                bad[t] = readers[(t + round) % readers.size()](doc.get());
            });
        }
        for (auto& th : threads) th.join();
        for (int b : bad) mismatches += b;
    }
    EXPECT_EQ(mismatches, 0);
}

// Nodes copied or detached after the tree was read own everything they show: they outlive the
// tree and read as before.
TEST(Threads, ClonedAndDetachedNodesOutliveTheirTree) {
    std::unique_ptr<TJSONValue> doc(TJSONObject::ParseJSONValue(Document(3)));
    ASSERT_NE(doc, nullptr);
    auto* items = doc->GetPathValue<TJSONArray*>(u"items");
    const String firstJson = items->Get(0)->ToJSON(), lastJson = items->Get(49)->ToJSON();
    const double n = items->Get(0)->GetPathValue<double>(u"n");
    std::unique_ptr<TJSONValue> copy(items->Get(0)->Clone());
    std::unique_ptr<TJSONValue> detached(items->Remove(49));
    std::unique_ptr<TJSONPair> pair(static_cast<TJSONObject*>(doc.get())->RemovePair(u"id"));
    doc.reset();
    EXPECT_EQ(copy->ToJSON(), firstJson);
    EXPECT_EQ(copy->GetPathValue<double>(u"n"), n);
    EXPECT_EQ(detached->ToJSON(), lastJson);
    EXPECT_EQ(static_cast<TJSONNumber*>(pair->JsonValue())->AsInt64(), 3);
}

// Trees made on one thread and destroyed on another while the first keeps making trees: the
// freed memory goes back to the thread that made it and serves its later documents.
TEST(Threads, TreesFreedElsewhereWhileTheirMakerWorks) {
    std::unique_ptr<TJSONValue> reference(TJSONObject::ParseJSONValue(Document(5)));
    const String expected = reference->ToJSON();
    std::mutex m;
    std::condition_variable cv;
    std::deque<TJSONValue*> queue;
    bool done = false;
    int mismatches = 0;
    std::thread maker([&] {
        for (int i = 0; i < 300; ++i) {
            auto* v = TJSONObject::ParseJSONValue(Document(5));
            if (v->ToJSON() != expected) ++mismatches;
            std::lock_guard<std::mutex> lock(m);
            queue.push_back(v);
            cv.notify_one();
        }
        std::lock_guard<std::mutex> lock(m);
        done = true;
        cv.notify_one();
    });
    std::thread destroyer([&] {
        for (;;) {
            std::unique_lock<std::mutex> lock(m);
            cv.wait(lock, [&] { return done || !queue.empty(); });
            if (queue.empty()) return;
            TJSONValue* v = queue.front();
            queue.pop_front();
            lock.unlock();
            delete v;
        }
    });
    maker.join();
    destroyer.join();
    EXPECT_EQ(mismatches, 0);
}
