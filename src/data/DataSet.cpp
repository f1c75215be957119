// The dataset: opening and closing, the cursor, appending and editing rows.
#include "data/DataSet.h"

#include "data/DataExceptions.h"
#include "data/DataMessages.h"
#include "data/detail/ValueText.h"
#include "rtl/Format.h"

namespace data {

using S = TDataSetState;

TDataSet::TDataSet() = default;
TDataSet::~TDataSet() = default;

void TDataSet::SetActive(bool Value) {
    if (Value == Active()) return;
    if (!Value) {
        // The state changes first and CloseCursor comes last, so an override of it finds the
        // dataset inactive, without rows or default fields.
        FState = S::dsInactive;
        FEditRow.clear();
        FRows.clear();
        FModified = false;
        FCurrent = -1;
        FEof = FBof = true;
        FMovedOn = false;
        DestroyDefaultFields();
        CloseCursor();
        return;
    }
    try {
        OpenCursor();
        CreateFieldsFromDefs();
    } catch (...) {
        // FState is still dsInactive, so SetActive(false) would return at once; the partial
        // opening is undone by hand instead. CloseCursor also runs when OpenCursor itself threw,
        // so an override must cope with a half-opened cursor.
        FRows.clear();
        DestroyDefaultFields();
        CloseCursor();
        throw;
    }
    FState = S::dsBrowse;
    // FCurrent is an index from 0, and -1 means no current row; an empty dataset opens with both
    // Bof and Eof true.
    FCurrent = FRows.empty() ? -1 : 0;
    FBof = true;
    FEof = FRows.empty();
}

void TDataSet::CreateFieldsFromDefs() {
    if (FFields.Count() > 0) return; // persistent fields
    for (int32_t i = 0; i < FFieldDefs.Count(); ++i) {
        const TFieldDef* d = FFieldDefs.Items(i);
        if (detail::FieldKindOf(d->DataType()) == detail::TFieldKind::Unsupported)
            throw EDatabaseError(
                rtl::Format(SFieldTypeUnsupported, {d->Name(), FieldTypeName(d->DataType())}));
        FFields.Add(std::make_unique<TField>(this, d->Name(), d->DataType(), d->Size()));
        // Set with the first field added, so that if a later definition is refused,
        // DestroyDefaultFields removes the ones already made.
        FDefaultFields = true;
    }
}

void TDataSet::DestroyDefaultFields() noexcept {
    // Without the flag, persistent fields would be cleared too.
    if (FDefaultFields) FFields.Clear();
    FDefaultFields = false;
}

void TDataSet::AddPersistentField(const String& name, TFieldType type, int32_t size) {
    if (Active()) throw EDatabaseError(SDataSetOpen);
    if (FFields.FindField(name) != nullptr) throw EDatabaseError(rtl::Format(SDuplicateFieldName, {name}));
    if (detail::FieldKindOf(type) == detail::TFieldKind::Unsupported)
        throw EDatabaseError(rtl::Format(SFieldTypeUnsupported, {name, FieldTypeName(type)}));
    FFields.Add(std::make_unique<TField>(this, name, type, size));
}

TField* TDataSet::FieldByName(StringView FieldName) const {
    TField* f = FindField(FieldName);
    if (f == nullptr) throw EDatabaseError(rtl::Format(SFieldNotFound, {FieldName}));
    return f;
}

void TDataSet::CheckActive() const {
    if (!Active()) throw EDatabaseError(SDataSetClosed);
}

void TDataSet::CheckCanModify() const {
    if (!CanModify()) throw EDatabaseError(SDataSetReadOnly);
}

// ---------------------------------------------------------------------------------------------
// Cursor
// ---------------------------------------------------------------------------------------------
void TDataSet::First() {
    // Comes before any look at FRows, because posting a pending row can add one and move the
    // cursor.
    CheckBrowseMode();
    // First is still allowed while the first row is held; once Next has run, that row has been
    // overwritten.
    if (FUniDirectional && FMovedOn) throw EDatabaseError(SUniDirectional);
    FCurrent = FRows.empty() ? -1 : 0;
    FBof = true;
    FEof = FRows.empty();
}

void TDataSet::Last() {
    CheckBrowseMode();
    if (FUniDirectional) throw EDatabaseError(SUniDirectional);
    // No rows gives 0 - 1 = -1, the value for no current row.
    FCurrent = static_cast<int32_t>(FRows.size()) - 1;
    FBof = FRows.empty();
    FEof = true;
}

void TDataSet::Next() {
    CheckBrowseMode();
    if (FUniDirectional) {
        // The one row held is replaced by the next; after the last it stays, with Eof.
        if (!FEof) {
            FMovedOn = true;
            FEof = !FetchRow(FRows.front());
        }
        FBof = FRows.empty();
        return;
    }
    // At the end the cursor stays on the last row: with 3 rows and FCurrent 2, Next only sets Eof,
    // and the field values remain readable.
    if (FCurrent + 1 < static_cast<int32_t>(FRows.size())) {
        ++FCurrent;
        FEof = false;
    } else {
        FEof = true;
    }
    FBof = FRows.empty();
}

void TDataSet::Prior() {
    CheckBrowseMode();
    if (FUniDirectional) throw EDatabaseError(SUniDirectional);
    // Stepping from index 1 to 0 leaves Bof false; only a further Prior, which cannot move, sets
    // it.
    if (FCurrent > 0) {
        --FCurrent;
        FBof = false;
    } else {
        FBof = true;
    }
    FEof = FRows.empty();
}

int32_t TDataSet::RecordCount() const {
    CheckActive();
    if (FUniDirectional) return -1;
    return static_cast<int32_t>(FRows.size());
}

void TDataSet::ClearRows() {
    CheckActive();
    // A row being appended or edited is dropped here, not posted, even when a field of it was set.
    FEditRow.clear();
    FRows.clear();
    FState = S::dsBrowse;
    FModified = false;
    FCurrent = -1;
    FEof = FBof = true;
}

// ---------------------------------------------------------------------------------------------
// Changing rows
// ---------------------------------------------------------------------------------------------
void TDataSet::Append() {
    CheckActive();
    CheckCanModify();
    // A second Append in a row first posts the earlier new row if a field was set, or drops it.
    CheckBrowseMode();
    // The new row lives in FEditRow until Post, so RecordCount does not count it yet and FCurrent
    // still marks the row Cancel returns to.
    FEditRow.assign(static_cast<size_t>(FFields.Count()), TVariant());
    FState = S::dsInsert;
    FModified = false;
    FEof = FBof = false;
}

void TDataSet::Edit() {
    CheckActive();
    CheckCanModify();
    // Copying the row again would lose the values set since the first Edit.
    if (FState == S::dsEdit || FState == S::dsInsert) return;
    if (FCurrent < 0) throw EDatabaseError(SDataSetEmpty);
    // Works on a copy; the stored row stays unchanged until Post, which is why Cancel has nothing
    // to restore.
    FEditRow = FRows[static_cast<size_t>(FCurrent)];
    FState = S::dsEdit;
    FModified = false;
}

void TDataSet::Post() {
    CheckActive();
    if (FState == S::dsInsert) {
        // The new row becomes the current one: with 2 rows before, it gets index 2.
        FRows.push_back(std::move(FEditRow));
        FCurrent = static_cast<int32_t>(FRows.size()) - 1;
    } else if (FState == S::dsEdit) {
        FRows[static_cast<size_t>(FCurrent)] = std::move(FEditRow);
    } else {
        // With no pending row, Post does nothing and raises nothing.
        return;
    }
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    FEditRow.clear();
    FState = S::dsBrowse;
    FModified = false;
    FEof = FBof = false;
}

void TDataSet::Cancel() {
    if (FState != S::dsInsert && FState != S::dsEdit) return;
    FEditRow.clear();
    FState = S::dsBrowse;
    FModified = false;
    if (FCurrent >= static_cast<int32_t>(FRows.size())) FCurrent = static_cast<int32_t>(FRows.size()) - 1;
    // Both flags are worked out afresh, since Append cleared them even on an empty dataset.
    FEof = FBof = FRows.empty();
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    if (FState != S::dsInsert && FState != S::dsEdit) return;
    // Post and Cancel both return to dsBrowse, so the moves that call this go on with no row
    // pending.
    if (FModified)
        Post();
    else
        Cancel();
}

// ---------------------------------------------------------------------------------------------
// Field values
// ---------------------------------------------------------------------------------------------
const TVariant& TDataSet::FieldValue(int32_t index) const {
    // Static because the function returns a reference, which must stay valid after the call.
    static const TVariant kNull;
    const TRow* row = nullptr;
    // While a row is pending its values are read from the edit buffer, so fields show what was set
    // before Post.
    if (FState == S::dsInsert || FState == S::dsEdit)
        row = &FEditRow;
    else if (FState == S::dsInactive)
        throw EDatabaseError(SDataSetClosed);
    else if (FCurrent >= 0)
        row = &FRows[static_cast<size_t>(FCurrent)];
    // No current row, or an index outside the row, reads as null instead of raising; only a closed
    // dataset raises.
    if (row == nullptr || index < 0 || static_cast<size_t>(index) >= row->size()) return kNull;
    return (*row)[static_cast<size_t>(index)];
}

void TDataSet::SetFieldValue(int32_t index, TVariant&& value) {
    CheckActive();
    if (FState != S::dsInsert && FState != S::dsEdit) throw EDatabaseError(SNotEditing);
    // The index is used as given, so the caller must pass one within the row.
    FEditRow[static_cast<size_t>(index)] = std::move(value);
    // Set even when the new value equals the old one; CheckBrowseMode then posts the row instead
    // of dropping it.
    FModified = true;
}

} // namespace data
