#include "picture_rows.h"

#include <array>
#include <cstring>

namespace pcd {

namespace {

constexpr std::array<unsigned char, 256> BitReversals() {
    std::array<unsigned char, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        unsigned reversed = 0;
        for (unsigned bit = 0; bit < 8; ++bit) reversed |= ((byte >> bit) & 1u) << (7 - bit);
        table[byte] = static_cast<unsigned char>(reversed);
    }
    return table;
}
constexpr std::array<unsigned char, 256> kBitReversed = BitReversals();

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr bool kLittleEndian = false;
#else
constexpr bool kLittleEndian = true;
#endif

// 0xFF in byte i (from the lowest) for each set bit 7 - i of `byte`: the
// byte in every byte, byte i keeping bit 7 - i, then any bit left carried
// up to the top bit of its byte and made 0xFF.
constexpr std::uint64_t Spread(unsigned byte) {
    const std::uint64_t kept = (byte * 0x0101010101010101ull) & 0x0102040810204080ull;
    return (((kept + 0x7F7F7F7F7F7F7F7Full) & 0x8080808080808080ull) >> 7) * 0xFF;
}

constexpr std::array<std::uint64_t, 256> Spreads() {
    std::array<std::uint64_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) table[byte] = Spread(byte);
    return table;
}
constexpr std::array<std::uint64_t, 256> kSpread = Spreads();

// Up to this many bytes a fill or a copy goes word by word here: a small
// picture has several such runs a row, and libc's calls cost more than
// the bytes they move.
constexpr std::size_t kShortBytes = 512;

// 16 to kShortBytes bytes, 16 at a time, the last 16 overlapping those before.
void CopyShort(unsigned char* to, const unsigned char* from, std::size_t bytes) {
    unsigned char chunk[16];
    for (std::size_t i = 0; i + 16 < bytes; i += 16) {
        std::memcpy(chunk, from + i, 16);
        std::memcpy(to + i, chunk, 16);
    }
    std::memcpy(chunk, from + bytes - 16, 16);
    std::memcpy(to + bytes - 16, chunk, 16);
}

}  // namespace

Pixel PixelOf(std::uint32_t colour, int channels) {
    const unsigned r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    if (channels == 3) return Pixel{{static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                     static_cast<unsigned char>(b)}};
    return Pixel{{static_cast<unsigned char>((299 * r + 587 * g + 114 * b + 500) / 1000), 0, 0}};
}

void FillPixels(unsigned char* at, std::size_t count, const Pixel& pixel, std::size_t channels) {
    if (channels == 1) {
        if (count < 16 || count > kShortBytes) {
            std::memset(at, pixel.bytes[0], count);
            return;
        }
        unsigned char chunk[16];
        const std::uint64_t word = 0x0101010101010101ull * pixel.bytes[0];
        std::memcpy(chunk, &word, 8);
        std::memcpy(chunk + 8, &word, 8);
        for (std::size_t i = 0; i + 16 < count; i += 16) std::memcpy(at + i, chunk, 16);
        std::memcpy(at + count - 16, chunk, 16);
        return;
    }
    const std::size_t bytes = count * 3;
    if (bytes == 0) return;
    std::memcpy(at, pixel.bytes, 3);
    for (std::size_t done = 3; done < bytes; done *= 2)
        std::memcpy(at + done, at, done < bytes - done ? done : bytes - done);
}

void CopyRowDown(unsigned char* first, std::size_t rowBytes, std::size_t rows) {
    if (rowBytes >= 16 && rowBytes <= kShortBytes) {
        for (std::size_t row = 1; row < rows; ++row) CopyShort(first + row * rowBytes, first, rowBytes);
        return;
    }
    const std::size_t bytes = rowBytes * rows;
    for (std::size_t done = rowBytes; done < bytes; done *= 2)
        std::memcpy(first + done, first, done < bytes - done ? done : bytes - done);
}

PictureRows::PictureRows(const Picture& picture, int channels)
    : picture_(picture), channels_(static_cast<std::size_t>(channels)),
      dark_(PixelOf(picture.style.dark, channels)), light_(PixelOf(picture.style.light, channels)) {
    const pcd_symbol& s = *picture.symbol;
    const bool turned = picture.style.rotation % 180 != 0;
    unitBytes_ = static_cast<std::size_t>(turned ? picture.style.moduleHeight : picture.style.moduleWidth) *
                 channels_;
    groupBytes_ = 4 * unitBytes_;
    entryBytes_ = (groupBytes_ + 7) / 8 * 8;
    spread_ = unitBytes_ == 1 && kLittleEndian;
    grouped_ = !spread_ && groupBytes_ <= kMaxGroupBytes;
    if (grouped_) {
        unsigned char unit[2][kMaxGroupBytes / 4];
        FillPixels(unit[0], unitBytes_ / channels_, light_, channels_);
        FillPixels(unit[1], unitBytes_ / channels_, dark_, channels_);
        unsigned char* entry = groups_;
        for (unsigned group = 0; group < 16; ++group, entry += entryBytes_)
            for (unsigned module = 0; module < 4; ++module) {
                const unsigned char* pixels = unit[(group >> (3 - module)) & 1];
                for (std::size_t i = 0; i < unitBytes_; ++i) entry[module * unitBytes_ + i] = pixels[i];
            }
    }
    if (picture.style.rotation != 0)
        turned_.resize(static_cast<std::size_t>(turned ? s.rows : s.module_columns) / 8 + 2);
}

std::int64_t PictureRows::BandEnd(std::int64_t y) const {
    // Along the drawn rows lie the symbol's rows, or under a quarter turn its
    // module columns; either way a quiet band on both ends. The bands are
    // symmetric, so 180 and 270 degrees have those of 0 and 90.
    const bool turned = picture_.style.rotation % 180 != 0;
    const std::int64_t quiet = picture_.quietPixels;
    const std::int64_t band = turned ? picture_.style.moduleWidth : picture_.style.moduleHeight;
    const std::int64_t height = Height();
    if (y < quiet) return quiet;
    if (y >= height - quiet) return height;
    return quiet + ((y - quiet) / band + 1) * band;
}

void PictureRows::PaintModules(const unsigned char* bits, int count, unsigned char* out,
                               std::size_t room) const {
    std::size_t modules = static_cast<std::size_t>(count);
    if (spread_) {
        // A pixel a module: a byte of the matrix spread over eight bytes at
        // once; the last byte's pixels beyond the modules, when there is
        // room for them, land on what is painted after the modules.
        const std::uint64_t light = 0x0101010101010101ull * light_.bytes[0];
        const std::uint64_t flip = light ^ (0x0101010101010101ull * dark_.bytes[0]);
        const std::size_t whole = modules / 8;
        for (std::size_t i = 0; i < whole; ++i) {
            const std::uint64_t pixels = light ^ (flip & kSpread[bits[i]]);
            std::memcpy(out + 8 * i, &pixels, 8);
        }
        const std::size_t rest = modules % 8;
        if (rest == 0) return;
        const std::uint64_t pixels = light ^ (flip & kSpread[bits[whole]]);
        if (room - 8 * whole >= 8) {
            std::memcpy(out + 8 * whole, &pixels, 8);
        } else {
            for (std::size_t i = 0; i < rest; ++i) out[8 * whole + i] = static_cast<unsigned char>(pixels >> (8 * i));
        }
        return;
    }
    if (!grouped_) {
        for (std::size_t m = 0; m < modules; ++m)
            FillPixels(out + m * unitBytes_, unitBytes_ / channels_,
                       (bits[m >> 3] >> (7 - (m & 7))) & 1 ? dark_ : light_, channels_);
        return;
    }
    const std::size_t whole = modules / 4;
    // A group copied as whole words may spill past its end into the next
    // group, or into what follows the modules, which is painted after them.
    std::size_t fast = room >= entryBytes_ ? (room - entryBytes_) / groupBytes_ + 1 : 0;
    if (fast > whole) fast = whole;
    const unsigned char* groups = groups_;
    const auto nibble = [bits](std::size_t group) {
        return (bits[group >> 1] >> (group & 1 ? 0 : 4)) & 15u;
    };
    std::size_t group = 0;
    for (; group < fast; ++group) {
        const unsigned char* from = groups + nibble(group) * entryBytes_;
        unsigned char* to = out + group * groupBytes_;
        for (std::size_t word = 0; word < entryBytes_; word += 8) std::memcpy(to + word, from + word, 8);
    }
    for (; group < whole; ++group)
        std::memcpy(out + group * groupBytes_, groups + nibble(group) * entryBytes_, groupBytes_);
    if (modules % 4 == 0) return;
    const unsigned char* from = groups + nibble(whole) * entryBytes_;
    unsigned char* to = out + whole * groupBytes_;
    if (room - whole * groupBytes_ >= entryBytes_) {
        for (std::size_t word = 0; word < entryBytes_; word += 8) std::memcpy(to + word, from + word, 8);
    } else {
        std::memcpy(to, from, modules % 4 * unitBytes_);
    }
}

void PictureRows::Paint(std::int64_t y, unsigned char* out) {
    const pcd_symbol& s = *picture_.symbol;
    const int rotation = picture_.style.rotation;
    const std::int64_t quiet = picture_.quietPixels;
    const std::size_t quietBytes = static_cast<std::size_t>(quiet) * channels_;
    const std::size_t rowBytes = RowBytes();
    const Pixel& quietPixel = picture_.quietDark ? dark_ : light_;
    if (y < quiet || y >= Height() - quiet) {
        FillPixels(out, static_cast<std::size_t>(Width()), quietPixel, channels_);
        return;
    }
    FillPixels(out, static_cast<std::size_t>(quiet), quietPixel, channels_);
    const unsigned char* bits;
    int count;
    if (rotation % 180 == 0) {
        // A module row, read right to left when upside down.
        const std::int64_t upright = rotation == 0 ? y : Height() - 1 - y;
        const int row = static_cast<int>((upright - quiet) / picture_.style.moduleHeight);
        bits = s.matrix + static_cast<std::size_t>(row) * s.row_bytes;
        count = s.module_columns;
        if (rotation == 180) {
            // Bytes and bits reversed, then shifted over the padding that
            // now leads.
            const std::size_t bytes = (static_cast<std::size_t>(count) + 7) / 8;
            const unsigned pad = static_cast<unsigned>(bytes * 8 - static_cast<std::size_t>(count));
            for (std::size_t i = 0; i < bytes; ++i) turned_[i] = kBitReversed[bits[bytes - 1 - i]];
            turned_[bytes] = 0;
            for (std::size_t i = 0; i < bytes; ++i)
                turned_[i] = static_cast<unsigned char>((turned_[i] << pad) | (turned_[i + 1] >> (8 - pad)));
            bits = turned_.data();
        }
    } else {
        // A module column: clockwise, the bottom row comes first.
        const std::int64_t upright = rotation == 90 ? y : Height() - 1 - y;
        const int column = static_cast<int>((upright - quiet) / picture_.style.moduleWidth);
        const std::size_t byte = static_cast<std::size_t>(column) / 8;
        const unsigned shift = 7 - static_cast<unsigned>(column) % 8;
        count = s.rows;
        std::memset(turned_.data(), 0, turned_.size());
        for (int i = 0; i < count; ++i) {
            const int row = rotation == 90 ? count - 1 - i : i;
            const unsigned module = (s.matrix[static_cast<std::size_t>(row) * s.row_bytes + byte] >> shift) & 1;
            turned_[static_cast<std::size_t>(i) / 8] |= static_cast<unsigned char>(module << (7 - i % 8));
        }
        bits = turned_.data();
    }
    PaintModules(bits, count, out + quietBytes, rowBytes - quietBytes);
    FillPixels(out + rowBytes - quietBytes, static_cast<std::size_t>(quiet), quietPixel, channels_);
}

std::int64_t PictureRows::PaintBand(std::int64_t y, unsigned char* first) {
    const std::int64_t end = BandEnd(y);
    const std::size_t rows = static_cast<std::size_t>(end - y);
    if (y < picture_.quietPixels || y >= Height() - picture_.quietPixels) {
        // A quiet band is one colour throughout.
        FillPixels(first, rows * static_cast<std::size_t>(Width()),
                   picture_.quietDark ? dark_ : light_, channels_);
    } else {
        Paint(y, first);
        CopyRowDown(first, RowBytes(), rows);
    }
    return end;
}

}  // namespace pcd
