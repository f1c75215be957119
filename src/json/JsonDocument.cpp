// The compact document: reading its texts, and freeing it.
#include "json/detail/JsonDocument.h"

#include <cstdlib>

namespace json::detail {

TJSONDocument::~TJSONDocument() {
    std::free(FEntries);
    std::free(FArena);
}

TJSONTextView TJSONDocument::Text(uint32_t i) const noexcept {
    const TJSONEntry& e = FEntries[i];
    TJSONTextView v;
    switch (e.Form()) {
    case TJSONTextForm::Inline8:
        v.FData = e.Raw + 2;
        v.FLength = static_cast<uint32_t>(e.InlineLength());
        break;
    case TJSONTextForm::Nibble:
        static_assert(TJSONTextView::kLocal >= TJSONEntry::kNibbleMax);
        v.FLength = static_cast<uint32_t>(UnpackNumberNibbles(e.Raw + 2, e.InlineLength(), v.FLocal));
        v.FIsLocal = true;
        break;
    case TJSONTextForm::Inline16:
        v.FLength = static_cast<uint32_t>(e.InlineLength());
        std::memcpy(v.FLocal, e.Raw + 2, v.FLength * sizeof(char16_t));
        v.FWide = true;
        v.FIsLocal = true;
        break;
    case TJSONTextForm::Arena8:
        v.FData = FArena + e.ArenaOffset();
        v.FLength = static_cast<uint32_t>(e.TextLength());
        break;
    case TJSONTextForm::Arena16:
        v.FData = FArena + e.ArenaOffset();
        v.FLength = static_cast<uint32_t>(e.TextLength());
        v.FWide = true;
        break;
    }
    return v;
}

size_t TJSONDocument::MemoryBytes() const noexcept {
    return sizeof *this + size_t{FCapacity} * sizeof(TJSONEntry) + FArenaCapacity;
}

TJSONDocumentRef PinLazyDocument(const TJSONValue*, uint32_t&) {
    return TJSONDocumentRef(); // no node refers to a document yet
}

} // namespace json::detail
