#include "painter.h"

#include <climits>
#include <cstdint>

using pcdgdi::CBrush;
using pcdgdi::CDC;
using pcdgdi::COLORREF;
using pcdgdi::CPen;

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
    CDC* target = dc;
    const int rows = symbol.rowCount;
    const int columns = symbol.moduleColumns;
    int bitIndex = 0;
    int y = originY;
    for (int row = 0; row < rows; ++row) {
        int x = originX;
        for (int column = 0; column < columns; ++column) {
            const COLORREF color = IsModuleDark(bitIndex) ? barColor : spaceColor;
            PaintModule(target, x, y, color);
            ++bitIndex;
            x += moduleWidth;
        }
        // Each matrix row starts on a byte boundary.
        if (columns % 8 != 0) bitIndex += 8 - columns % 8;
        y += moduleHeight;
    }
}

void CPdf417Painter::PaintModule(CDC* target, int left, int top, COLORREF color) {
    CPen pen(pcdgdi::PS_SOLID, 1, color);
    CBrush brush(color);
    CPen* keptPen = target->SelectObject(&pen);
    CBrush* keptBrush = target->SelectObject(&brush);
    const int mode = target->GetROP2();
    target->Rectangle(left, top, left + moduleWidth, top + moduleHeight);
    target->SetROP2(mode);
    target->SelectObject(keptPen);
    target->SelectObject(keptBrush);
    pen.DeleteObject();
    brush.DeleteObject();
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
