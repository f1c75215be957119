// `json2table`: interchange JSON loaded into a new in-memory table, then the table printed as
// interchange JSON again or as the dataset screen's grid lists it.
#include "app/CliIo.h"
#include "app/Commands.h"
#include "app/ParseDiagnostic.h"
#include "data/GridText.h"
#include "data/MemTable.h"
#include "interchange/DataSetJson.h"
#include "json/JsonParser.h"
#include "json/JsonValue.h"
#include "rtl/Exceptions.h"
#include "rtl/Messages.h"
#include "rtl/Object.h"
#include "rtl/Utf8.h"

#include <memory>

namespace app {

int Json2TableMain(const TArgs& Args, const TJson2TableOptions& Options) {
    const std::string& file = Args.Operands()[0];
    int status = kExitOk;
    auto bytes = ReadOperand(Args, file, status);
    if (!bytes) return status;
    data::TMemTable table;
    {
        // The file's bytes go to the parser as they are, as JSONTextToDataSet parses its text:
        // malformed UTF-8 is reported rather than read as replacement characters. Text that is no
        // JSON gets the located diagnostic.
        const std::unique_ptr<json::TJSONValue> parsed(
            ParseOrDiagnose(file, *bytes, json::TJSONObject::TJSONParseOptions{json::TJSONObject::IsUTF8}));
        rtl::TBytes().swap(*bytes);
        if (parsed == nullptr) return kExitFailed;
        // The screen says only "Invalid class typecast"; here the message says what stood there.
        if (dynamic_cast<json::TJSONArray*>(parsed.get()) == nullptr)
            throw rtl::EInvalidCast(rtl::String(rtl::SInvalidCast) + u": expected an array, found " +
                                    rtl::Utf8Decode(JsonKindText(parsed.get())));
        interchange::JSONArrayToDataSet(rtl::As<json::TJSONArray>(parsed.get()), &table);
    }
    if (Options.Grid) {
        WriteUtf8(stdout, data::DataSetToGridText(table));
    } else {
        WriteUtf8(stdout, interchange::DataSetToJSONText(&table, !Options.NoHeader, Options.Objects));
        Write(stdout, "\n");
    }
    return kExitOk;
}

} // namespace app
