// What the benchmarks run on, with what our encoder makes of each input, and
// the functions that register the benchmarks. Names are
// "<stage>/<encoder>/<workload>":
//   encode/{ours,zint,zxing}/W*   text to the module matrix
//   bitmap/{ours,zint}/W*         MakePDF417 vs zint's encode and raster, 2 x 6 modules
//   raster/ours/W*                the C interface's raster (encode, RGB 2 x 6, no quiet zone)
//   print/ours/W*                 PrtPDF417 onto a memory DC, 600 x 600 dpi (5 x 16 modules)
//                                 (both from libpellicorde.so, see exports_library.h)
//   growth/ours/{digits,prose}N   EncodeSymbol on the growth series
//   paint/{ours,memset,device}/W3 the painter's Draw alone vs a memset of the same bitmap
//                                 and vs PaintModule per module through the device layer
#ifndef PELLICORDE_BENCH_CASES_H
#define PELLICORDE_BENCH_CASES_H

#include "exports_library.h"
#include "workloads.h"

#include "symbol.h"

#include <string>
#include <vector>

// What one EncodeSymbol of the workload gives, measured once before timing.
struct OurShape {
    int rows = 0;
    int columns = 0;
    int level = 0;
    int moduleColumns = 0;
    int segments = 0;            // entries in the final segment list
    long allocations = 0;        // heap allocations of one EncodeSymbol
    long listAllocations = 0;    // of those, made by segmentation into the list
};

struct Case {
    Workload workload;
    OurShape shape;
};

// The workload's wishes as the exports and the record take them.
void ApplyWishes(Pdf417Symbol* symbol, const Workload& workload);

// Encodes the workload once and fills *shape; false (with *error) when the
// encoding fails.
bool ProbeOurs(const Workload& workload, OurShape* shape, std::string* error);

void RegisterEncoderBenchmarks(const std::vector<Case>& named, const std::vector<Case>& growth);
void RegisterPeerBenchmarks(const std::vector<Case>& named);
void RegisterExportBenchmarks(const ExportTable& library, const std::vector<Case>& named);
// Painter and memset on the case's symbol at 5 x 16 modules.
void RegisterPainterBenchmarks(const Case& target);

// Module size at 600 x 600 dpi with an empty calibration path.
constexpr int kPrintModuleWidth = 5;
constexpr int kPrintModuleHeight = 16;

#endif
