// The exports as a calling application gets them: from libpellicorde.so,
// loaded at run time. The benchmark also links the painter's objects in
// statically (to time Draw alone); loading the library by path keeps those
// from standing in for the library's own code, whose cost (position-
// independent code, thread-local storage through the dynamic linker) is the
// one a caller pays.
#ifndef PELLICORDE_BENCH_EXPORTS_LIBRARY_H
#define PELLICORDE_BENCH_EXPORTS_LIBRARY_H

#include <pellicorde/pcd.h>
#include <pellicorde/pellicorde.h>

#include <string>

struct ExportTable {
    decltype(&MakePDF417) makePDF417 = nullptr;
    decltype(&PrtPDF417) prtPDF417 = nullptr;
    decltype(&PcdFreeBitmap) freeBitmap = nullptr;
    decltype(&PcdCreateMemoryDC) createMemoryDC = nullptr;
    decltype(&PcdDeleteMemoryDC) deleteMemoryDC = nullptr;
    decltype(&PcdGetDCBitmap) getDCBitmap = nullptr;
    decltype(&PcdGetPixel) getPixel = nullptr;
    // The C interface's raster, as a caller of the library gets it.
    decltype(&pcd_options_init) optionsInit = nullptr;
    decltype(&pcd_encode) encode = nullptr;
    decltype(&pcd_result_free) resultFree = nullptr;
    decltype(&pcd_raster_options_init) rasterOptionsInit = nullptr;
    decltype(&pcd_render_raster) renderRaster = nullptr;
    decltype(&pcd_raster_free) rasterFree = nullptr;
};

// Loads the shared library at path (kept loaded until the process ends) and
// fills *table. False, with a message naming the path or the missing
// symbol, when it cannot.
bool LoadExports(const std::string& path, ExportTable* table, std::string* error);

#endif
