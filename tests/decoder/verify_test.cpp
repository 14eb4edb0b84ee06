// The verify option: it passes on our symbols under every option and on
// every saved fuzz input, changes no symbol, and the options record of
// version 0.1.0 (without it) is still read.
#include <gtest/gtest.h>

#include <pellicorde/pcd.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "option_cases.h"
#include "random_inputs.h"

namespace {

using decoder_test::OptionCase;

// The symbols of two results are the same, codeword and module.
void ExpectSameSymbols(const pcd_result& a, const pcd_result& b) {
    ASSERT_EQ(a.symbol_count, b.symbol_count);
    for (std::size_t i = 0; i < a.symbol_count; ++i) {
        const pcd_symbol &x = a.symbols[i], &y = b.symbols[i];
        ASSERT_EQ(x.codeword_count, y.codeword_count);
        ASSERT_EQ(x.matrix_bytes, y.matrix_bytes);
        EXPECT_EQ(std::memcmp(x.codewords, y.codewords, sizeof(std::int32_t) * x.codeword_count), 0);
        EXPECT_EQ(std::memcmp(x.matrix, y.matrix, x.matrix_bytes), 0);
        EXPECT_EQ(x.rows, y.rows);
        EXPECT_EQ(x.level, y.level);
        EXPECT_EQ(x.changed, y.changed);
        EXPECT_EQ(x.flags, y.flags);
        EXPECT_EQ(x.input_offset, y.input_offset);
        EXPECT_EQ(x.input_length, y.input_length);
    }
}

TEST(Verify, PassesUnderEveryOptionAndChangesNoSymbol) {
    std::mt19937 random(10);
    for (const OptionCase& c : decoder_test::OptionCases()) {
        for (int trial = 0; trial < 8; ++trial) {
            std::string input = decoder_test::RandomInput(&random, c.options.macro ? 900 : 300);
            if (c.options.utf8)
                for (char& ch : input) ch = static_cast<char>(ch & 0x7F);
            pcd_options verified = c.options;
            verified.verify = 1;
            pcd_result* plain = pcd_encode(input.data(), input.size(), &c.options);
            pcd_result* checked = pcd_encode(input.data(), input.size(), &verified);
            SCOPED_TRACE(c.name);
            ASSERT_EQ(plain->status, PCD_OK) << plain->message;
            ASSERT_EQ(checked->status, PCD_OK) << checked->message;
            ExpectSameSymbols(*plain, *checked);
            pcd_result_free(plain);
            pcd_result_free(checked);
        }
    }
}

std::vector<std::string> FilesUnder(const std::string& directory) {
    std::vector<std::string> files;
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) return files;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = directory + "/" + name;
        struct stat info;
        if (stat(path.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            const std::vector<std::string> inner = FilesUnder(path);
            files.insert(files.end(), inner.begin(), inner.end());
        } else {
            files.push_back(path);
        }
    }
    closedir(dir);
    return files;
}

// Every saved fuzz input, as the data of every option set: verify never
// finds a difference (a refusal for another reason is fine).
TEST(Verify, PassesOnEverySavedFuzzInput) {
    std::vector<std::string> files = FilesUnder(PELLICORDE_FUZZ_DIR "/corpus");
    const std::vector<std::string> regressions = FilesUnder(PELLICORDE_FUZZ_DIR "/regressions");
    files.insert(files.end(), regressions.begin(), regressions.end());
    ASSERT_GT(files.size(), 100u);
    int encoded = 0;
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const OptionCase& c : decoder_test::OptionCases()) {
            pcd_options o = c.options;
            o.verify = 1;
            pcd_result* result = pcd_encode(bytes.data(), bytes.size(), &o);
            EXPECT_NE(result->status, PCD_ERR_VERIFY) << file << ", " << c.name << ": " << result->message;
            if (result->status == PCD_OK) ++encoded;
            pcd_result_free(result);
        }
    }
    EXPECT_GT(encoded, 1000);
}

TEST(Verify, ReadsTheRecordOfVersion010) {
    // A 0.1.0 caller's record ends at trace_context: allocated at exactly
    // that size, nothing past it may be read (AddressSanitizer would tell).
    // The fields are set before the copy: a member access through the short
    // allocation would itself be undefined (UBSan's object-size check).
    pcd_options current;
    pcd_options_init(&current);
    current.columns = 3;
    current.size = PCD_OPTIONS_SIZE_0_1_0;
    auto* old = static_cast<pcd_options*>(std::malloc(PCD_OPTIONS_SIZE_0_1_0));
    std::memcpy(old, &current, PCD_OPTIONS_SIZE_0_1_0);
    pcd_result* fromOld = pcd_encode("PDF417", 6, old);
    current.size = sizeof(pcd_options);
    pcd_result* fromCurrent = pcd_encode("PDF417", 6, &current);
    ASSERT_EQ(fromOld->status, PCD_OK) << fromOld->message;
    ExpectSameSymbols(*fromOld, *fromCurrent);
    EXPECT_EQ(fromOld->symbols[0].columns, 3);
    pcd_result_free(fromOld);
    pcd_result_free(fromCurrent);
    std::free(old);
    EXPECT_EQ(PCD_OPTIONS_SIZE_0_1_0, offsetof(pcd_options, verify));
}

TEST(Verify, RefusesRecordSizesItDoesNotKnow) {
    for (std::size_t size : {std::size_t{0}, PCD_OPTIONS_SIZE_0_1_0 - 8, PCD_OPTIONS_SIZE_0_1_0 + 4,
                             sizeof(pcd_options) + 8}) {
        pcd_options o;
        pcd_options_init(&o);
        o.size = size;
        pcd_result* result = pcd_encode("x", 1, &o);
        EXPECT_EQ(result->status, PCD_ERR_ARGUMENT) << size;
        EXPECT_NE(std::string(result->message).find(std::to_string(size)), std::string::npos);
        pcd_result_free(result);
    }
}

}  // namespace
