/*
 * Opens a shared library at run time and copies the addresses of its exports, looked up by name,
 * into the function pointers of an ExportTable. LoadExports passes each name and its slot to
 * Resolve, and the first failure ends the work with a message in *error.
 */
#include "exports_library.h"

#include <dlfcn.h>

namespace {

// F is deduced from the slot, so the cast takes the header's type on trust: a name paired with the
// wrong slot still compiles.
template <class F>
bool Resolve(void* library, const char* name, F* out, std::string* error) {
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) {
        *error = std::string("the library has no ") + name;
        return false;
    }
    *out = reinterpret_cast<F>(symbol);
    return true;
}

}  // namespace

bool LoadExports(const std::string& path, ExportTable* table, std::string* error) {
    // RTLD_NOW binds the library's functions here, so no lazy binding falls into a timed call.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        *error = "cannot load " + path + ": " + (why != nullptr ? why : "unknown error");
        return false;
    }
    // && stops at the first missing symbol, leaving earlier slots set and later ones untouched.
    return Resolve(library, "MakePDF417", &table->makePDF417, error) &&
           Resolve(library, "PrtPDF417", &table->prtPDF417, error) &&
           Resolve(library, "PcdFreeBitmap", &table->freeBitmap, error) &&
           Resolve(library, "PcdCreateMemoryDC", &table->createMemoryDC, error) &&
           Resolve(library, "PcdDeleteMemoryDC", &table->deleteMemoryDC, error) &&
           Resolve(library, "PcdGetDCBitmap", &table->getDCBitmap, error) &&
           Resolve(library, "PcdGetPixel", &table->getPixel, error) &&
           Resolve(library, "pcd_options_init", &table->optionsInit, error) &&
           Resolve(library, "pcd_encode", &table->encode, error) &&
           Resolve(library, "pcd_result_free", &table->resultFree, error) &&
           Resolve(library, "pcd_raster_options_init", &table->rasterOptionsInit, error) &&
           Resolve(library, "pcd_render_raster", &table->renderRaster, error) &&
           Resolve(library, "pcd_raster_free", &table->rasterFree, error);
}
