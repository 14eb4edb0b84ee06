// The painter's own members and its drawing on the device layer, one
// rectangle per module (module_loop.h); a DC whose pixels the library can
// reach is drawn on the raster surface instead (painter_pixels.cpp).
#include "painter.h"

#include <climits>
#include <cstdint>

#include "module_loop.h"

using pcdgdi::CDC;
using pcdgdi::COLORREF;
using pcdpaint::DrawModules;
using pcdpaint::ModulesOf;
using pcdpaint::PaintModuleOn;

CSymbolPainter::~CSymbolPainter() = default;

CPdf417Painter::CPdf417Painter()
    : moduleWidth(2),
      moduleHeight(6),
      originX(0),
      originY(0),
      barColor(pcdgdi::RGB(0, 0, 0)),
      spaceColor(pcdgdi::RGB(255, 255, 255)) {}

CPdf417Painter::~CPdf417Painter() = default;

void CPdf417Painter::Draw() {
    if (pcdgdi::kOwnDeviceContexts && DrawOnPixelsOfDc()) return;
    DrawModules(ModulesOf(*this), *dc);
}

void CPdf417Painter::PaintModule(CDC* target, int left, int top, COLORREF color) {
    PaintModuleOn(*target, left, top, moduleWidth, moduleHeight, color);
}

int CPdf417Painter::IsModuleDark(int bitIndex) const {
    const int byte = symbol.matrix[bitIndex / 8];
    const int bit = 7 - bitIndex % 8;
    return byte & (1 << bit);
}

namespace {

bool EdgeFits(int origin, int count, int size) {
    const std::int64_t edge = std::int64_t(origin) + std::int64_t(count) * size;
    return edge >= INT_MIN && edge <= INT_MAX;
}

}  // namespace

bool CPdf417Painter::ExtentFits() const {
    return moduleWidth > 0 && moduleHeight > 0 &&
           EdgeFits(originX, symbol.moduleColumns, moduleWidth) &&
           EdgeFits(originY, symbol.rowCount, moduleHeight);
}
