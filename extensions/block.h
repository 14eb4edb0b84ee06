// One malloc'd block per object the C interface returns: the public record
// first, then the arrays it points into, so that one free() releases all.
#ifndef PELLICORDE_EXTENSIONS_BLOCK_H
#define PELLICORDE_EXTENSIONS_BLOCK_H

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pcd {

class BlockLayout {
public:
    // Reserves `bytes` aligned for any type; returns the offset.
    std::size_t Add(std::size_t bytes) {
        const std::size_t align = alignof(std::max_align_t);
        size_ = (size_ + align - 1) / align * align;
        const std::size_t offset = size_;
        size_ += bytes;
        return offset;
    }
    std::size_t Size() const { return size_; }

private:
    std::size_t size_ = 0;
};

// Copies `text` with its terminating zero to block + offset.
inline const char* PlaceString(unsigned char* block, std::size_t offset, const std::string& text) {
    char* place = reinterpret_cast<char*>(block + offset);
    std::memcpy(place, text.c_str(), text.size() + 1);
    return place;
}

}  // namespace pcd

#endif
