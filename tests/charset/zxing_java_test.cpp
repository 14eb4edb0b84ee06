// ZXing Java (Debian's libzxing-core-java) reads our symbols in one JVM for
// the whole table: each character set's text it knows, and every Macro
// optional field of sequences of 1, 2 and 5 symbols from its result
// metadata.
#include <gtest/gtest.h>

#include <pellicorde/pcd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "charset_texts.h"
#include "variant_symbols.h"

#ifdef PCD_ZXING_JAVA_JAR

namespace {

using varianttest::Encoded;

// ZXing Java 3.4 names no set for ECI 31 (GBK) and 32 (GB 18030).
bool JavaKnows(int eci) { return eci != 31 && eci != 32; }

// It reads a byte shifted with 913 inside text compaction as ISO-8859-1
// whatever the ECI: a reader fault, so such symbols' texts are not compared.
bool HasByteShift(const pcd_symbol& s) {
    // Starts after the length descriptor, whose value may itself be 913, and stops before the
    // error correction codewords, which may take any value. Between them data values end at 899,
    // so a 913 is the shift itself.
    for (int i = 1; i < s.data_codewords; ++i)
        if (s.codewords[i] == 913) return true;
    return false;
}

std::string Hex(const std::string& text) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    // An empty text becomes "=", which no hex string can equal. Left empty at the end of a line,
    // the field would be lost in Split.
    return out.empty() ? "=" : out;
}

bool WritePng(const pcd_symbol& symbol, const std::string& path) {
    pcd_png* png = pcd_render_png(&symbol, nullptr);
    bool ok = png->status == PCD_OK;
    if (ok) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png->bytes), static_cast<std::streamsize>(png->length));
        // Opening and writing both leave their failures in the stream's state, so one test covers
        // them.
        ok = static_cast<bool>(out);
    }
    // Reached whether or not rendering succeeded, as the result object also carries the error
    // status and has to be released.
    pcd_png_free(png);
    return ok;
}

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    // Empty fields between two tabs are kept, but nothing is added after a final tab, and an empty
    // line gives no fields. The callers therefore test the size before they index.
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    return fields;
}

// One line of ReadPdf417's output per file, in order.
std::vector<std::string> ReadWithZxingJava(const std::vector<std::string>& files) {
    const std::string work = PCD_JAVA_WORK;
    const std::string list = work + "/files.txt";
    // The stream is a temporary, destroyed at the end of this statement, so the list is flushed
    // and closed before Java reads it.
    std::ofstream(list) << [&] {
        std::string all;
        for (const std::string& f : files) all += f + "\n";
        return all;
    }();
    // The class file goes into the work directory, which is why that directory is on the class
    // path of the run below.
    const std::string compile = std::string(PCD_JAVAC) + " -nowarn -cp " + PCD_ZXING_JAVA_JAR + " -d " + work + " " +
                                PCD_ZXING_JAVA_SOURCE;
    // A failed compilation gives no lines, which the caller's comparison of line and file counts
    // reports.
    if (std::system(compile.c_str()) != 0) return {};
    const std::string run = std::string(PCD_JAVA) + " -cp " + PCD_ZXING_JAVA_JAR + ":" + work + " ReadPdf417 < " + list;
    std::vector<std::string> lines;
    FILE* pipe = popen(run.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string current;
    // c is an int so that EOF stays distinct from a byte of value 0xFF.
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c == '\n') {
            // A line is stored when its newline arrives, so output cut off in mid-line leaves the
            // count one short.
            lines.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(c);
        }
    }
    pclose(pipe);
    return lines;
}

// encoded is borrowed: the test's owned list deletes it, after the last use of the sequences.
struct MacroCase {
    std::size_t symbols;  // the sequence's length
    std::string input;
    const Encoded* encoded;
};

pcd_options AllMacroFields() {
    pcd_options o = varianttest::Defaults();
    o.macro = 1;
    o.macro_name = "invoice.txt";
    o.macro_timestamp = 1798761600;
    o.macro_sender = "ACME Corp";
    o.macro_addressee = "Tax Office 7";
    o.macro_file_size = PCD_MACRO_AUTO;
    o.macro_checksum = PCD_MACRO_AUTO;
    // 6 columns by 12 rows give 72 codewords a symbol, error correction and Macro fields included.
    // As the shape is exact, a longer input needs more symbols instead of a larger one.
    o.columns = 6;
    o.rows = 12;
    o.exact_shape = 1;
    return o;
}

// An input that the fixed shape spreads over exactly n symbols.
std::string InputOfSymbols(std::size_t n) {
    const pcd_options o = AllMacroFields();
    // Tries lengths 1, 8, 15 and so on until the count is n. If a step passes n without meeting
    // it, the result is empty, which the caller asserts against. The options must be those the
    // test encodes with, or the count would not carry over.
    for (std::size_t length = 1;; length += 7) {
        std::string input;
        for (std::size_t i = 0; i < length; ++i) input += static_cast<char>('a' + i % 26);
        const Encoded e(input, o);
        if (e.ok() && e->symbol_count == n) return input;
        if (e.ok() && e->symbol_count > n) return "";
    }
}

TEST(ZxingJava, ReadsEveryKnownSetsTextAndEveryMacroFieldInOneJvm) {
    std::vector<std::string> files;
    std::vector<const Encoded*> owned;
    std::vector<std::size_t> textFile;  // per set text, index into files or -1
    for (const auto& t : charset_test::kSetTexts) {
        pcd_options o = varianttest::Defaults();
        o.charset = t.charset;
        // Held by pointer because the symbols of the macro sequences are still needed after this
        // loop; owned keeps them for the deletion at the end.
        const auto* e = new Encoded(t.text, o);
        owned.push_back(e);
        ASSERT_TRUE(e->ok()) << t.charset;
        if (!JavaKnows(t.eci) || HasByteShift(e->symbol())) {
            // A skipped set still gets an entry, so that index k means the same set in textFile
            // and in kSetTexts.
            textFile.push_back(static_cast<std::size_t>(-1));
            continue;
        }
        textFile.push_back(files.size());
        // The ECI numbers in the table are all different, so no image overwrites another;
        // ISO-8859-1 gives "set--1.png".
        files.push_back(std::string(PCD_JAVA_WORK) + "/set-" + std::to_string(t.eci) + ".png");
        ASSERT_TRUE(WritePng(e->symbol(), files.back()));
    }
    std::vector<MacroCase> sequences;
    // Adds 1 + 2 + 5 = 8 images after those of the sets, in sequence and then symbol order. The
    // walk through the lines below depends on that order.
    for (std::size_t n : {1u, 2u, 5u}) {
        const std::string input = InputOfSymbols(n);
        ASSERT_FALSE(input.empty()) << n;
        const auto* e = new Encoded(input, AllMacroFields());
        owned.push_back(e);
        ASSERT_EQ((*e)->symbol_count, n);
        sequences.push_back({n, input, e});
        for (std::size_t i = 0; i < n; ++i) {
            files.push_back(std::string(PCD_JAVA_WORK) + "/macro-" + std::to_string(n) + "-" + std::to_string(i) + ".png");
            ASSERT_TRUE(WritePng(e->symbol(i), files.back()));
        }
    }

    const std::vector<std::string> lines = ReadWithZxingJava(files);
    // Lines are matched to files by position alone, so a missing or extra line would shift all
    // that follow.
    ASSERT_EQ(lines.size(), files.size()) << "the ZXing Java harness did not run";
    std::size_t compared = 0;
    for (std::size_t k = 0; k < textFile.size(); ++k) {
        if (textFile[k] == static_cast<std::size_t>(-1)) continue;
        const std::vector<std::string> f = Split(lines[textFile[k]]);
        ASSERT_GE(f.size(), 2u) << lines[textFile[k]];
        EXPECT_EQ(f[0], "OK") << charset_test::kSetTexts[k].charset << ": " << lines[textFile[k]];
        EXPECT_EQ(f[1], Hex(charset_test::kSetTexts[k].text)) << charset_test::kSetTexts[k].charset;
        ++compared;
    }
    // Of the 28 texts, 26 are in sets this reader knows; the byte shift may take away more. The
    // floor keeps the test from passing with hardly anything compared.
    EXPECT_GE(compared, 10u);  // the skips leave most sets compared

    // Steps back from the end by the 8 macro images to the first of them. From there at runs on
    // through all the sequences without being reset.
    std::size_t at = files.size();
    for (auto it = sequences.rbegin(); it != sequences.rend(); ++it) at -= it->symbols;
    for (const MacroCase& sequence : sequences) {
        const unsigned checksum = pcd_macro_checksum(sequence.input.data(), sequence.input.size());
        std::string text;
        for (std::size_t i = 0; i < sequence.symbols; ++i, ++at) {
            const std::vector<std::string> f = Split(lines[at]);
            ASSERT_EQ(f.size(), 12u) << lines[at];
            // Each byte is two digits, so the pieces' hex can be joined as it stands. Field 3 of
            // the line is not compared.
            text += f[1];
            EXPECT_EQ(f[2], std::to_string(i));                   // segment index
            EXPECT_EQ(f[4], Hex("invoice.txt"));                   // file name
            EXPECT_EQ(f[5], std::to_string(sequence.symbols));    // segment count
            EXPECT_EQ(f[6], "1798761600");                         // time stamp
            EXPECT_EQ(f[7], Hex("ACME Corp"));                     // sender
            EXPECT_EQ(f[8], Hex("Tax Office 7"));                  // addressee
            EXPECT_EQ(f[9], std::to_string(sequence.input.size()));  // file size
            EXPECT_EQ(f[10], std::to_string(checksum));            // checksum
            // The last-segment mark must be true in the final symbol and false before it; a
            // sequence of one symbol has it at index 0.
            EXPECT_EQ(f[11], i + 1 == sequence.symbols ? "true" : "false");
        }
        // Hex pieces join to the whole input's hex.
        EXPECT_EQ(text, Hex(sequence.input)) << sequence.symbols << " symbols";
    }
    for (const Encoded* e : owned) delete e;
}

}  // namespace

#endif
