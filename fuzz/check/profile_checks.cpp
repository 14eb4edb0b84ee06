/*
 * Drives one fuzz input through the profile writer and reader in pcdgdi and stops at the first
 * broken rule. CheckProfile takes its choices from the leading input bytes, stores the remainder
 * as the profile, and picks a section and key with the help of ParseNames, a small parser of its
 * own. It reads a sample of entries before the write, because those readings are the baseline for
 * the comparison afterwards. The write is then judged by its return value, by the bytes through
 * RequireOneLocalEdit, and by reading the entries back.
 */
#include "profile_checks.h"

#include "check_support.h"
#include "gdi.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace pcdfuzz {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Folds A to Z only, without the locale, so bytes above 0x7F keep their value and still compare
// exactly.
std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// What a C caller passes: the bytes up to the first zero.
std::string AsCString(const std::string& s) { return std::string(s.c_str()); }

struct Names {
    std::vector<std::string> sections;
    std::vector<std::pair<std::string, std::string>> keys;  // section, key
};

// The section and key names a file shows, for choosing names that exist and
// for probing the entries a write must leave alone.
Names ParseNames(const std::string& contents) {
    Names names;
    std::string section;
    bool inSection = false;
    std::size_t pos = 0;
    while (pos < contents.size()) {
        std::size_t end = contents.find('\n', pos);
        // A last line without a line end still counts; pos then passes the size and ends the loop.
        if (end == std::string::npos) end = contents.size();
        std::string line = contents.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = Trim(line);
        if (line.empty()) continue;
        if (line[0] == '[') {
            // A '[' line without ']' opens no section. It falls through to the test below, which
            // skips it, so the section before it stays current.
            const std::size_t close = line.find(']');
            if (close != std::string::npos) {
                section = Trim(line.substr(1, close - 1));
                inSection = true;
                names.sections.push_back(section);
                continue;
            }
        }
        if (!inSection || line[0] == ';' || line[0] == '[') continue;
        // The first '=' ends the key: " x = a=b" gives "x".
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            names.keys.emplace_back(section, Trim(line.substr(0, equals)));
    }
    return names;
}

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Rejects names that a "[name]" line could not hold: a line break would end the line and a ']'
// would close the name early.
bool ValidSection(const std::string& s) {
    return !HasLineBreak(s) && s.find(']') == std::string::npos && !Trim(s).empty();
}

bool ValidKey(const std::string& k) {
    // The first character is tested after trimming, since " ;x" would otherwise pass here and yet
    // read as a comment line.
    const std::string t = Trim(k);
    return !HasLineBreak(k) && k.find('=') == std::string::npos && !t.empty() && t[0] != '[' &&
           t[0] != ';';
}

int ReadInt(const std::string& section, const std::string& key, int defaultValue,
            const std::string& path) {
    return static_cast<int>(
        pcdgdi::GetPrivateProfileIntA(section.c_str(), key.c_str(), defaultValue, path.c_str()));
}

std::string RawName(InputReader& in) {
    // At most 63 bytes. They may include zeros, which CheckProfile later cuts with AsCString.
    const std::size_t length = in.Byte() % 64;
    std::string name;
    for (std::size_t i = 0; i < length; ++i) name.push_back(static_cast<char>(in.Byte()));
    return name;
}

}  // namespace

// Finds the edit as what is left between the longest common prefix and suffix. From "a=1\nb=2\n"
// to "a=15\nb=2\n" the prefix is 3 bytes and the suffix 5, so nothing was removed and "5" was
// added.
void RequireOneLocalEdit(const std::string& before, const std::string& after, int maxNewLines) {
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    // The suffix may not run into the prefix. For "aa" and "aaa" both would claim the same bytes,
    // and the unsigned lengths below would wrap.
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
        ++suffix;
    }
    const std::string removed = before.substr(prefix, before.size() - prefix - suffix);
    const std::string added = after.substr(prefix, after.size() - prefix - suffix);
    int newLines = 0;
    for (char c : added) newLines += c == '\n';
    if (!removed.empty()) {
        PCD_REQUIRE(removed.find('\n') == std::string::npos && newLines == 0,
                    Format("bytes %d..%d were rewritten across a line end",
                           static_cast<int>(prefix), static_cast<int>(before.size() - suffix)));
    } else {
        PCD_REQUIRE(newLines <= maxNewLines, Format("%d line ends inserted", newLines));
    }
    // A file with no line end at all, or with an empty first line ending in LF, counts as an LF
    // file.
    const std::size_t firstLine = before.find('\n');
    const bool crlf =
        firstLine != std::string::npos && firstLine > 0 && before[firstLine - 1] == '\r';
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (crlf && added[i] == '\n') {
            // The CR is looked up in `after`, not in `added`, because it may be the last byte of
            // the common prefix.
            const std::size_t at = prefix + i;
            PCD_REQUIRE(at > 0 && after[at - 1] == '\r', "a new line ends in LF in a CRLF file");
        }
        if (!crlf)
            PCD_REQUIRE(added[i] != '\r', "a CR written into a file whose first line ends in LF");
    }
}

void CheckProfile(const std::uint8_t* data, std::size_t size) {
    InputReader in(data, size);
    const std::uint8_t flags = in.Byte();
    const std::uint8_t sectionIndex = in.Byte();
    const std::uint8_t keyIndex = in.Byte();
    const std::int32_t x = in.Int16();
    const std::int32_t y = in.Int16();
    const std::int32_t value = static_cast<std::int32_t>(in.Uint32());
    const int sectionSource = flags & 3;     // 0, 3: dpiX_Y; 1: from the file; 2: raw
    const int keySource = (flags >> 2) & 3;  // 0: xpixel; 1: ypixel; 2: from the file; 3: raw
    const bool absent = (flags & 0x10) != 0;
    // Raw names are taken from the input only when selected, and before rest(), so the file
    // contents start right behind them.
    const std::string rawSection = sectionSource == 2 ? RawName(in) : std::string();
    const std::string rawKey = keySource == 3 ? RawName(in) : std::string();
    const std::string contents =
        absent ? std::string()
               : std::string(reinterpret_cast<const char*>(in.rest()), in.restSize());

    const std::string dir = PrivateDirectory() + "/profile";
    // Starting from an empty directory is what lets the listing at the end show stray files.
    RemoveTree(dir);
    PCD_REQUIRE(mkdir(dir.c_str(), 0700) == 0, "cannot create " + dir);
    const std::string path = dir + "/profile.ini";
    if (!absent) WriteFileBytes(path, contents);

    const Names names = ParseNames(contents);
    // This name also serves as the fallback when the file was to supply a section but has none.
    std::string section = Format("dpi%d_%d", x, y);
    if (sectionSource == 1 && !names.sections.empty())
        section = names.sections[sectionIndex % names.sections.size()];
    if (sectionSource == 2) section = rawSection;
    std::string key = keySource == 1 ? "ypixel" : "xpixel";
    if (keySource == 2 && !names.keys.empty())
        key = names.keys[keyIndex % names.keys.size()].second;
    if (keySource == 3) key = rawKey;
    // Cut here as well as in the call, so that the expected text and the comparisons below use the
    // name the writer really sees.
    section = AsCString(section);
    key = AsCString(key);
    const std::string valueText = Format("%d", value);

    constexpr int kMissing = -7;
    std::vector<std::pair<std::string, std::string>> probes;
    for (std::size_t i = 0; i < names.keys.size() && i < 24; ++i) {
        probes.emplace_back(AsCString(names.keys[i].first), AsCString(names.keys[i].second));
    }
    std::vector<int> probeValues;
    for (const auto& p : probes) probeValues.push_back(ReadInt(p.first, p.second, kMissing, path));

    const bool valid = ValidSection(section) && ValidKey(key);
    const int written = pcdgdi::WritePrivateProfileStringA(section.c_str(), key.c_str(),
                                                           valueText.c_str(), path.c_str());
    std::string after;
    const bool exists = ReadFileBytes(path, &after);
    // With no file before, `contents` is empty, and the write must not have created one.
    if (!valid) {
        PCD_REQUIRE(written == 0, "a refused name was written: [" + section + "] " + key);
        PCD_REQUIRE(exists == !absent && after == contents, "a refused write changed the file");
        return;
    }
    PCD_REQUIRE(written == 1, "the write failed: [" + section + "] " + key);
    PCD_REQUIRE(exists, "the written file cannot be read");
    if (absent) {
        PCD_REQUIRE(after == "[" + Trim(section) + "]\n" + Trim(key) + "=" + valueText + "\n",
                    "a new file holds " + after);
    } else {
        // Three line ends leave room for closing an unterminated last line, a section line and a
        // key line.
        RequireOneLocalEdit(contents, after, 3);
    }
    PCD_REQUIRE(ReadInt(section, key, kMissing, path) == value,
                Format("[%s] %s reads back %d, not %d", section.c_str(), key.c_str(),
                       ReadInt(section, key, kMissing, path), value));
    // Names match trimmed and without case, so duplicates of the written entry are exempt below.
    // Neither part can contain a line feed, which makes it an unambiguous separator.
    const std::string chosen = Lower(Trim(section)) + "\n" + Lower(Trim(key));
    for (std::size_t i = 0; i < probes.size(); ++i) {
        if (Lower(Trim(probes[i].first)) + "\n" + Lower(Trim(probes[i].second)) == chosen) continue;
        const int now = ReadInt(probes[i].first, probes[i].second, kMissing, path);
        PCD_REQUIRE(now == probeValues[i],
                    Format("[%s] %s changed from %d to %d", probes[i].first.c_str(),
                           probes[i].second.c_str(), probeValues[i], now));
    }
    PCD_REQUIRE(DirectoryListing(dir) == "profile.ini\n",
                "stray files beside the profile: " + DirectoryListing(dir));

    PCD_REQUIRE(pcdgdi::WritePrivateProfileStringA(section.c_str(), key.c_str(), valueText.c_str(),
                                                   path.c_str()) == 1,
                "the same write failed the second time");
    std::string again;
    PCD_REQUIRE(ReadFileBytes(path, &again) && again == after,
                "writing the same value again changed the file");
}

}  // namespace pcdfuzz
