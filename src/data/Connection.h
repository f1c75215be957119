// TConnection: the connection to a database, by its parameters, with an event run before every
// connect. The parameter Database chooses the back end:
//   odbc:CONNECTION-STRING   any ODBC source through unixODBC (a DSN, a driver's own string)
//   PATH.mdb / PATH.accdb    an Access file read directly through libmdb (MDB Tools)
//   any other PATH           an SQLite file, opened read-only and never created
#pragma once

#include "rtl/Object.h"
#include "rtl/Strings.h"

#include <functional>
#include <memory>
#include <vector>

namespace data {

using rtl::String;
using rtl::StringView;

class TQuery;
namespace detail {
class TDatabaseDriver;
struct TConnectionAccess;
} // namespace detail

// Name=value parameters; names match without regard to letter case.
class TConnectionParams {
public:
    // The value of the name, or the empty text.
    String Values(StringView Name) const;
    // Sets the value, adding the name at the end when it is new.
    void SetValues(StringView Name, const String& Value);
    // Adds "Name=Value" (text without '=' is a name with an empty value).
    void Add(StringView NameValue);
    int32_t Count() const noexcept { return static_cast<int32_t>(FItems.size()); }
    // "Name=Value" lines joined by line feeds.
    String Text() const;
    void Clear() noexcept { FItems.clear(); }

private:
    std::vector<std::pair<String, String>> FItems;
};

using TNotifyEvent = std::function<void(rtl::TObject* Sender)>;

class TConnection : public rtl::TObject {
public:
    enum class TBackEnd : uint8_t { SQLite, Odbc, AccessFile };
    // The back end the Database parameter chooses.
    static TBackEnd BackEndFor(StringView Database);

    TConnection();
    ~TConnection() override;
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    TConnectionParams* Params() noexcept { return &FParams; }

    // Connecting runs BeforeConnect first, then opens the database the parameter Database names;
    // an error leaves the connection closed. Closing closes the queries that use it.
    bool Connected() const noexcept { return FDriver != nullptr; }
    void SetConnected(bool Value);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    // Kept for the screen's design; the connection never asks for a login.
    bool LoginPrompt() const noexcept { return FLoginPrompt; }
    void SetLoginPrompt(bool Value) noexcept { FLoginPrompt = Value; }

    const TNotifyEvent& BeforeConnect() const noexcept { return FBeforeConnect; }
    void SetBeforeConnect(TNotifyEvent Value) { FBeforeConnect = std::move(Value); }

    // The name quoted as an identifier of the connected database's SQL; connects first.
    String QuoteIdentifier(StringView Name);

    String ClassName() const override { return u"TConnection"; }

private:
    friend class TQuery;
    friend struct detail::TConnectionAccess; // the back end, for the query (detail/Driver.h)
    void Attach(TQuery* q);
    void Detach(TQuery* q) noexcept;

    TConnectionParams FParams;
    TNotifyEvent FBeforeConnect;
    bool FLoginPrompt = false;
    std::unique_ptr<detail::TDatabaseDriver> FDriver;
    std::vector<TQuery*> FQueries;
};

} // namespace data
