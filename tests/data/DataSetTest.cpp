// The dataset operations the converter and the screens rely on: opening from definitions,
// persistent fields, the cursor, appending and editing, names without regard to case, and the
// errors of closed, read-only and browsing datasets.
#include "Fixtures.h"
#include "data/DataExceptions.h"
#include "data/MemTable.h"
#include "data/Query.h"
#include "rtl/Utf8.h"

#include <gtest/gtest.h>

namespace {

using namespace data;
using fixtures::AppendRow;
using fixtures::OpenTable;

// Joins the first column of all rows, each value followed by a semicolon, so an empty dataset
// gives an empty string. It starts from First() wherever the cursor was and leaves the dataset at
// its end.
std::string Walk(TDataSet& ds) {
    std::string out;
    for (ds.First(); !ds.Eof(); ds.Next()) out += rtl::Utf8Encode(ds.Fields()->Fields(0)->AsString()) + ";";
    return out;
}

// Closing drops the fields and the rows but keeps the definitions, which is why the second Open
// needs no new setup. An empty open dataset is at its beginning and its end at once.
TEST(DataSet, OpenMakesFieldsFromDefinitionsAndCloseForgetsThem) {
    TMemTable t;
    EXPECT_FALSE(t.Active());
    OpenTable(t, {{u"ID", ftAutoInc}, {u"Name", ftString, 20}});
    ASSERT_EQ(t.Fields()->Count(), 2);
    EXPECT_EQ(t.Fields()->Fields(1)->FieldName(), u"Name");
    EXPECT_EQ(t.Fields()->Fields(1)->DataType(), ftString);
    EXPECT_EQ(t.Fields()->Fields(1)->Size(), 20);
    EXPECT_EQ(t.Fields()->Fields(1)->Index(), 1);
    AppendRow(t, {u"1", u"abc"});

    t.Close();
    EXPECT_EQ(t.Fields()->Count(), 0);
    EXPECT_EQ(t.FieldDefs()->Count(), 2);
    EXPECT_THROW(t.RecordCount(), EDatabaseError);
    t.Open();
    EXPECT_EQ(t.RecordCount(), 0); // the rows went with the close
    EXPECT_TRUE(t.Eof());
    EXPECT_TRUE(t.Bof());
}

TEST(DataSet, CursorWalksRowsInOrder) {
    TMemTable t;
    OpenTable(t, {{u"N", ftInteger}});
    EXPECT_EQ(Walk(t), "");
    for (const char16_t* v : {u"1", u"2", u"3"}) AppendRow(t, {v});
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_EQ(Walk(t), "1;2;3;");
    // Relies on the walk just above having left the cursor past the last row.
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(t.Fields()->Fields(0)->AsString(), u"3"); // past the end, the last row stays current
    t.Last();
    t.Prior();
    // Row numbers count from 1: Last() stands on row 3 and Prior() goes back to 2. One more
    // Prior() from the first row sets Bof and stays on row 1.
    EXPECT_EQ(t.RecNo(), 2);
    t.First();
    t.Prior();
    EXPECT_TRUE(t.Bof());
    EXPECT_EQ(t.RecNo(), 1);
}

TEST(DataSet, AppendedRowIsPostedWhenSetAndDroppedWhenUntouched) {
    TMemTable t;
    OpenTable(t, {{u"A", ftString, 5}, {u"B", ftInteger}});
    t.Append();
    // Setting this one field is what marks the row as worth posting when the cursor leaves it.
    t.Fields()->Fields(1)->SetAsString(u"1");
    t.Append(); // posts the first row
    t.Append(); // drops the untouched second one
    EXPECT_EQ(t.State(), TDataSetState::dsInsert);
    t.First(); // drops the third
    EXPECT_EQ(t.State(), TDataSetState::dsBrowse);
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_TRUE(t.Fields()->Fields(0)->IsNull()); // an unset field keeps the row's initial value
    EXPECT_EQ(t.Fields()->Fields(1)->AsInteger(), 1);

    // A field set to null still counts as set.
    t.Append();
    t.Fields()->Fields(0)->Clear();
    t.First();
    // The first row plus the one whose only change was Clear().
    EXPECT_EQ(t.RecordCount(), 2);
}

TEST(DataSet, EditPostAndCancel) {
    TMemTable t;
    OpenTable(t, {{u"A", ftString, 5}});
    AppendRow(t, {u"x"});
    t.Edit();
    t.Fields()->Fields(0)->SetAsString(u"y");
    // Cancel gives back the value from before Edit, while Post further down makes the new one
    // stay.
    t.Cancel();
    EXPECT_EQ(t.Fields()->Fields(0)->AsString(), u"x");
    t.Edit();
    t.Fields()->Fields(0)->SetAsString(u"z");
    t.Post();
    EXPECT_EQ(Walk(t), "z;");
}

TEST(DataSet, RefusedOperations) {
    TMemTable t;
    // A definition alone does not open the dataset, so both calls below fail for being closed.
    t.FieldDefs()->Add(u"A", ftString, 5);
    EXPECT_THROW(t.Append(), EDatabaseError);
    EXPECT_THROW(t.First(), EDatabaseError);
    t.Open();
    EXPECT_THROW(t.Edit(), EDatabaseError); // no row to edit
    try {
        t.Fields()->Fields(0)->SetAsString(u"x");
        FAIL() << "set outside append and edit";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), u"Dataset not in edit or insert mode");
    }
    // With a single field, 1 is the first index past the end; both bounds raise an error and do
    // not return null.
    EXPECT_THROW(t.Fields()->Fields(1), EDatabaseError);
    EXPECT_THROW(t.Fields()->Fields(-1), EDatabaseError);
    try {
        t.FieldByName(u"B");
        FAIL() << "missing field";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), u"Field 'B' not found");
    }
    // A query never changes its rows.
    TQuery q;
    EXPECT_FALSE(q.CanModify());
}

TEST(DataSet, NamesMatchWithoutRegardToCase) {
    TMemTable t;
    OpenTable(
        t, {{u"CustomerID", ftString, 5}, {u"Umsätze", ftInteger}, {u"Сумма", ftFloat}, {u"名称", ftMemo}});
    EXPECT_EQ(t.FindField(u"customerid"), t.Fields()->Fields(0));
    // Case folding covers umlauts and Cyrillic too, but ä and a remain different letters, and a
    // mere prefix of a name does not match. Definitions follow the same rule, so a name differing
    // only in case is refused as a duplicate.
    EXPECT_EQ(t.FindField(u"UMSÄTZE"), t.Fields()->Fields(1));
    EXPECT_EQ(t.FindField(u"сумма"), t.Fields()->Fields(2));
    EXPECT_EQ(t.FindField(u"名称"), t.Fields()->Fields(3));
    EXPECT_EQ(t.FindField(u"Umsatze"), nullptr);
    EXPECT_EQ(t.FindField(u"Customer"), nullptr);
    EXPECT_THROW(t.FieldDefs()->Add(u"customerID", ftInteger), EDatabaseError);
}

TEST(DataSet, PersistentFieldsStayAndDefinitionsAreIgnored) {
    TMemTable t;
    // Adding a field before Open makes it persistent: the definition of Other yields no field, and
    // Name outlives the close. Adding another is refused while the dataset is open.
    t.AddField(u"Name", ftString, 10);
    t.FieldDefs()->Add(u"Other", ftInteger);
    t.Open();
    ASSERT_EQ(t.Fields()->Count(), 1);
    EXPECT_EQ(t.Fields()->Fields(0)->FieldName(), u"Name");
    EXPECT_THROW(t.AddField(u"More", ftInteger), EDatabaseError);
    t.Close();
    EXPECT_EQ(t.Fields()->Count(), 1);
    EXPECT_THROW(t.Fields()->Fields(0)->AsString(), EDatabaseError); // no row while closed
}

TEST(DataSet, TypesWithoutValuesAreRefusedOnOpen) {
    TMemTable t;
    t.FieldDefs()->Add(u"Ok", ftInteger);
    t.FieldDefs()->Add(u"C", ftCursor);
    try {
        // One unsuitable definition fails the whole Open, and the field for the valid one is not
        // left behind. AddField refuses such a type at once, without waiting for Open.
        t.Open();
        FAIL() << "opened";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), u"Field 'C' has the type ftCursor, which a dataset cannot hold");
    }
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(t.Fields()->Count(), 0);
    EXPECT_THROW(t.AddField(u"X", ftDataSet), EDatabaseError);
}

TEST(DataSet, ControlsAndDefinitionUpdatesNest) {
    TMemTable t;
    EXPECT_FALSE(t.ControlsDisabled());
    // The calls are counted, so two disables need two enables. The surplus enable does not push
    // the count below zero; otherwise the single disable that follows would have no effect.
    t.DisableControls();
    t.DisableControls();
    t.EnableControls();
    EXPECT_TRUE(t.ControlsDisabled());
    t.EnableControls();
    t.EnableControls(); // one too many does nothing
    EXPECT_FALSE(t.ControlsDisabled());
    t.DisableControls();
    EXPECT_TRUE(t.ControlsDisabled());

    t.FieldDefs()->BeginUpdate();
    t.FieldDefs()->BeginUpdate();
    t.FieldDefs()->EndUpdate();
    // Two begins less one end leave 1.
    EXPECT_EQ(t.FieldDefs()->UpdateCount(), 1);
}

} // namespace
