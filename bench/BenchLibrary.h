// The benchmark's view of a JSON library: parse bytes into a kept tree, write it compactly, walk it.
//
// Each library (this project's and the three peers) sits behind this interface in its own file,
// so that the harness times them all with the same loop and none of their headers meet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// The input every library parses: one in-memory copy of the document's bytes.
using Bytes = std::vector<uint8_t>;

// What a walk saw. The counts must agree between libraries (a check that all parsed the same
// document); the sums only keep the compiler from dropping the reads.
struct WalkTally {
    uint64_t objects = 0;
    uint64_t arrays = 0;
    uint64_t members = 0;
    uint64_t scalars = 0;
    uint64_t textUnits = 0; // lengths of the texts read (units of whatever the library returns)
    double numberSum = 0;   // sum of the numbers read as numbers (ours: only in the typed walk)

    bool SameShape(const WalkTally& o) const {
        return objects == o.objects && arrays == o.arrays && members == o.members && scalars == o.scalars;
    }
};

class BenchLibrary {
public:
    virtual ~BenchLibrary() = default;

    // The library's name in the tables.
    virtual std::string Name() const = 0;
    // Parses the bytes into the kept tree; the previous tree has been dropped. False when the
    // library rejects the input.
    virtual bool Parse(const Bytes& input) = 0;
    // Destroys the kept tree.
    virtual void DropTree() = 0;
    // The number of compact writers the library offers (ours: ToJSON and ToString).
    virtual int WriterCount() const { return 1; }
    // The name of writer `form`.
    virtual std::string WriterName(int form) const = 0;
    // Writes the kept tree with writer `form` into a kept output; returns the output's size in
    // bytes. The previous output has been dropped.
    virtual size_t Write(int form) = 0;
    // Destroys the kept output.
    virtual void DropOutput() = 0;
    // Reads every scalar's value and enumerates every container (member names included).
    virtual void Walk(WalkTally& tally) const = 0;
    // As Walk, reading numbers as numbers and texts as views where the library offers typed
    // reads besides its generic one (ours: AsInt64/AsDouble and TextView instead of Value()).
    virtual void WalkTyped(WalkTally& tally) const { Walk(tally); }
    // As WalkTyped, over the library's node tree (ours: each node's own typed reads, the nodes
    // made by the first walk; WalkTyped reads through WalkJSON, which makes no node).
    virtual void WalkTypedNodes(WalkTally& tally) const { WalkTyped(tally); }
};

// The libraries. `fullPrecision` selects RapidJSON's kParseFullPrecisionFlag.
std::unique_ptr<BenchLibrary> MakePrimer();
std::unique_ptr<BenchLibrary> MakeNlohmann();
std::unique_ptr<BenchLibrary> MakeRapidJson(bool fullPrecision);
std::unique_ptr<BenchLibrary> MakeSimdjson();

// Version texts for the report header.
std::string NlohmannVersion();
std::string RapidJsonVersion();
std::string SimdjsonVersion(); // with the implementation chosen at run time

// Bytes this thread's node pool of our library obtained from malloc (for the memory breakdown).
size_t PrimerPoolSlabBytes();

} // namespace bench
