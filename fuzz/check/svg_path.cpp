/*
 * Walks the first path element of an SVG string and fills a row-major mask with the boxes its
 * subpaths enclose. NextNumber moves the shared cursor past each number, while PaintPath keeps the
 * current point and the corners gathered since the last M. Nothing is painted until z closes a
 * subpath, so one left open leaves no mark.
 */
#include "svg_path.h"

#include "check_support.h"

#include <cstdlib>
#include <cstring>

namespace pcdfuzz {

namespace {

// Reads integers of an SVG path ("M x y h w v h h-w z" and the like).
bool NextNumber(const char*& p, long* value) {
    while (*p == ' ' || *p == ',' || *p == '\n' || *p == '\t' || *p == '\r') ++p;
    char* end = nullptr;
    *value = std::strtol(p, &end, 10);
    // strtol leaves end at the start when it finds no digits, so a missing number is reported
    // instead of being read as 0.
    if (end == p) return false;
    p = end;
    return true;
}

}  // namespace

std::vector<bool> PaintPath(const std::string& svg, long width, long height) {
    std::vector<bool> mask(static_cast<std::size_t>(width * height), false);
    const std::size_t pathAt = svg.find("<path");
    // An SVG without a path yields an all-false mask, not an abort.
    if (pathAt == std::string::npos) return mask;
    const std::size_t d = svg.find(" d=\"", pathAt);
    PCD_REQUIRE(d != std::string::npos, "a path without d");
    // Skips the four characters of the match; its leading space keeps an attribute such as id="
    // from matching.
    const char* p = svg.c_str() + d + 4;
    long x = 0, y = 0;
    std::vector<std::pair<long, long>> corners;
    while (*p != '"' && *p != '\0') {
        const char command = *p;
        if (command == ' ' || command == '\n' || command == '\t' || command == '\r') {
            ++p;
            continue;
        }
        ++p;
        long a = 0, b = 0;
        switch (command) {
            case 'M':
                PCD_REQUIRE(NextNumber(p, &a) && NextNumber(p, &b), "M without a point");
                x = a, y = b;
                corners.assign(1, {x, y});
                break;
            case 'h':
                PCD_REQUIRE(NextNumber(p, &a), "h without a length");
                x += a;
                corners.push_back({x, y});
                break;
            case 'v':
                PCD_REQUIRE(NextNumber(p, &a), "v without a length");
                y += a;
                corners.push_back({x, y});
                break;
            case 'z':
            case 'Z': {
                long x0 = corners.empty() ? 0 : corners[0].first, x1 = x0;
                long y0 = corners.empty() ? 0 : corners[0].second, y1 = y0;
                for (const auto& c : corners) {
                    x0 = std::min(x0, c.first), x1 = std::max(x1, c.first);
                    y0 = std::min(y0, c.second), y1 = std::max(y1, c.second);
                }
                PCD_REQUIRE(corners.size() == 4 && x0 >= 0 && y0 >= 0 && x1 <= width &&
                                y1 <= height,
                            Format("a subpath that is not a rectangle inside %ld x %ld", width,
                                   height));
                // The far edges are exclusive: "M2 3h4v5h-4z" has corners (2,3), (6,3), (6,8),
                // (2,8) and sets columns 2..5 of rows 3..7.
                for (long yy = y0; yy < y1; ++yy)
                    for (long xx = x0; xx < x1; ++xx) mask[yy * width + xx] = true;
                if (!corners.empty()) x = corners[0].first, y = corners[0].second;
                corners.clear();
                break;
            }
            default:
                // A second number after h or v also lands here, since its first digit is taken as
                // a command.
                PCD_REQUIRE(false, Format("path command '%c'", command));
        }
    }
    return mask;
}

}  // namespace pcdfuzz
