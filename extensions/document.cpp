/*
 * Builds the result records handed to C callers, and converts millimetres to dots. Success and
 * failure both go through Place, which puts record, message and bytes in one malloc block, so a
 * single free releases them all. If that block cannot be had, a shared constant record stands in,
 * and pcd_document_free knows it by its address.
 */
#include "document.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "block.h"

namespace {

const pcd_document kOutOfMemory = {PCD_ERR_MEMORY, "out of memory", nullptr, 0};

pcd_document* Place(pcd_status status, const std::string& message, const std::string& bytes) {
    // Every offset is settled before the allocation, since Size() must cover all the parts. A
    // failure keeps the null bytes and zero length of the value-initialised record; an empty
    // success still points into the block.
    pcd::BlockLayout layout;
    const std::size_t head = layout.Add(sizeof(pcd_document));
    const std::size_t messageAt = layout.Add(message.size() + 1);
    const std::size_t bytesAt = layout.Add(bytes.size());
    auto* block = static_cast<unsigned char*>(std::malloc(layout.Size()));
    if (block == nullptr) return pcd::OutOfMemoryDocument();
    auto* document = new (block + head) pcd_document{};
    document->status = status;
    document->message = pcd::PlaceString(block, messageAt, message);
    if (status == PCD_OK) {
        if (!bytes.empty()) std::memcpy(block + bytesAt, bytes.data(), bytes.size());
        document->bytes = block + bytesAt;
        document->length = bytes.size();
    }
    return document;
}

}  // namespace

namespace pcd {

pcd_document* MakeDocument(const std::string& bytes) { return Place(PCD_OK, "", bytes); }

pcd_document* FailedDocument(const Failure& failure) {
    return Place(failure.status, failure.message, std::string());
}

pcd_document* OutOfMemoryDocument() { return const_cast<pcd_document*>(&kOutOfMemory); }

bool CheckRecordSize(std::size_t given, std::size_t expected, const char* what,
                     Failure* failure) {
    if (given == expected) return true;
    return Fail(failure, PCD_ERR_ARGUMENT,
                std::string(what) + " options.size is " + std::to_string(given) +
                    "; this library takes " + std::to_string(expected) + " (set by pcd_" + what +
                    "_options_init)");
}

}  // namespace pcd

extern "C" {

void pcd_document_free(pcd_document* document) {
    if (document == nullptr || document == &kOutOfMemory) return;
    std::free(document);
}

int pcd_dots_for_mm(double mm, double dpi) {
    // Negated comparisons so that NaN is refused too.
    if (!(mm > 0 && std::isfinite(mm) && dpi >= PCD_MIN_DPI && dpi <= PCD_MAX_DPI)) return -1;
    const double dots = mm * dpi / 25.4;
    // Tested before the cast to int, and negated so that a product overflowing to infinity is
    // refused. Tiny lengths pass: 0.1 dots returns 0, not -1.
    if (!(dots <= PCD_MAX_IMAGE_SIDE)) return -1;
    // A length typed in decimals lands a hair off an exact half.
    return static_cast<int>(std::floor(dots + 0.5 + 1e-9));
}

}  // extern "C"
