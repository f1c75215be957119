// The text forms of a parsed document's entries: the same bytes the node writers write for the
// nodes the entries would become, read in document order without making a node.
//
// The entries lie in one array in the order they are written, so a walk is one pass over it:
// a container loops over its entries (a member is its name's entry followed by the value's), and
// only a nested container recurses. Texts go through the same escaping and encoding as the nodes'
// texts (detail/JsonWriters.h). A number's text is the parser's, which is ASCII.
#include "json/detail/JsonDocumentWriter.h"

#include "json/detail/JsonNibbles.h"

namespace json::detail {

namespace {

#if defined(__SSE2__)
// The 14 text bytes of an entry in lanes 0-13 (the entry is 16 bytes and aligned: one load).
inline __m128i EntryText(const TJSONEntry& e) {
    return _mm_srli_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(e.Raw)), 2);
}

// A bit for each lane of v that the JSON text form escapes. Plain bytes are 0x20-0x7F but for
// '"', '/' and backslash (as signed bytes, the controls and the bytes from 0x80 up are below 0x20).
inline unsigned EscapedBits(__m128i v) {
    const __m128i special = _mm_or_si128(
        _mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))),
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('/')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))));
    return Bits(special);
}

// Writes the 16 lanes of v as units at w (bytes, or widened to UTF-16).
template <class W> inline void StoreLanes(W* w, __m128i v) {
    if constexpr (sizeof(W) == 1) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w), v);
    } else {
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 8), _mm_unpackhi_epi8(v, zero));
    }
}
#endif

// A number text held in its entry (at most 28 characters) written as it is; a longer one (in
// the arena) a slice at a time.
template <class Out> inline void PutNumberEntry(Out& out, const TJSONDocument& doc, uint32_t i) {
    using W = typename Out::Unit;
    const TJSONEntry& e = doc.Entry(i);
    const size_t n = e.InlineLength();
    if (e.Form() == TJSONTextForm::Inline8) {
#if defined(__SSE2__)
        if (out.HasRoom(16)) [[likely]] {
            W* w = out.Reserve(16); // the 16 lanes are written, n of them kept
            StoreLanes(w, EntryText(e));
            out.Commit(w + n);
            return;
        }
#endif
        W* w = out.Reserve(n);
        CopyRun(w, e.Raw + 2, n);
        out.Commit(w + n);
        return;
    }
    if (e.Form() == TJSONTextForm::Nibble) {
        W* w = out.Reserve(n);
        const uint8_t* packed = e.Raw + 2;
        for (size_t k = 0; k + 1 < n; k += 2) {
            const char* two = kNibblePair.pair[packed[k / 2]];
            w[k] = static_cast<W>(two[0]);
            w[k + 1] = static_cast<W>(two[1]);
        }
        if (n & 1) w[n - 1] = static_cast<W>(kNibbleChars[packed[n / 2] & 15]);
        out.Commit(w + n);
        return;
    }
    doc.VisitText(i, [&out](const auto* p, size_t m) { PutNumberJson(out, p, m); });
}

// The JSON text form of a string entry. A text held in its entry that needs no escape is copied
// whole in one step.
template <class Out> inline void PutStringJson(Out& out, const TJSONDocument& doc, uint32_t i) {
    using W = typename Out::Unit;
    const TJSONEntry& e = doc.Entry(i);
    if (e.Form() == TJSONTextForm::Inline8) {
        const size_t n = e.InlineLength();
#if defined(__SSE2__)
        if (out.HasRoom(18)) [[likely]] {
            const __m128i v = EntryText(e);
            if ((EscapedBits(v) & ((1u << n) - 1)) == 0) {
                W* w = out.Reserve(18);
                w[0] = '"';
                StoreLanes(w + 1, v);
                w[n + 1] = '"';
                out.Commit(w + n + 2);
                return;
            }
        }
#endif
        PutQuotedShortBytes<TJSONEntry::kInline8Max>(out, e.Raw + 2, n);
        return;
    }
    doc.VisitText(i, [&out](const auto* p, size_t n) { PutEscaped(out, p, n, true); });
}

// Writes the value at entry i; returns the entry after it.
// The display form of a string entry. A text held in its entry without '"' (and, in UTF-8,
// without a byte from 0x80 up) is copied whole in one step.
template <class Out> inline void PutStringDisplay(Out& out, const TJSONDocument& doc, uint32_t i) {
    using W = typename Out::Unit;
#if defined(__SSE2__)
    const TJSONEntry& e = doc.Entry(i);
    if (e.Form() == TJSONTextForm::Inline8 && out.HasRoom(18)) [[likely]] {
        const size_t n = e.InlineLength();
        const __m128i v = EntryText(e);
        unsigned marked = Bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
        if constexpr (sizeof(W) == 1) marked |= Bits(v); // the top bit of each byte
        if ((marked & ((1u << n) - 1)) == 0) {
            W* w = out.Reserve(18);
            w[0] = '"';
            StoreLanes(w + 1, v);
            w[n + 1] = '"';
            out.Commit(w + n + 2);
            return;
        }
    }
#endif
    doc.VisitText(i, [&out](const auto* p, size_t n) { PutDisplayText(out, p, n, true); });
}

// Writes the value at entry i in the JSON form (Display false) or the display form, and returns
// the index after it. The two forms differ only in how a string is written.
template <bool Display, class Out> uint32_t WriteAt(Out& out, const TJSONDocument& doc, uint32_t i) {
    const auto putString = [&out, &doc](uint32_t at) {
        if constexpr (Display)
            PutStringDisplay(out, doc, at);
        else
            PutStringJson(out, doc, at);
    };
    const TJSONEntry& e = doc.Entry(i);
    switch (e.Kind()) {
    case TJSONEntryKind::String: putString(i); return i + 1;
    case TJSONEntryKind::Number: PutNumberEntry(out, doc, i); return i + 1; // ASCII in both forms
    case TJSONEntryKind::True: PutChars(out, "true", 4); return i + 1;
    case TJSONEntryKind::False: PutChars(out, "false", 5); return i + 1;
    case TJSONEntryKind::Null: PutChars(out, "null", 4); return i + 1;
    case TJSONEntryKind::Object: {
        PutUnit(out, '{');
        uint32_t at = i + 1;
        for (uint32_t k = 0, n = e.Count(); k < n; ++k) {
            if (k != 0) PutUnit(out, ',');
            putString(at); // the name
            PutUnit(out, ':');
            at = WriteAt<Display>(out, doc, at + 1);
        }
        PutUnit(out, '}');
        return e.End();
    }
    case TJSONEntryKind::Array: {
        PutUnit(out, '[');
        uint32_t at = i + 1;
        for (uint32_t k = 0, n = e.Count(); k < n; ++k) {
            if (k != 0) PutUnit(out, ',');
            at = WriteAt<Display>(out, doc, at);
        }
        PutUnit(out, ']');
        return e.End();
    }
    }
    return i + 1;
}

} // namespace

// Every entry adds its own share, so the length is one pass over the entries without recursion:
// a text its length in the form, a literal its letters, a container its brackets and the commas
// between its entries (count - 1 and the closing bracket: count, or 2 when empty) and an object
// a colon per member.
template <TMeasure M> int64_t DocumentTextLength(const TJSONDocument& doc, uint32_t entry) {
    int64_t sum = 0;
    for (uint32_t i = entry, end = doc.Next(entry); i < end; ++i) {
        const TJSONEntry& e = doc.Entry(i);
        switch (e.Kind()) {
        case TJSONEntryKind::String:
            if constexpr (M == TMeasure::Estimate) {
                sum += static_cast<int64_t>(kMaxEscape * e.TextLength()) + 2;
            } else {
#if defined(__SSE2__)
                // A text in its entry without a unit to escape (or, in the display form, without
                // '"'): its length, seen in one load.
                if (e.Form() == TJSONTextForm::Inline8) {
                    const __m128i v = EntryText(e);
                    const unsigned mask = (1u << e.InlineLength()) - 1;
                    const unsigned marked = M == TMeasure::JsonForm
                                                ? EscapedBits(v)
                                                : Bits(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
                    if ((marked & mask) == 0) {
                        sum += static_cast<int64_t>(e.InlineLength()) + 2;
                        break;
                    }
                }
#endif
                sum += doc.VisitText(i, [](const auto* p, size_t n) { return QuotedTextLength<M>(p, n); });
            }
            break;
        case TJSONEntryKind::Number:
            // The parser's text, which is ASCII: its length in every form.
            sum += static_cast<int64_t>(e.TextLength());
            break;
        case TJSONEntryKind::True:
        case TJSONEntryKind::Null: sum += 4; break;
        case TJSONEntryKind::False: sum += 5; break;
        case TJSONEntryKind::Object:
        case TJSONEntryKind::Array: {
            const int64_t count = e.Count();
            sum += 1 + (count == 0 ? 1 : count) + (e.Kind() == TJSONEntryKind::Object ? count : 0);
            break;
        }
        }
    }
    return sum;
}

template <class Out> void WriteDocumentJson(Out& out, const TJSONDocument& doc, uint32_t entry) {
    WriteAt<false>(out, doc, entry);
}

template <class Out> void WriteDocumentDisplay(Out& out, const TJSONDocument& doc, uint32_t entry) {
    WriteAt<true>(out, doc, entry);
}

template int64_t DocumentTextLength<TMeasure::Estimate>(const TJSONDocument&, uint32_t);
template int64_t DocumentTextLength<TMeasure::JsonForm>(const TJSONDocument&, uint32_t);
template int64_t DocumentTextLength<TMeasure::DisplayForm>(const TJSONDocument&, uint32_t);
template void WriteDocumentJson(TResultOutput&, const TJSONDocument&, uint32_t);
template void WriteDocumentJson(TFixedOutput<uint8_t>&, const TJSONDocument&, uint32_t);
template void WriteDocumentJson(TTextSinkOutput&, const TJSONDocument&, uint32_t);
template void WriteDocumentJson(TByteSinkOutput&, const TJSONDocument&, uint32_t);
template void WriteDocumentDisplay(TResultOutput&, const TJSONDocument&, uint32_t);
template void WriteDocumentDisplay(TTextSinkOutput&, const TJSONDocument&, uint32_t);
template void WriteDocumentDisplay(TByteSinkOutput&, const TJSONDocument&, uint32_t);

} // namespace json::detail
