// The dark rectangles of an SVG the C interface wrote, painted on a mask:
// a reader of its one <path> ("M x y h w v h h-w z" and the like), for the
// picture checks.
#ifndef PELLICORDE_FUZZ_SVG_PATH_H
#define PELLICORDE_FUZZ_SVG_PATH_H

#include <string>
#include <vector>

namespace pcdfuzz {

// width x height booleans, row by row, true where a rectangle of the path
// lies; aborts (check_support.h) on a path it cannot read.
std::vector<bool> PaintPath(const std::string& svg, long width, long height);

}  // namespace pcdfuzz

#endif
