// What a symbol's data codewords say: the bytes, the ECIs in force over
// them, reader initialisation and the Macro PDF417 control block.
#ifndef PELLICORDE_DECODER_CONTENT_H
#define PELLICORDE_DECODER_CONTENT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pcd {
namespace decoder {

constexpr std::int32_t kNoEci = -1;

// A run of the bytes read under one ECI (kNoEci before the first one).
struct Segment {
    std::int32_t eci;
    std::size_t offset;
    std::size_t length;
};

// The control block of a symbol of a Macro PDF417 sequence. Numbers absent
// from the block are -1.
struct MacroFields {
    bool present = false;
    std::int32_t index = -1;   // segment index, 0..99998
    std::string id;            // the file ID, three digits a codeword
    bool hasName = false;
    std::string name;          // file name (optional field 0)
    std::int32_t count = -1;   // segment count (optional field 1)
    std::int64_t timestamp = -1;  // optional field 2
    std::string sender;        // optional field 3
    std::string addressee;     // optional field 4
    std::int64_t fileSize = -1;   // optional field 5
    std::int32_t checksum = -1;   // optional field 6
    bool last = false;         // the terminator 922: the last symbol
};

struct Content {
    std::string bytes;
    std::vector<Segment> segments;  // cover bytes in order; at least one when bytes is not empty
    bool readerInit = false;
    MacroFields macro;
};

// *content as a new record has it, its buffers' room kept.
void ClearContent(Content* content);

// Decompacts the data codewords that follow the length descriptor,
// data[0, count), each 0..928: text, byte and numeric compaction with
// their latches and shifts, ECI designators, 921 before any data, and a
// Macro control block at the end. False with *error naming the codeword
// (by its index in data) when they follow no rule of the standard.
// `initialByte`: the stream begins in byte compaction (MicroPDF417), not text.
// *content is overwritten; its buffers' room serves again.
bool Decompact(const std::int32_t* data, int count, Content* content, std::string* error,
               bool initialByte = false);

}  // namespace decoder
}  // namespace pcd

#endif
