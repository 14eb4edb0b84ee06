// The DLL's pixels for a fixed set of requests, written to one file, so that
// builds for different architectures can be compared byte for byte
// (compare_bitmaps.sh).
#ifndef PELLICORDE_WINTEST_BITMAP_DUMP_H
#define PELLICORDE_WINTEST_BITMAP_DUMP_H

namespace wintest {

// Writes, for every request, a line "<name> <width>x<height>\n" and the
// pixels top row first, two little-endian bytes each, no padding. Returns 0,
// or 1 when a request made no bitmap or the file cannot be written.
int DumpBitmaps(const char* file);

}  // namespace wintest

#endif
