// The pcd_*_options_init_sized functions: a caller's record is written only
// as far as the size it was built with, so that a program built with an
// older header never has more written than its own record holds.
#ifndef PELLICORDE_EXTENSIONS_RECORD_INIT_H
#define PELLICORDE_EXTENSIONS_RECORD_INIT_H

#include <cstddef>
#include <cstring>

namespace pcd {

// Copies the first `size` bytes of `defaults`, its size field set to
// `size`, into *record when `size` is one of `accepted`. Another size is
// not a record this library knows: only the size field is written (when
// the record holds it), so that every function taking the record refuses
// it, naming the size.
template <typename Record, std::size_t N>
void InitRecord(Record* record, std::size_t size, const Record& defaults,
                const std::size_t (&accepted)[N]) {
    static_assert(offsetof(Record, size) == 0, "the size field comes first");
    if (record == nullptr) return;
    bool known = false;
    for (std::size_t each : accepted) known = known || size == each;
    if (!known) {
        if (size >= sizeof size) std::memcpy(record, &size, sizeof size);
        return;
    }
    std::memcpy(record, &defaults, size);
    std::memcpy(record, &size, sizeof size);
}

// For a record that has had one size so far.
template <typename Record>
void InitRecord(Record* record, std::size_t size, const Record& defaults) {
    const std::size_t accepted[] = {sizeof(Record)};
    InitRecord(record, size, defaults, accepted);
}

}  // namespace pcd

#endif
