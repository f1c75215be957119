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
#include "rtl/Object.h"

#include <memory>
#include <new>

namespace app {

int Json2TableMain(const TArgs& Args) {
    const std::string& file = Args.Operands()[0];
    try {
        int status = kExitOk;
        auto bytes = ReadOperand(Args, file, status);
        if (!bytes) return status;
        data::TMemTable table;
        {
            // The file's bytes go to the parser as they are, as JSONTextToDataSet parses its text:
            // malformed UTF-8 is reported rather than read as replacement characters. Text that
            // is no JSON gets the located diagnostic.
            const std::unique_ptr<json::TJSONValue> parsed(ParseOrDiagnose(
                file, *bytes, json::TJSONObject::TJSONParseOptions{json::TJSONObject::IsUTF8}));
            rtl::TBytes().swap(*bytes);
            if (parsed == nullptr) return kExitFailed;
            interchange::JSONArrayToDataSet(rtl::As<json::TJSONArray>(parsed.get()), &table);
        }
        if (Args.Has("--grid"))
            WriteUtf8(stdout, data::DataSetToGridText(table));
        else {
            WriteUtf8(stdout, interchange::DataSetToJSONText(&table, !Args.Has("--no-header"),
                                                             Args.Has("--objects")));
            Write(stdout, "\n");
        }
        return kExitOk;
    } catch (const rtl::Exception& e) {
        WriteException(e);
        return kExitFailed;
    } catch (const std::bad_alloc&) {
        Args.Error(file + ": out of memory");
        return kExitFailed;
    }
}

} // namespace app
