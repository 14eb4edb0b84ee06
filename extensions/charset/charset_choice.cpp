/*
 * Applies the charset option to a request: the UTF-8 input is replaced by its bytes in the named
 * set, or, for "auto", in the set that gives the fewest codewords. CheckCharsetOption must accept
 * the options first, since ApplyCharset relies on a known, non-null name. ApplyCharset then checks
 * length and UTF-8 validity, converts, and rewrites the request's data, length, ECI and set name
 * for the steps that follow. On failure the request is left as it was.
 */
#include "charset_choice.h"

#include <cstdio>
#include <string>
#include <vector>

#include "charset.h"
#include "codewords.h"
#include "eci.h"
#include "macro_split.h"
#include "pipeline.h"
#include "utf8.h"

namespace pcd {

namespace {

constexpr std::int32_t kLatin1Eci = 3;

// Only the exact lower-case word counts: "AUTO" is not accepted, although set names ignore case.
bool IsAuto(const char* name) { return charset::FindCharset(name) == nullptr && std::string(name) == "auto"; }

// Pads to at least four hex digits: 0x20AC becomes "U+20AC" and 0x1F600 becomes "U+1F600". Even
// eight digits fit the buffer.
std::string CodePointName(std::uint32_t cp) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
    return text;
}

// The ECI a set adds: its own, except ISO-8859-1, the default
// interpretation, which gets one only when asked for.
std::int32_t EciOf(const charset::Charset& set, std::int32_t asked) {
    return set.eci == kLatin1Eci ? asked : set.eci;
}

// Data codewords of one symbol of these bytes under the request's encoding
// and this ECI (the length descriptor and 921 aside: the same for every set).
std::int32_t CodewordCount(const Request& request, const std::vector<unsigned char>& bytes,
                           std::int32_t eci) {
    // Measures by really writing the stream into a scratch buffer, then adds the codewords of the
    // ECI prefix. A set that needs an ECI thus pays for it in the comparison.
    Codeword prefix[variants::kMaxPrefixCodewords];
    const std::int32_t head = variants::PrefixCodewords(false, eci, prefix);
    std::vector<Codeword> room(4 * bytes.size() + 16);
    CodewordSink sink = MakeSink(room.data(), 0, static_cast<std::int32_t>(room.size()));
    WriteStream(request, bytes.data(), static_cast<std::int32_t>(bytes.size()), &sink, TraceSink());
    return head + sink.next;
}

}  // namespace

bool CheckCharsetOption(const pcd_options& o, Failure* failure) {
    if (o.charset == nullptr) return true;
    const charset::Charset* set = charset::FindCharset(o.charset);
    if (set == nullptr && !IsAuto(o.charset))
        return Fail(failure, PCD_ERR_OPTION,
                    "charset \"" + std::string(o.charset) + "\" is not known; the sets are auto, " +
                        charset::CharsetNames());
    if (o.utf8)
        return Fail(failure, PCD_ERR_OPTION, "charset cannot go with utf8: the charset's input is UTF-8 already");
    // "auto" leaves `set` null, so it is refused together with any explicit ECI, even 3.
    if (o.eci != PCD_ECI_NONE && !(set != nullptr && set->eci == kLatin1Eci && o.eci == kLatin1Eci))
        return Fail(failure, PCD_ERR_OPTION,
                    "charset writes its own ECI; eci " + std::to_string(o.eci) +
                        " goes with it only as 3 with ISO-8859-1");
    return true;
}

bool ApplyCharset(Request* request, Failure* failure) {
    const pcd_options& o = request->options;
    // A UTF-8 character is 1 to 4 bytes, its conversion at least one: an
    // input this long cannot fit, and is refused before a byte is read.
    const std::size_t limit = static_cast<std::size_t>(o.macro ? kMaxMacroInput : kMaxTextLength);
    if (request->length > 4 * limit)
        return Fail(failure, PCD_ERR_TOO_LONG,
                    "input of " + std::to_string(request->length) + " bytes is too long; at most " +
                        std::to_string(limit) + " bytes after conversion, so " + std::to_string(4 * limit) +
                        " of UTF-8");
    // Must come before any conversion, because charset::Convert decodes without checking its
    // input.
    variants::Utf8Fault bad{};
    if (!variants::IsValidUtf8(request->data, request->length, &bad))
        return Fail(failure, PCD_ERR_UTF8, variants::Utf8ErrorMessage(bad));

    std::size_t count = 0;
    const charset::Charset* sets = charset::Charsets(&count);
    const charset::Charset* chosen = nullptr;
    std::vector<unsigned char> bytes, starts;
    charset::Fault fault{};
    // Tries every set and skips those that lack a character. UTF-8 is in the list and takes any
    // input, so `chosen` is set after the loop.
    if (IsAuto(o.charset)) {
        std::int32_t best = 0;
        std::vector<unsigned char> candidate, candidateStarts;
        for (std::size_t i = 0; i < count; ++i) {
            if (!charset::Convert(sets[i], request->data, request->length, &candidate, &candidateStarts, &fault))
                continue;
            const std::int32_t n = CodewordCount(*request, candidate, EciOf(sets[i], o.eci));
            // Strictly less, so on a tie the set listed earlier stays.
            if (chosen == nullptr || n < best) {
                chosen = &sets[i];
                best = n;
                // Swapping avoids a copy; `candidate` then holds the previous best, which the next
                // Convert clears.
                bytes.swap(candidate);
                starts.swap(candidateStarts);
            }
        }
    } else {
        chosen = charset::FindCharset(o.charset);
        if (!charset::Convert(*chosen, request->data, request->length, &bytes, &starts, &fault)) {
            // The offset refers to the UTF-8 input, not to the converted bytes, so the whole
            // character can be cut out there for the message.
            const std::size_t n = pcdtext::Utf8CharacterLength(
                std::string(reinterpret_cast<const char*>(request->data) + fault.offset,
                            request->length - fault.offset), 0);
            const std::string text(reinterpret_cast<const char*>(request->data) + fault.offset, n);
            return Fail(failure, PCD_ERR_CHARSET,
                        "the character " + CodePointName(fault.character) + " '" + text + "' at offset " +
                            std::to_string(fault.offset) + " is not in " + chosen->name);
        }
    }
    request->converted.swap(bytes);
    request->starts.swap(starts);
    // From here `data` points into the request's own `converted` vector, which must stay unchanged
    // while `data` is used. An empty result keeps the old pointer, as an empty vector's data() may
    // be null.
    request->data = request->converted.empty() ? request->data : request->converted.data();
    request->length = request->converted.size();
    // `o` refers to these same options, so the asked ECI is read before it is overwritten, and
    // o.eci holds the new value afterwards.
    request->options.eci = EciOf(*chosen, o.eci);
    request->charsetName = chosen->name;
    return true;
}

}  // namespace pcd
