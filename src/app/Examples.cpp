// The table of the example programs and what the program shows of them.
#include "app/Examples.h"

#include "app/ProgramFiles.h"
#include "rtl/Process.h"

#include <algorithm>
#include <filesystem>

namespace app {

// Made by the build from examples/*.cpp (cmake/EmbedExamples.cmake).
extern const char* const kExampleSource_parse_and_walk;
// Each name is the example's file name without .cpp after kExampleSource_. A new example needs its
// declaration here, a list of marks and a row in kExamples.
extern const char* const kExampleSource_modify_a_member;
extern const char* const kExampleSource_assemble_a_document;
extern const char* const kExampleSource_read_by_path;
extern const char* const kExampleSource_table_to_json;
extern const char* const kExampleSource_json_to_table;
extern const char* const kExampleSource_ip_location;
extern const char* const kExampleSource_weather_query;
extern const char* const kExampleSource_parcel_tracking;

namespace {

// Marks are plain pieces of source text that OutputLines looks for anywhere in a line. Renaming a
// variable in an example, such as out or entry, makes its mark match nothing, without any error,
// so change both together.
constexpr std::string_view kParseMarks[] = {"out.push_back(", "entry +=", "entry = u"};
constexpr std::string_view kModifyMarks[] = {"ShowMessage(u", "return doc->ToString()"};
constexpr std::string_view kAssembleMarks[] = {"return root->ToString()"};
// The marks reach into the argument, so a ShowMessage call is picked only when its argument starts
// with rtl:: or root->.
constexpr std::string_view kPathMarks[] = {"ShowMessage(rtl::", "ShowMessage(root->"};
constexpr std::string_view kTableToJsonMarks[] = {"out.Json =", "out.Milliseconds ="};
constexpr std::string_view kJsonToTableMarks[] = {"JSONTextToDataSet(Text", "return rtl::UIntToStr("};
constexpr std::string_view kIpMarks[] = {"out.Document =", "out.Location ="};
constexpr std::string_view kWeatherMarks[] = {"shown.Document =", "out.push_back("};
constexpr std::string_view kParcelMarks[] = {"out.Document =", "text +=", "out.Events ="};

// Button is the key that a click and ExampleOfButton look up, so it has to equal the name in the
// button table. Source is the address of the text pointer, so the pointer is read only when the
// text is needed. The order here is the order of the listing.
const TExample kExamples[] = {
    {"parse_and_walk.cpp", "parse", "parse a document and walk it, member by member and by name",
     &kExampleSource_parse_and_walk, "json-primer", kParseMarks},
    {"modify_a_member.cpp", "modify", "replace a member of a document and write it again",
     &kExampleSource_modify_a_member, "json-primer", kModifyMarks},
    {"assemble_a_document.cpp", "assemble", "build a document in code and write it",
     &kExampleSource_assemble_a_document, "json-primer", kAssembleMarks},
    {"read_by_path.cpp", "path", "typed reads of values by their path", &kExampleSource_read_by_path,
     "json-primer", kPathMarks},
    {"table_to_json.cpp", "table-to-json", "a database table as JSON", &kExampleSource_table_to_json,
     "json-primer-data", kTableToJsonMarks},
    {"json_to_table.cpp", "json-to-table", "JSON records into an in-memory table, listed as a grid",
     &kExampleSource_json_to_table, "json-primer-data", kJsonToTableMarks},
    {"ip_location.cpp", "ip", "the IP location request and the reading of its answer",
     &kExampleSource_ip_location, "json-primer", kIpMarks},
    {"weather_query.cpp", "weather", "the weather request and the reading of its answer",
     &kExampleSource_weather_query, "json-primer", kWeatherMarks},
    {"parcel_tracking.cpp", "parcel", "the parcel tracking request and the reading of its answer",
     &kExampleSource_parcel_tracking, "json-primer", kParcelMarks},
};

} // namespace

std::span<const TExample> Examples() { return kExamples; }

const TExample* ExampleOfButton(std::string_view Button) {
    for (const TExample& e : kExamples)
        if (e.Button == Button) return &e;
    return nullptr;
}

// Walks the text line by line, with the result in ascending order. A line is taken when it holds a
// mark or when the line taken before it left its statement open.
std::vector<int32_t> OutputLines(const TExample& Example) {
    std::vector<int32_t> lines;
    const std::string_view text(*Example.Source);
    bool continuing = false;
    int32_t number = 0;
    // The count goes up in the loop header so that lines skipped by continue are counted too;
    // otherwise the marks in the code pane would drift upwards.
    for (size_t start = 0; start < text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // For a last line without a line feed this puts start past the end, which stops the loop;
        // a text ending in a line feed gives no extra empty line.
        start = end + 1;
        // main() only prints what the functions above it gave.
        if (line.starts_with("#ifndef JSON_PRIMER_PROGRAM")) break;
        const bool marked = std::any_of(Example.OutputMarks.begin(), Example.OutputMarks.end(),
                                        [&](std::string_view mark) { return line.find(mark) != line.npos; });
        if (!marked && !continuing) continue;
        lines.push_back(number);
        const size_t last = line.find_last_not_of(' ');
        // A statement counts as open until a line ends in ; or a brace. After "text += a" the next
        // line "+ b;" is taken as well, and then it stops. A blank line also ends it. Only
        // trailing spaces are skipped, so a comment after the semicolon would keep it open.
        continuing = last != line.npos && line[last] != ';' && line[last] != '{' && line[last] != '}';
    }
    return lines;
}

std::string ExamplesListing() {
    std::string text =
        "Example programs (one per walkthrough; json-primer run BUTTON --show-code prints one):\n";
    size_t width = 0;
    for (const TExample& e : kExamples) width = std::max(width, e.File.size());
    for (const TExample& e : kExamples) {
        std::string file(e.File);
        // Pads to the longest file name plus two: assemble_a_document.cpp has 23 characters, so
        // the button column starts 25 after the indent.
        file.resize(width + 2, ' ');
        std::string button(e.Button);
        // This width is fixed: the longest button name now has 13 characters, and resize would cut
        // one longer than 15.
        button.resize(15, ' ');
        text += "  " + file + button + std::string(e.Summary) + "\n";
    }
    const std::string folder = InstalledFolder(rtl::ExecutableFolder(), InstalledExamplesDir());
    // With an error code is_directory does not throw; a folder that cannot be examined is listed
    // as not installed.
    std::error_code ignored;
    if (std::filesystem::is_directory(folder, ignored))
        text += "Installed in " + folder + "/\n";
    else
        text +=
            "Not installed beside this program (an installation has them in share/json-primer/examples/)\n";
    // The module names here are fixed text, not read from the table, so an example that needs
    // json-primer-data must also be added to this sentence.
    text += "Build one: c++ -std=c++20 FILE $(pkg-config --cflags --libs json-primer) -o NAME\n"
            "(json-primer-data for table_to_json.cpp and json_to_table.cpp)\n";
    return text;
}

} // namespace app
