// A harmless library for the database tests: when loaded it creates the file named by
// JP_MARKER_FILE, and does nothing else.
#include <cstdio>
#include <cstdlib>

namespace {

struct TMarker {
    TMarker() {
        if (const char* file = std::getenv("JP_MARKER_FILE")) {
            if (std::FILE* f = std::fopen(file, "w")) std::fclose(f);
        }
    }
} const kMarker;

} // namespace
