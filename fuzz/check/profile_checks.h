// Checks of the profile (INI) reader and writer on arbitrary file contents,
// and of MakePDF417Ex on an arbitrary calibration file, as fuzz target bodies.
//
// CheckProfile input: a flag byte (where the section and key names come
// from, whether the file exists), two indices, a resolution pair and a value,
// optional raw names, then the file contents.
// CheckMakePDF417Ex input: a flag byte (what the calibration path is), a
// section index, the resolution pair, rows, columns and level, where
// PrtPDF417 draws (x, y), the text (a length byte, or with flag 0x10 a
// 16-bit length below 8192, then the bytes), then the file contents.
//
// Files live in a private directory (check_support.h). Both abort on the
// first broken invariant.
#ifndef PELLICORDE_FUZZ_PROFILE_CHECKS_H
#define PELLICORDE_FUZZ_PROFILE_CHECKS_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace pcdfuzz {

void CheckProfile(const std::uint8_t* data, std::size_t size);
void CheckMakePDF417Ex(const std::uint8_t* data, std::size_t size);

// Requires that `after` is `before` with, at most, one line's value replaced
// or whole lines inserted at one place (up to `maxNewLines` line ends, all in
// the line ending of the file's first line): every other byte kept.
void RequireOneLocalEdit(const std::string& before, const std::string& after, int maxNewLines);

}  // namespace pcdfuzz

#endif
