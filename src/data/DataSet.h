// TDataSet: a table of rows with a cursor, the fields of the current row, appending and editing.
//
// Every dataset here keeps its rows in memory (the in-memory table holds what was appended, a
// query what it read on open), so RecordCount is always known. Opening creates the fields from
// the field definitions unless the dataset has persistent fields, which stay across close and
// open; closing destroys the other fields and forgets the rows.
#pragma once

#include "data/Field.h"
#include "data/Variant.h"
#include "rtl/Object.h"

#include <cstdint>
#include <vector>

namespace data {

enum class TDataSetState : uint8_t { dsInactive, dsBrowse, dsEdit, dsInsert };

// One row: a value per field, each of its field's kind.
using TRow = std::vector<TVariant>;

class TDataSet : public rtl::TObject {
public:
    TDataSet();
    ~TDataSet() override;
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    // Opening and closing. Open on an open dataset and Close on a closed one do nothing. An error
    // while opening leaves the dataset closed.
    bool Active() const noexcept { return FState != TDataSetState::dsInactive; }
    void SetActive(bool Value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const noexcept { return FState; }

    TFieldDefs* FieldDefs() noexcept { return &FFieldDefs; }
    TFields* Fields() noexcept { return &FFields; }
    const TFields* Fields() const noexcept { return &FFields; }
    // The field of that name, without regard to letter case, or nullptr.
    TField* FindField(StringView FieldName) const noexcept { return FFields.FindField(FieldName); }
    // As FindField; a name no field has raises EDatabaseError "Field 'X' not found".
    TField* FieldByName(StringView FieldName) const;

    // The cursor. Each move first ends a row being appended or edited (see CheckBrowseMode).
    void First();
    void Next();
    void Prior();
    void Last();
    // True after moving past the last row, and on an empty dataset.
    bool Eof() const noexcept { return FEof; }
    // True on the first row after First or after moving before it, and on an empty dataset.
    bool Bof() const noexcept { return FBof; }
    // Number of rows; -1 for a unidirectional dataset, which does not know them.
    int32_t RecordCount() const;
    // True for a dataset that reads its rows one at a time and keeps only the current one: it
    // moves forward only (First once before moving; Prior and Last raise EDatabaseError).
    bool IsUniDirectional() const noexcept { return FUniDirectional; }
    // The current row's number from 1, or 0 when there is none.
    int32_t RecNo() const noexcept { return FCurrent >= 0 && !FRows.empty() ? FCurrent + 1 : 0; }
    bool IsEmpty() const noexcept { return FRows.empty(); }

    // Changing rows (EDatabaseError on a read-only dataset). Append starts a new row at the end
    // with every value null; Edit starts changing the current row; Post keeps the change and
    // Cancel drops it.
    void Append();
    void Edit();
    void Post();
    void Cancel();
    // Ends a row being appended or edited: posted when a field of it was set, dropped otherwise.
    void CheckBrowseMode();
    // True when a field of the row being appended or edited was set.
    bool Modified() const noexcept { return FModified; }
    virtual bool CanModify() const { return true; }

    // A nesting count of suspended display updates: every DisableControls is matched by one
    // EnableControls (an extra one does nothing).
    void DisableControls() noexcept { ++FDisableCount; }
    void EnableControls() noexcept {
        if (FDisableCount > 0) --FDisableCount;
    }
    bool ControlsDisabled() const noexcept { return FDisableCount > 0; }

protected:
    // Called by SetActive(true) before the fields are made: a query reads its rows here and
    // fills the field definitions; the in-memory table does nothing.
    virtual void OpenCursor() {}
    // Called by SetActive(false) after the rows are gone.
    virtual void CloseCursor() {}
    // Rows read by OpenCursor, each value already of its field's kind.
    std::vector<TRow>& Rows() noexcept { return FRows; }
    // Persistent fields (made while closed) stay when the dataset closes.
    void AddPersistentField(const String& name, TFieldType type, int32_t size);
    // Set while closed: OpenCursor then puts at most the first row into Rows(), and each Next
    // replaces it with FetchRow's.
    void SetUniDirectionalMode(bool Value) noexcept { FUniDirectional = Value; }
    // The next row of a unidirectional dataset into Row (of the field count); false after the last.
    virtual bool FetchRow(TRow& /*Row*/) { return false; }
    // Forgets every row and stays open (browsing, no current row).
    void ClearRows();

private:
    friend class TField;
    const TVariant& FieldValue(int32_t index) const;
    void SetFieldValue(int32_t index, TVariant&& value);
    void CheckActive() const;
    void CheckCanModify() const;
    void CreateFieldsFromDefs();
    void DestroyDefaultFields() noexcept;

    TFieldDefs FFieldDefs;
    TFields FFields;
    bool FDefaultFields = false;
    std::vector<TRow> FRows;
    TRow FEditRow;
    TDataSetState FState = TDataSetState::dsInactive;
    int32_t FCurrent = -1;
    bool FEof = true;
    bool FBof = true;
    bool FModified = false;
    int32_t FDisableCount = 0;
    bool FUniDirectional = false;
    bool FMovedOn = false; // a unidirectional dataset has left its first row
};

} // namespace data
