/*
 * Turns the caller's raw arguments into one checked Request, or refuses them with a status and a
 * message that tells what was wrong. MakeRequest starts from default options and lays the caller's
 * record over them as far as its size reaches. The checks then run on the merged options, stop at
 * the first failure and change nothing. Input, trace and charset conversion follow only once the
 * option values have passed.
 */
#include "request.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "charset_choice.h"
#include "micro.h"

namespace pcd {

namespace {

const unsigned char kEmpty[1] = {0};

// An id is a run of digit triplets, each 0 to 899. Digits are tested first, so "12a" is refused
// for its character at offset 2, while an empty string passes the loop and is refused for having 0
// digits.
bool CheckMacroId(const char* id, Failure* failure) {
    const std::size_t digits = std::strlen(id);
    for (std::size_t i = 0; i < digits; ++i) {
        if (id[i] < '0' || id[i] > '9')
            return Fail(failure, PCD_ERR_OPTION,
                        "macro_id \"" + std::string(id) + "\" has a character other than a digit at offset " +
                            std::to_string(i));
    }
    if (digits == 0 || digits % 3 != 0 || digits > PCD_MAX_MACRO_ID_DIGITS)
        return Fail(failure, PCD_ERR_OPTION,
                    "macro_id \"" + std::string(id) + "\" has " + std::to_string(digits) +
                        " digits; it needs 3, 6, ... up to " + std::to_string(PCD_MAX_MACRO_ID_DIGITS));
    for (std::size_t i = 0; i < digits; i += 3) {
        // The length is a multiple of 3 by now, so i + 2 stays inside the id. In "001900" the
        // second triplet is 900 and is reported as digits 4 to 6.
        const int triplet = (id[i] - '0') * 100 + (id[i + 1] - '0') * 10 + (id[i + 2] - '0');
        if (triplet > 899)
            return Fail(failure, PCD_ERR_OPTION,
                        "macro_id triplet " + std::string(id + i, 3) + " (digits " +
                            std::to_string(i + 1) + " to " + std::to_string(i + 3) +
                            ") is above 899");
    }
    return true;
}

// What MicroPDF417 does not have, or this library does not do for it.
bool CheckMicroOptions(const pcd_options& o, Failure* failure) {
    // Zero passes here. With exact_shape it cannot arrive, as CheckOptionValues has refused it
    // before.
    if (o.columns < 0 || o.columns > PCD_MICRO_MAX_COLUMNS)
        return Fail(failure, PCD_ERR_OPTION,
                    "columns " + std::to_string(o.columns) + " is outside 1.." +
                        std::to_string(PCD_MICRO_MAX_COLUMNS) + " for MicroPDF417");
    if (o.rows != 0 && !o.exact_shape)
        return Fail(failure, PCD_ERR_OPTION,
                    "MicroPDF417 takes rows only with exact_shape and columns (an exact size), "
                    "not rows " + std::to_string(o.rows) + " alone");
    if (o.exact_shape && pcd::FindMicroSize(o.columns, o.rows) < 0) {
        // Collects the row counts the table has for this width, so that the message can offer
        // them: 11, 14 and 17 become "11, 14, 17".
        std::string rows;
        for (const pcd::MicroSize& size : pcd::kMicroSizes)
            if (size.columns == o.columns) rows += (rows.empty() ? "" : ", ") + std::to_string(size.rows);
        return Fail(failure, PCD_ERR_OPTION,
                    "MicroPDF417 has no size of " + std::to_string(o.columns) + " columns by " +
                        std::to_string(o.rows) + " rows; " + std::to_string(o.columns) +
                        " columns take " + rows + " rows");
    }
    // The first option that applies is named, in the order level, compact, verify; null means none
    // of them was asked for.
    const char* refused = o.level != PCD_LEVEL_AUTO ? "a level (its size fixes the error correction)"
                          : o.compact             ? "compact rows"
                          : o.verify              ? "verify in this version (the decoder does not read it)"
                                                  : nullptr;
    if (refused != nullptr)
        return Fail(failure, PCD_ERR_OPTION, std::string("MicroPDF417 does not take ") + refused);
    return true;
}
bool CheckMacroFields(const pcd_options& o, Failure* failure);

// The first failed check decides the message. The exact_shape test comes before the Micro checks,
// so FindMicroSize is asked with nonzero rows and columns.
bool CheckOptionValues(const pcd_options& o, Failure* failure) {
    if (o.exact_shape && (o.rows == 0 || o.columns == 0))
        return Fail(failure, PCD_ERR_OPTION,
                    "exact_shape needs both rows and columns (rows " + std::to_string(o.rows) +
                        ", columns " + std::to_string(o.columns) + ")");
    if (o.eci != PCD_ECI_NONE && (o.eci < 0 || o.eci > PCD_MAX_ECI))
        return Fail(failure, PCD_ERR_OPTION,
                    "eci " + std::to_string(o.eci) + " is outside 0.." + std::to_string(PCD_MAX_ECI));
    if (o.utf8 && o.eci != PCD_ECI_NONE && o.eci != 26)
        return Fail(failure, PCD_ERR_OPTION,
                    "utf8 needs ECI 26 (UTF-8), but eci is " + std::to_string(o.eci));
    if (!o.macro && (o.macro_id != nullptr || o.macro_name != nullptr))
        return Fail(failure, PCD_ERR_OPTION,
                    o.macro_id != nullptr ? "macro_id is set but macro is off"
                                          : "macro_name is set but macro is off");
    if (o.macro_id != nullptr && !CheckMacroId(o.macro_id, failure)) return false;
    if (o.micro && !CheckMicroOptions(o, failure)) return false;
    return CheckMacroFields(o, failure) && CheckCharsetOption(o, failure);
}

// For the strings null means unset, for the numbers PCD_MACRO_NONE. The rules go from single
// fields to the combinations around macro_index, so the later ones can rely on ranges already
// checked.
bool CheckMacroFields(const pcd_options& o, Failure* failure) {
    const bool any = o.macro_sender != nullptr || o.macro_addressee != nullptr ||
                     o.macro_timestamp != PCD_MACRO_NONE || o.macro_file_size != PCD_MACRO_NONE ||
                     o.macro_checksum != PCD_MACRO_NONE || o.macro_index != PCD_MACRO_NONE ||
                     o.macro_count != PCD_MACRO_NONE;
    if (any && !o.macro)
        return Fail(failure, PCD_ERR_OPTION, "a Macro optional field or macro_index is set but macro is off");
    if ((o.macro_sender != nullptr && *o.macro_sender == '\0') ||
        (o.macro_addressee != nullptr && *o.macro_addressee == '\0'))
        return Fail(failure, PCD_ERR_OPTION,
                    o.macro_sender != nullptr && *o.macro_sender == '\0' ? "macro_sender is empty"
                                                                        : "macro_addressee is empty");
    if (o.macro_timestamp != PCD_MACRO_NONE && (o.macro_timestamp < 0 || o.macro_timestamp > PCD_MAX_MACRO_NUMBER))
        return Fail(failure, PCD_ERR_OPTION,
                    "macro_timestamp " + std::to_string(o.macro_timestamp) + " is outside 0.." +
                        std::to_string(PCD_MAX_MACRO_NUMBER));
    // PCD_MACRO_AUTO passes here, but is refused further down when macro_index is set.
    if (o.macro_file_size != PCD_MACRO_NONE && o.macro_file_size != PCD_MACRO_AUTO &&
        (o.macro_file_size < 0 || o.macro_file_size > PCD_MAX_MACRO_NUMBER))
        return Fail(failure, PCD_ERR_OPTION,
                    "macro_file_size " + std::to_string(o.macro_file_size) + " is outside 0.." +
                        std::to_string(PCD_MAX_MACRO_NUMBER) + " (or PCD_MACRO_AUTO, PCD_MACRO_NONE)");
    if (o.macro_checksum != PCD_MACRO_NONE && o.macro_checksum != PCD_MACRO_AUTO &&
        (o.macro_checksum < 0 || o.macro_checksum > 65535))
        return Fail(failure, PCD_ERR_OPTION,
                    "macro_checksum " + std::to_string(o.macro_checksum) +
                        " is outside 0..65535 (or PCD_MACRO_AUTO, PCD_MACRO_NONE)");
    // What follows concerns a caller encoding one piece of a larger whole, so with neither field
    // set the checks are done.
    if (o.macro_index == PCD_MACRO_NONE && o.macro_count == PCD_MACRO_NONE) return true;
    if (o.macro_index < 0 || o.macro_index > 99998)
        return Fail(failure, PCD_ERR_OPTION,
                    "macro_index " + std::to_string(o.macro_index) + " is outside 0..99998");
    // Indexes count from 0, so the count must be at least index + 1: index 4 takes 5 or more. The
    // bound on the index above keeps that sum within 99999.
    if (o.macro_count <= o.macro_index || o.macro_count > 99999)
        return Fail(failure, PCD_ERR_OPTION,
                    "macro_count " + std::to_string(o.macro_count) + " must be " +
                        std::to_string(o.macro_index + 1) + "..99999 for macro_index " +
                        std::to_string(o.macro_index));
    if (o.macro_id == nullptr)
        return Fail(failure, PCD_ERR_OPTION, "macro_index needs macro_id: one piece cannot know the whole input's");
    if (o.macro_file_size == PCD_MACRO_AUTO || o.macro_checksum == PCD_MACRO_AUTO)
        return Fail(failure, PCD_ERR_OPTION,
                    std::string(o.macro_file_size == PCD_MACRO_AUTO ? "macro_file_size" : "macro_checksum") +
                        " PCD_MACRO_AUTO cannot go with macro_index: one piece cannot know the whole; give the number");
    return true;
}

}  // namespace

// On false *request may be half filled, with options set but data and length not, and must not be
// used.
bool MakeRequest(const void* data, std::size_t length, const pcd_options* options,
                 Request* request, Failure* failure) {
    if (data == nullptr && length > 0)
        return Fail(failure, PCD_ERR_ARGUMENT,
                    "input is NULL with a length of " + std::to_string(length) +
                        " bytes; NULL is allowed only with length 0");
    pcd_options_init(&request->options);
    if (options != nullptr) {
        // A record of another layout would be read wrongly field by field;
        // an older header's record is read as far as it goes.
        bool known = false;
        for (std::size_t size : kAcceptedOptionSizes) known = known || options->size == size;
        if (!known)
            return Fail(failure, PCD_ERR_ARGUMENT,
                        "options.size is " + std::to_string(options->size) + "; this library takes " +
                            std::to_string(sizeof(pcd_options)) + " (set by pcd_options_init) or " +
                            std::to_string(PCD_OPTIONS_SIZE_0_1_0) + " (version 0.1.0)");
        // Copies only the bytes the caller's record has: one that ends at trace_context leaves
        // micro and charset at their defaults. Strings are copied as pointers, so the caller's
        // text must outlive the request.
        std::memcpy(&request->options, options, options->size);
        // The merged record has this library's full layout, while the copy brought in the caller's
        // size.
        request->options.size = sizeof(pcd_options);
    }
    if (!CheckOptionValues(request->options, failure)) return false;
    // The input is not copied here; the caller's bytes must stay valid while the request points at
    // them.
    request->data = data != nullptr ? static_cast<const unsigned char*>(data) : kEmpty;
    request->length = length;
    request->trace = TraceSink(request->options.trace, request->options.trace_context,
                               request->options.trace_all_bytes != 0);
    // Last, because conversion replaces data and length, which must be set by then. Without a
    // charset the caller's bytes are used as they are.
    return request->options.charset == nullptr || ApplyCharset(request, failure);
}

}  // namespace pcd
