/*
 * Turns the options of one call into a VariantPlan: the prefix codewords and, under macro, the
 * sequence's fields and the pieces of the input. PlanVariants wraps Plan, which does the work, and
 * turns a failed allocation into a Failure. Plan checks the option values and the macro length
 * before it reads any input byte, then collects the macro fields, validates UTF-8 and fixes the
 * prefix. The split comes last because the prefix length and the collected fields are its inputs.
 */
#include "plan.h"

#include <cstring>
#include <new>

#include "utf8.h"

namespace pcd {
namespace variants {

namespace {

bool Plan(const VariantRequest& request, const unsigned char* bytes, std::size_t length,
          const ShapeChoice& wishes, VariantPlan* plan, Failure* failure) {
    // kNoEci passes as "none given"; any other number must lie in kMinEci..kMaxEci.
    if (request.eci != kNoEci && (request.eci < kMinEci || request.eci > kMaxEci))
        return Fail(failure, PCD_ERR_OPTION,
                    "ECI " + std::to_string(request.eci) + " is out of range (0 to " +
                        std::to_string(kMaxEci) + ")");
    if (request.utf8 && request.eci != kNoEci && request.eci != kEciUtf8)
        return Fail(failure, PCD_ERR_OPTION,
                    "UTF-8 input is ECI " + std::to_string(kEciUtf8) + ", not ECI " +
                        std::to_string(request.eci));

    // The length first: nothing reads a byte of an input longer than the
    // caller may give (the CRC of the default ID and the UTF-8 check read
    // every one).
    if (request.macro && length > static_cast<std::size_t>(kMaxMacroInput))
        return Fail(failure, PCD_ERR_TOO_LONG,
                    "input of " + std::to_string(length) +
                        " bytes is too long for a Macro PDF417 sequence (at most " +
                        std::to_string(kMaxMacroInput) + " bytes)");

    MacroSequence sequence{};
    if (request.macro) {
        if (request.macroId != nullptr) {
            std::string why;
            if (!ParseMacroId(request.macroId, std::strlen(request.macroId), &sequence.fileId,
                              &why))
                return Fail(failure, PCD_ERR_OPTION, "macro ID " + why);
        } else {
            sequence.fileId = DefaultMacroId(bytes, length);
        }
        if (request.macroName != nullptr) {
            const std::size_t nameLength = std::strlen(request.macroName);
            // An empty name is refused instead of being taken as absent; null is the way to leave
            // the field out.
            if (nameLength == 0)
                return Fail(failure, PCD_ERR_OPTION, "macro file name is empty");
            SetMacroFileName(&sequence, reinterpret_cast<const unsigned char*>(request.macroName),
                             nameLength);
        }
        const auto text = [](const char* value) { return reinterpret_cast<const unsigned char*>(value); };
        // Zero is a given value here and in the file size and checksum tests below: a time stamp
        // of 0 becomes a field, -1 leaves it out.
        if (request.macroTimestamp >= 0)
            AddMacroNumberField(&sequence, kMacroFieldTimeStamp, static_cast<std::uint64_t>(request.macroTimestamp));
        if (request.macroSender != nullptr)
            AddMacroTextField(&sequence, kMacroFieldSender, text(request.macroSender), std::strlen(request.macroSender));
        if (request.macroAddressee != nullptr)
            AddMacroTextField(&sequence, kMacroFieldAddressee, text(request.macroAddressee),
                              std::strlen(request.macroAddressee));
        if (request.macroFileSize >= 0)
            AddMacroNumberField(&sequence, kMacroFieldFileSize, static_cast<std::uint64_t>(request.macroFileSize));
        if (request.macroChecksum >= 0)
            AddMacroNumberField(&sequence, kMacroFieldChecksum, static_cast<std::uint64_t>(request.macroChecksum));
    }

    std::int32_t eci = request.eci;
    if (request.utf8) {
        Utf8Fault fault{};
        if (!IsValidUtf8(bytes, length, &fault))
            return Fail(failure, PCD_ERR_UTF8, Utf8ErrorMessage(fault));
        // Plain ASCII keeps the requested ECI, so "abc" gets none unless 26 was asked for; a
        // single byte above 0x7F selects kEciUtf8 either way.
        if (HasNonAsciiByte(bytes, length)) eci = kEciUtf8;
    }
    plan->prefixCount = PrefixCodewords(request.readerInit, eci, plan->prefix);
    plan->macro = request.macro;
    // Cleared before the early return, so that a reused plan carries no pieces of an earlier call.
    plan->pieces.clear();
    if (!request.macro) return true;

    MacroSplitRequest split{};
    split.bytes = bytes;
    // The narrowing loses nothing: under macro, a length above kMaxMacroInput was refused at the
    // top.
    split.length = static_cast<std::int32_t>(length);
    split.wishes = wishes;
    split.prefixCount = plan->prefixCount;
    // Points at the local sequence, so the split must be done before that is moved into the plan.
    split.sequence = &sequence;
    split.wholeUtf8Characters = request.utf8;
    split.characterStarts = request.characterStarts;
    split.microLimit = request.microLimit;
    split.onePiece = request.macroIndex >= 0;
    // Index 2 of count 3 is the last symbol. With both at -1 this is 0 == -1, false, and onePiece
    // is false as well.
    split.onePieceIsLast = request.macroIndex + 1 == request.macroCount;
    split.fits = request.fits;
    split.fitsContext = request.fitsContext;
    std::string why;
    switch (SplitForMacro(split, &plan->pieces, &why)) {
        case SplitOutcome::Ok:
            break;
        case SplitOutcome::TooLong:
            return Fail(failure, PCD_ERR_TOO_LONG, why);
        case SplitOutcome::Capacity:
            return Fail(failure, PCD_ERR_CAPACITY, why);
        case SplitOutcome::Memory:
            return Fail(failure, PCD_ERR_MEMORY, why);
    }
    // Known only after the split, which ignores the field.
    sequence.segmentCount = static_cast<std::int32_t>(plan->pieces.size());
    plan->firstIndex = 0;
    if (request.macroIndex >= 0) {
        // Here the pieces cover one symbol only, so the count and the index must come from the
        // caller.
        sequence.segmentCount = request.macroCount;
        plan->firstIndex = request.macroIndex;
    }
    plan->sequence = std::move(sequence);
    return true;
}

}  // namespace

bool PlanVariants(const VariantRequest& request, const unsigned char* bytes, std::size_t length,
                  const ShapeChoice& wishes, VariantPlan* plan, Failure* failure) {
    try {
        return Plan(request, bytes, length, wishes, plan, failure);
    } catch (const std::bad_alloc&) {
        return Fail(failure, PCD_ERR_MEMORY, "out of memory while planning the symbols");
    }
}

}  // namespace variants
}  // namespace pcd
