// The sample service's records. The texts are laid out like the answers of the public services
// the queries were written for, with invented but plausible values.
#include "web/engine/SampleData.h"

#include "web/engine/Host.h"

#include <cstdint>
#include <cstdio>

namespace web::engine {

// Builds the service's JSON answers by joining ready-made fragments. Each answer function compares
// the request's text exactly with constant tables, then pastes the matching record into a fixed
// frame, or gives a failure answer of the same general shape. Request text repeated in an answer
// passes through JsonQuoted first, while table values are pasted unescaped and so must already be
// valid inside JSON. Nothing here changes between calls, but JsonQuoted reaches the program's
// UTF-8 functions through Host(), so SetHost must have run before it is used.
std::string JsonQuoted(std::string_view text) {
    // Through UTF-16 and back, so that bytes that are no UTF-8 become U+FFFD and the answer stays
    // valid UTF-8 whatever a request put in.
    const std::string clean = Utf8Encode(Utf8Decode(text));
    std::string out = "\"";
    // Going byte by byte is enough: every byte of a multi-byte UTF-8 character is 0x80 or above,
    // so none can pass for a quotation mark, a backslash or a control character.
    for (const char c : clean) {
        // Where char is signed, a byte such as 0xE5 would be negative, fall below 0x20 and be
        // escaped as a control character.
        const auto b = static_cast<uint8_t>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(b));
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

// =============================================================================================
// IP location
// =============================================================================================
namespace {

// The rows fill these fields by position, so a field added or moved here must be added or moved in
// each row. The ids are text because the answer shows them as JSON strings.
struct TIpRecord {
    const char* Ip;
    const char* Country;
    const char* Area;
    const char* Region;
    const char* RegionId;
    const char* City;
    const char* CityId;
    const char* Isp;
    const char* IspId;
};

// Addresses from the ranges kept for documentation (RFC 5737), so no real host is described.
constexpr TIpRecord kIpRecords[] = {
    {"203.0.113.8", "中国", "西北", "陕西", "610000", "西安", "610100", "电信", "100017"},
    {"198.51.100.23", "中国", "华北", "北京", "110000", "北京", "110100", "联通", "100026"},
    {"192.0.2.61", "中国", "华东", "上海", "310000", "上海", "310100", "移动", "100025"},
};

bool IsDottedQuad(std::string_view ip) {
    int parts = 0;
    size_t i = 0;
    // The end position is let in on purpose: after the last dot of "1.2.3." one more round finds
    // no digits and refuses it, as it does for an empty text.
    while (i <= ip.size()) {
        size_t digits = 0;
        int value = 0;
        // Reading stops after a fourth digit, which is enough to refuse the group and keeps value
        // at 9999 or less, however long the run of digits.
        while (i < ip.size() && ip[i] >= '0' && ip[i] <= '9' && digits < 4) {
            value = value * 10 + (ip[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255) return false;
        ++parts;
        // The only way to the count below: a group that ends the text. "1.2.3" gets there with 3
        // parts and "1.2.3.4.5" with 5, and both are refused.
        if (i == ip.size()) break;
        if (ip[i] != '.') return false;
        ++i;
    }
    return parts == 4;
}

} // namespace

std::string IpLocationAnswer(std::string_view ip) {
    for (const TIpRecord& r : kIpRecords) {
        if (ip != r.Ip) continue;
        return std::string(R"({"code":0,"data":{"ip":)") + JsonQuoted(ip) + R"(,"country":")" + r.Country +
               R"(","area":")" + r.Area + R"(","region":")" + r.Region + R"(","city":")" + r.City +
               R"(","county":"XX","isp":")" + r.Isp + R"(","country_id":"CN","area_id":"","region_id":")" +
               r.RegionId + R"(","city_id":")" + r.CityId + R"(","county_id":"xx","isp_id":")" + r.IspId +
               R"("}})";
    }
    // On failure data is a string where success has an object, so a reader must look at code
    // before going into data.
    if (!IsDottedQuad(ip)) return R"({"code":1,"data":"invalid ip."})";
    return R"({"code":1,"data":"该IP不在示例数据中"})";
}

// =============================================================================================
// Weather
// =============================================================================================
namespace {

// The first forecast day of both cities spells out this same date, so the three have to change
// together.
constexpr std::string_view kWeatherDate = "2024-03-15";

// One whole element of the results array. The pieces are joined into a single literal, so the
// commas between objects stand at the ends of pieces. The piece with the current temperature needs
// the ~ delimiter because its text contains a parenthesis followed by a quotation mark, which
// would end a plain raw string.
constexpr std::string_view kXianResults =
    R"({"currentCity":"西安","pm25":"86","index":[)"
    R"({"title":"穿衣","zs":"较冷","tipt":"穿衣指数","des":"建议着厚外套加毛衣等服装。年老体弱者宜着大衣、呢外套加羊毛衫。"},)"
    R"({"title":"洗车","zs":"较适宜","tipt":"洗车指数","des":"较适宜洗车，未来一天无雨，风力较小，擦洗一新的汽车至少能保持一天。"},)"
    R"({"title":"感冒","zs":"较易发","tipt":"感冒指数","des":"昼夜温差较大，较易发生感冒，请适当增减衣服。体质较弱的朋友请注意防护。"},)"
    R"({"title":"运动","zs":"较适宜","tipt":"运动指数","des":"天气较好，但考虑气温较低，推荐您进行室内运动，若户外运动请注意保暖并做好准备活动。"},)"
    R"({"title":"紫外线强度","zs":"弱","tipt":"紫外线强度指数","des":"紫外线强度较弱，建议出门前涂擦SPF在12-15之间、PA+的防晒护肤品。"})"
    R"(],"weather_data":[)"
    R"~({"date":"周五 03月15日 (实时：14℃)","dayPictureUrl":"https://weather.example.com/images/day/duoyun.png",)~"
    R"("nightPictureUrl":"https://weather.example.com/images/night/qing.png","weather":"多云转晴","wind":"东北风微风","temperature":"18 ~ 5℃"},)"
    R"({"date":"周六","dayPictureUrl":"https://weather.example.com/images/day/qing.png",)"
    R"("nightPictureUrl":"https://weather.example.com/images/night/qing.png","weather":"晴","wind":"西南风微风","temperature":"20 ~ 6℃"},)"
    R"({"date":"周日","dayPictureUrl":"https://weather.example.com/images/day/duoyun.png",)"
    R"("nightPictureUrl":"https://weather.example.com/images/night/yin.png","weather":"多云转阴","wind":"东风3-4级","temperature":"17 ~ 7℃"},)"
    R"({"date":"周一","dayPictureUrl":"https://weather.example.com/images/day/xiaoyu.png",)"
    R"("nightPictureUrl":"https://weather.example.com/images/night/xiaoyu.png","weather":"小雨","wind":"东北风3-4级","temperature":"12 ~ 6℃"})"
    R"(]})";

// The same layout with four index items and three days, against five and four for 西安, so the array
// lengths differ between cities.
constexpr std::string_view kBeijingResults =
    R"({"currentCity":"北京","pm25":"42","index":[)"
    R"({"title":"穿衣","zs":"冷","tipt":"穿衣指数","des":"天气冷，建议着棉服、羽绒服、皮夹克加羊毛衫等冬季服装。"},)"
    R"({"title":"洗车","zs":"适宜","tipt":"洗车指数","des":"适宜洗车，未来持续两天无雨天气较好，适合擦洗汽车。"},)"
    R"({"title":"感冒","zs":"易发","tipt":"感冒指数","des":"大幅度降温，风力较强，易发生感冒，请注意适当增加衣服。"},)"
    R"({"title":"运动","zs":"较不宜","tipt":"运动指数","des":"风力较强且气温较低，请尽量在室内进行运动。"})"
    R"(],"weather_data":[)"
    R"~({"date":"周五 03月15日 (实时：9℃)","dayPictureUrl":"https://weather.example.com/images/day/qing.png",)~"
    R"("nightPictureUrl":"https://weather.example.com/images/night/qing.png","weather":"晴","wind":"北风4-5级","temperature":"11 ~ -2℃"},)"
    R"({"date":"周六","dayPictureUrl":"https://weather.example.com/images/day/qing.png",)"
    R"("nightPictureUrl":"https://weather.example.com/images/night/duoyun.png","weather":"晴转多云","wind":"北风3-4级","temperature":"13 ~ 0℃"},)"
    R"({"date":"周日","dayPictureUrl":"https://weather.example.com/images/day/duoyun.png",)"
    R"("nightPictureUrl":"https://weather.example.com/images/night/duoyun.png","weather":"多云","wind":"南风微风","temperature":"15 ~ 3℃"})"
    R"(]})";

} // namespace

// The name must match byte for byte: "西安市" finds nothing. Location is not repeated in the answer
// and so needs no quoting.
std::string WeatherAnswer(std::string_view location) {
    // Staying empty is the mark of an unknown place.
    std::string_view results;
    if (location == "西安")
        results = kXianResults;
    else if (location == "北京")
        results = kBeijingResults;
    // Carries no comma of its own; both answers below supply what stands around it.
    const std::string date = std::string(R"("date":")") + std::string(kWeatherDate) + "\"";
    if (results.empty()) return R"({"error":-3,"status":"No result available",)" + date + "}";
    return R"({"error":0,"status":"success",)" + date + R"(,"results":[)" + std::string(results) + "]}";
}

// =============================================================================================
// Parcel tracking
// =============================================================================================
namespace {

// PostId is only compared, State is pasted between quotation marks, and Events goes in bare as a
// complete JSON array.
struct TParcel {
    const char* PostId;
    const char* State;  // 3: signed for, 0: in transit
    const char* Events; // the data array, newest first
};

// The order of events is the order written here. The opening bracket belongs to the first event's
// piece, so it has to move when a newer event is put in front.
constexpr TParcel kParcels[] = {
    {"719084649711", "3",
     R"([{"time":"2024-03-14 16:42:08","ftime":"2024-03-14 16:42:08","context":"[西安市] 快件已在【西安高新二部】签收，签收人：本人，如有疑问请电联快递员【王师傅，电话：13800000000】。","location":""},)"
     R"({"time":"2024-03-14 09:15:37","ftime":"2024-03-14 09:15:37","context":"[西安市] 【西安高新二部】的王师傅正在派件，电话：13800000000，请保持电话畅通。","location":""},)"
     R"({"time":"2024-03-14 06:03:51","ftime":"2024-03-14 06:03:51","context":"[西安市] 快件已到达【西安高新二部】","location":""},)"
     R"({"time":"2024-03-13 22:47:19","ftime":"2024-03-13 22:47:19","context":"[西安市] 快件离开【西安中转部】已发往【西安高新二部】","location":""},)"
     R"({"time":"2024-03-12 20:31:05","ftime":"2024-03-12 20:31:05","context":"[郑州市] 快件离开【郑州中转部】已发往【西安中转部】","location":""},)"
     R"({"time":"2024-03-12 11:08:44","ftime":"2024-03-12 11:08:44","context":"[郑州市] 【郑州金水区】的李师傅已揽收","location":""}])"},
    {"75312345678901", "0",
     R"([{"time":"2024-03-15 07:26:13","ftime":"2024-03-15 07:26:13","context":"[武汉市] 快件离开【武汉中转部】已发往【北京中转部】","location":""},)"
     R"({"time":"2024-03-14 23:55:40","ftime":"2024-03-14 23:55:40","context":"[武汉市] 快件已到达【武汉中转部】","location":""},)"
     R"({"time":"2024-03-14 15:20:02","ftime":"2024-03-14 15:20:02","context":"[广州市] 【广州天河区】的陈师傅已揽收","location":""}])"},
    {"73100987654321", "3",
     R"([{"time":"2024-03-11 18:02:55","ftime":"2024-03-11 18:02:55","context":"[上海市] 快件已由【浦东张江快递驿站】代收，请及时取件，如有疑问请联系站点。","location":""},)"
     R"({"time":"2024-03-11 08:41:30","ftime":"2024-03-11 08:41:30","context":"[上海市] 【上海浦东新区】的赵师傅正在派件","location":""},)"
     R"({"time":"2024-03-10 19:12:06","ftime":"2024-03-10 19:12:06","context":"[杭州市] 快件离开【杭州中转部】已发往【上海浦东新区】","location":""},)"
     R"({"time":"2024-03-10 10:33:47","ftime":"2024-03-10 10:33:47","context":"[杭州市] 【杭州西湖区】的孙师傅已揽收","location":""}])"},
};

} // namespace

std::string ParcelAnswer(std::string_view type, std::string_view postId) {
    const std::string head = R"({"message":)";
    const std::string tail = R"(,"com":)" + JsonQuoted(type);
    // Any other courier skips the search, so even a listed number gets the failure answer.
    if (type == "zhongtong")
        for (const TParcel& p : kParcels) {
            if (postId != p.PostId) continue;
            // The view makes this a comparison of characters, not of pointers. State "3" gives
            // ischeck "1", and "0" gives "0".
            return head + R"("ok","nu":)" + JsonQuoted(postId) + R"(,"ischeck":")" +
                   (std::string_view(p.State) == "3" ? "1" : "0") + R"(","condition":"F00")" + tail +
                   R"(,"status":"200","state":")" + p.State + R"(","data":)" + p.Events + "}";
        }
    // Only an empty number has a message of its own; an unknown courier and an unknown number
    // share the other.
    const char* message =
        postId.empty() ? "参数错误：快递单号不能为空" : "快递公司参数异常：单号不存在或者已经过期";
    // The 201 is a field of the body: the server still sends this answer with HTTP status 200.
    return head + "\"" + message + R"(","nu":)" + JsonQuoted(postId) + R"(,"ischeck":"0","condition":"")" +
           tail + R"(,"status":"201","state":"0","data":[]})";
}

} // namespace web::engine
