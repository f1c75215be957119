// The compact document: reading its texts, making the nodes of a container from its entries,
// and the publish-once guard that lets several threads do that to one tree.
#include "json/detail/JsonDocument.h"

#include "json/JsonValue.h"
#include "json/detail/JsonAccess.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>

namespace json::detail {

namespace {

// Set once the thread's kept blocks are freed (its thread-local objects are being destroyed): a
// document destroyed after that, by a static object's destructor, frees its blocks itself.
thread_local bool tSpareGone = false;

// The blocks kept for this thread's next parses, a few of each kind, so that documents of
// different sizes parsed in turn each find a block of their own size (a block taken by a smaller
// document is cut to its size when that document is finished); freed when the thread ends. A
// block above kMaxKept is not kept, and the kept blocks of a kind stay within kMaxKeptTotal: the
// smallest go first.
struct TSpareBlocks {
    static constexpr size_t kSlots = 4;
    static constexpr size_t kMaxKept = size_t{64} << 20;
    static constexpr size_t kMaxKeptTotal = size_t{128} << 20;
    void* block[2][kSlots] = {};
    size_t bytes[2][kSlots] = {};
    ~TSpareBlocks() {
        tSpareGone = true;
        for (auto& kind : block)
            for (void* p : kind) std::free(p);
    }
    void Keep(TSpareBlock which, void* p, size_t n) noexcept {
        const auto k = static_cast<size_t>(which);
        if (p == nullptr) return;
        if (n > kMaxKept) {
            std::free(p);
            return;
        }
        // An empty slot within the total takes it; else the smallest kept block makes room, as
        // long as it is smaller than the new one (otherwise the new one is not kept).
        for (;;) {
            size_t total = n, empty = kSlots, smallest = kSlots;
            for (size_t i = 0; i < kSlots; ++i) {
                if (block[k][i] == nullptr) {
                    if (empty == kSlots) empty = i;
                } else {
                    total += bytes[k][i];
                    if (smallest == kSlots || bytes[k][i] < bytes[k][smallest]) smallest = i;
                }
            }
            if (empty != kSlots && total <= kMaxKeptTotal) {
                block[k][empty] = p;
                bytes[k][empty] = n;
                return;
            }
            if (smallest == kSlots || bytes[k][smallest] > n) {
                std::free(p);
                return;
            }
            std::free(std::exchange(block[k][smallest], nullptr));
            bytes[k][smallest] = 0;
        }
    }
};
thread_local TSpareBlocks tSpare;

} // namespace

// The smallest kept block within [minBytes, maxBytes]: the one that fits the new document best.
void* TakeSpareBlock(TSpareBlock which, size_t minBytes, size_t maxBytes, size_t& bytes) noexcept {
    bytes = 0;
    if (tSpareGone) return nullptr;
    const auto k = static_cast<size_t>(which);
    size_t best = TSpareBlocks::kSlots;
    for (size_t i = 0; i < TSpareBlocks::kSlots; ++i) {
        const size_t n = tSpare.bytes[k][i];
        if (tSpare.block[k][i] != nullptr && n >= minBytes && n <= maxBytes &&
            (best == TSpareBlocks::kSlots || n < tSpare.bytes[k][best]))
            best = i;
    }
    if (best == TSpareBlocks::kSlots) return nullptr;
    bytes = std::exchange(tSpare.bytes[k][best], 0);
    return std::exchange(tSpare.block[k][best], nullptr);
}

TJSONDocument::~TJSONDocument() {
    if (tSpareGone) {
        std::free(FEntries);
        std::free(FArena);
        return;
    }
    tSpare.Keep(TSpareBlock::Entries, FEntries, size_t{FCapacity} * sizeof(TJSONEntry));
    tSpare.Keep(TSpareBlock::Arena, FArena, FArenaCapacity);
}

size_t TJSONDocument::MemoryBytes() const noexcept {
    return sizeof *this + size_t{FCapacity} * sizeof(TJSONEntry) + FArenaCapacity;
}

// ---------------------------------------------------------------------------------------------
// Making nodes
// ---------------------------------------------------------------------------------------------
namespace {

// The text of entry i into a node's buffer, stored as the parser stores a text it reads: one
// byte a unit when every unit is below U+0100, then the buffer's own choice of form.
void AssignText(TJSONTextBuffer& text, const TJSONDocument& doc, uint32_t i) {
    const TJSONEntry& e = doc.Entry(i);
    if (e.Form() == TJSONTextForm::Nibble) { // a number text: its codes are the buffer's
        text.AssignPackedNumber(e.Raw + 2, e.InlineLength());
        return;
    }
    if (e.Form() == TJSONTextForm::Arena8) { // a long text: the arena after it may be read ahead
        const TJSONTextView view = doc.Text(i);
        text.Assign8Within(view.Bytes(), view.size(), doc.ArenaEnd());
        return;
    }
    doc.VisitText(i, [&text](const auto* p, size_t n) {
        if constexpr (sizeof *p == 1)
            text.Assign8(p, n);
        else
            text.Assign(StringView(p, n));
    });
}

// A container made to refer to entry i of the document, taking over a reference the caller
// holds; set up before any other thread can see the node.
template <class C> C* NewLazy(TJSONDocument& doc, uint32_t i) {
    auto* c = new C();
    TJsonAccess::EntryIndex(c) = i;
    TJsonAccess::RawList(c).Park(&doc);
    TJsonAccess::LazyFlag(c).store(1, std::memory_order_relaxed);
    return c;
}

// The stripes of the publish-once guard: making the children of a container happens under the
// mutex its address picks, so only one thread makes them; the others wait, then see them.
std::mutex& LazyLock(const void* node) noexcept {
    static std::mutex locks[64];
    return locks[(reinterpret_cast<uintptr_t>(node) >> 6) % 64];
}

// The node of entry i; a lazy container is counted in `lazy` and its reference is the caller's
// to add (the references of a container's children are added at once).
TJSONValue* MakeNode(TJSONDocument& doc, uint32_t i, uint32_t& lazy) {
    const TJSONEntry& e = doc.Entry(i);
    switch (e.Kind()) {
    case TJSONEntryKind::String: {
        std::unique_ptr<TJSONString> s(TJsonAccess::NewEmptyString());
        AssignText(TJsonAccess::Text(s.get()), doc, i);
        return s.release();
    }
    case TJSONEntryKind::Number: {
        std::unique_ptr<TJSONNumber> n(new TJSONNumber());
        AssignText(TJsonAccess::Text(n.get()), doc, i);
        return n.release();
    }
    case TJSONEntryKind::True:
        return e.IsBoolClass() ? static_cast<TJSONValue*>(new TJSONBool(true)) : new TJSONTrue();
    case TJSONEntryKind::False:
        return e.IsBoolClass() ? static_cast<TJSONValue*>(new TJSONBool(false)) : new TJSONFalse();
    case TJSONEntryKind::Null: return new TJSONNull();
    case TJSONEntryKind::Object: {
        if (e.Count() == 0) return new TJSONObject();
        TJSONValue* o = NewLazy<TJSONObject>(doc, i);
        ++lazy;
        return o;
    }
    case TJSONEntryKind::Array: {
        if (e.Count() == 0) return new TJSONArray();
        TJSONValue* a = NewLazy<TJSONArray>(doc, i);
        ++lazy;
        return a;
    }
    }
    return nullptr;
}

// The children of a lazy container, made into `list` (sized once): the caller publishes them
// and adds the references of the lazy ones, whose number is returned. On failure (only
// std::bad_alloc) the nodes made so far are destroyed and the list is empty.
template <class List, class Node>
void DropMade(TJSONDocument& doc, List& list, Node* pending, uint32_t lazy) noexcept {
    doc.AddRef(lazy); // what the made containers release when destroyed
    delete pending;
    for (auto* node : list) delete node;
    list.Clear();
}

uint32_t MakeMembers(TJSONDocument& doc, uint32_t at, TJSONPairList& list) {
    const uint32_t count = doc.Entry(at).Count();
    list.ReserveExact(count);
    uint32_t lazy = 0;
    TJSONValue* value = nullptr;
    try {
        uint32_t i = at + 1;
        for (uint32_t k = 0; k < count; ++k) {
            std::unique_ptr<TJSONString> name(TJsonAccess::NewEmptyString());
            AssignText(TJsonAccess::Text(name.get()), doc, i);
            value = MakeNode(doc, i + 1, lazy);
            list.Add(new TJSONPair(name.get(), value)); // room reserved: no growth
            name.release();
            value = nullptr;
            i = doc.Next(i + 1);
        }
    } catch (...) {
        DropMade(doc, list, value, lazy);
        throw;
    }
    return lazy;
}

uint32_t MakeElements(TJSONDocument& doc, uint32_t at, TJSONValueList& list) {
    const uint32_t count = doc.Entry(at).Count();
    list.ReserveExact(count);
    uint32_t lazy = 0;
    try {
        uint32_t i = at + 1;
        for (uint32_t k = 0; k < count; ++k) {
            list.Add(MakeNode(doc, i, lazy));
            i = doc.Next(i);
        }
    } catch (...) {
        DropMade(doc, list, static_cast<TJSONValue*>(nullptr), lazy);
        throw;
    }
    return lazy;
}

template <class C, class List, class Make> void MakeChildrenOf(const C* c, Make make) {
    std::lock_guard<std::mutex> lock(LazyLock(c));
    std::atomic<uint8_t>& flag = TJsonAccess::LazyFlag(c);
    if (flag.load(std::memory_order_relaxed) == 0) return; // another thread made them
    List& raw = TJsonAccess::RawList(c);
    auto* doc = static_cast<TJSONDocument*>(raw.Parked());
    List made;
    const uint32_t lazy = make(*doc, TJsonAccess::EntryIndex(c), made); // may raise: c stays lazy
    raw.TakeFrom(made);
    flag.store(0, std::memory_order_release);
    // The lazy children's references, less the one this container gives up.
    if (lazy > 1)
        doc->AddRef(lazy - 1);
    else if (lazy == 0)
        doc->Release();
}

template <class C> int32_t LazyCountOf(const C* c) noexcept {
    std::lock_guard<std::mutex> lock(LazyLock(c));
    if (TJsonAccess::LazyFlag(c).load(std::memory_order_relaxed) == 0) return TJsonAccess::RawList(c).Count();
    const auto* doc = static_cast<const TJSONDocument*>(TJsonAccess::RawList(c).Parked());
    return static_cast<int32_t>(doc->Entry(TJsonAccess::EntryIndex(c)).Count());
}

// The document of a lazy container with a reference added for the caller, or nil.
template <class C> TJSONDocument* PinOf(const C* c, uint32_t& entry) {
    if (TJsonAccess::LazyFlag(c).load(std::memory_order_acquire) == 0) return nullptr;
    std::lock_guard<std::mutex> lock(LazyLock(c));
    if (TJsonAccess::LazyFlag(c).load(std::memory_order_relaxed) == 0) return nullptr;
    auto* doc = static_cast<TJSONDocument*>(TJsonAccess::RawList(c).Parked());
    doc->AddRef();
    entry = TJsonAccess::EntryIndex(c);
    return doc;
}

TJSONDocument* Pin(const TJSONValue* node, uint32_t& entry) {
    if (node == nullptr) return nullptr;
    if (node->Kind() == TJSONKind::Object) return PinOf(static_cast<const TJSONObject*>(node), entry);
    if (node->Kind() == TJSONKind::Array) return PinOf(static_cast<const TJSONArray*>(node), entry);
    return nullptr;
}

} // namespace

TJSONValue* MakeValueNode(TJSONDocument& doc, uint32_t i) {
    uint32_t lazy = 0;
    TJSONValue* v = MakeNode(doc, i, lazy);
    doc.AddRef(lazy);
    return v;
}

TJSONValue* CloneLazy(const TJSONValue* container) {
    uint32_t entry;
    TJSONDocumentRef doc(Pin(container, entry));
    if (!doc) return nullptr;
    TJSONValue* copy = container->Kind() == TJSONKind::Object
                           ? static_cast<TJSONValue*>(NewLazy<TJSONObject>(*doc, entry))
                           : NewLazy<TJSONArray>(*doc, entry);
    doc.Release(); // the copy's reference now
    return copy;
}

TJSONDocumentRef PinLazyDocument(const TJSONValue* node, uint32_t& entry) {
    return TJSONDocumentRef(Pin(node, entry));
}

} // namespace json::detail

namespace json {

void TJSONObject::MakeChildren() const {
    detail::MakeChildrenOf<TJSONObject, TJSONPairList>(this, detail::MakeMembers);
}
int32_t TJSONObject::LazyCount() const noexcept { return detail::LazyCountOf(this); }

void TJSONArray::MakeChildren() const {
    detail::MakeChildrenOf<TJSONArray, TJSONValueList>(this, detail::MakeElements);
}
int32_t TJSONArray::LazyCount() const noexcept { return detail::LazyCountOf(this); }

} // namespace json
