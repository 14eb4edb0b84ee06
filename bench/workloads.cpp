/*
 * Loads the benchmark inputs and derives longer and shorter ones from them. A list file names each
 * workload with its options, and the bytes come from a separate file per id, checked against the
 * listed length. The growth series is built by repeating or cutting two of the loaded inputs,
 * which it finds by id.
 */
#include "workloads.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

bool ReadFile(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The first `length` bytes of `source` repeated from its start.
std::string Cycle(const std::string& source, size_t length) {
    // append stops at the end of source, so each pass adds a whole copy or the remainder: 120
    // bytes cycled to 270 become 120 + 120 + 30. The source must not be empty unless length is 0,
    // since the loop ends only when out grows.
    std::string out;
    out.reserve(length);
    while (out.size() < length) out.append(source, 0, length - out.size());
    return out;
}

}  // namespace

// Appends to out, which should start empty: the final check for "no workload" looks at out itself.
// On failure the workloads read before the bad one stay in it.
bool LoadWorkloads(const std::string& dir, std::vector<Workload>* out, std::string* error) {
    const std::string listPath = dir + "/workloads.txt";
    std::ifstream list(listPath);
    if (!list) {
        *error = "cannot read " + listPath;
        return false;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(list, line)) {
        ++lineNumber;
        // A '#' counts as a comment mark only in the first column. Skipped lines are still
        // counted, so error messages give the line number an editor shows.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Workload w;
        size_t length = 0;
        if (!(fields >> w.id >> length >> w.columns >> w.level)) {
            *error = listPath + ":" + std::to_string(lineNumber) +
                     ": expected \"id bytes columns level title\"";
            return false;
        }
        // The title is the rest of the line after the blanks, so it may contain spaces.
        std::getline(fields >> std::ws, w.title);
        const std::string binPath = dir + "/" + w.id + ".bin";
        if (!ReadFile(binPath, &w.bytes)) {
            *error = "cannot read " + binPath;
            return false;
        }
        if (w.bytes.size() != length) {
            *error = binPath + " holds " + std::to_string(w.bytes.size()) + " bytes, " +
                     listPath + " says " + std::to_string(length);
            return false;
        }
        out->push_back(std::move(w));
    }
    if (out->empty()) {
        *error = listPath + " names no workload";
        return false;
    }
    return true;
}

// Columns and level keep their defaults, so the encoder chooses the shape. PrintGrowth selects by
// the id prefixes "digits" and "prose" and takes the first measured case as its base, so keep the
// prefixes and the rising sizes.
std::vector<Workload> GrowthSeries(const std::vector<Workload>& named) {
    std::vector<Workload> series;
    const Workload* digits = FindWorkload(named, "W4");
    const Workload* prose = FindWorkload(named, "W3");
    if (digits == nullptr || prose == nullptr) return series;
    for (size_t n : {270, 900, 2700}) {
        Workload w;
        w.id = "digits" + std::to_string(n);
        w.title = std::to_string(n) + " digits";
        w.bytes = Cycle(digits->bytes, n);
        series.push_back(std::move(w));
    }
    for (size_t n : {100, 300, 900}) {
        Workload w;
        w.id = "prose" + std::to_string(n);
        w.title = std::to_string(n) + " B of prose";
        w.bytes = Cycle(prose->bytes, n);
        series.push_back(std::move(w));
    }
    return series;
}

// Returns the first match, or null. The pointer refers into list and is good only while that
// vector lives and is not changed.
const Workload* FindWorkload(const std::vector<Workload>& list, const std::string& id) {
    for (const Workload& w : list) {
        if (w.id == id) return &w;
    }
    return nullptr;
}
