// The variant options of the pellicorde tool, run as a child process: the
// symbols it writes read back by zxing-cpp, output names of a sequence, and
// the combinations it refuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "image_files.h"

namespace {

using namespace clitest;
using pellicorde_test::Decoded;

// The literal is split before the last e because a hex escape swallows every hex digit after it,
// so \xA9e would be read as one oversized escape.
const std::string kCreme =
    "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
    "e";

// Every "rows R columns C level L" line and the codeword line after it.
std::vector<Shape> AllCodewords(const std::string& out) {
    std::vector<Shape> shapes;
    const std::vector<std::string> lines = Lines(out);
    // Lines are taken in pairs, a heading and its codewords; a heading without a second line after
    // it is not looked at.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        Shape shape;
        // The first line that is no heading ends the parse and keeps the shapes found so far, so
        // callers have to check how many came back.
        if (std::sscanf(lines[i].c_str(), "rows %d columns %d level %d", &shape.rows,
                        &shape.columns, &shape.level) != 3)
            break;
        std::istringstream numbers(lines[i + 1]);
        for (int value; numbers >> value;) shape.codewords.push_back(value);
        shapes.push_back(shape);
    }
    return shapes;
}

// A file that cannot be read as PNG is reported through the same error field as a symbol that
// cannot be decoded, so one assertion message in the caller covers both.
Decoded ReadPngSymbol(const std::string& path) {
    PngFile png;
    std::string error;
    if (!ReadPng(path, &png, &error)) {
        Decoded failed;
        failed.error = error;
        return failed;
    }
    return pellicorde_test::DecodeGrey(png.image);
}

class VariantTool : public CliTest {};

TEST_F(VariantTool, Utf8TextReadAsTheSameCharacters) {
    const ToolResult png = RunTool({"--utf8", "-o", Path("c.png"), kCreme});
    ASSERT_EQ(png.status, 0) << png.err;
    const Decoded decoded = ReadPngSymbol(Path("c.png"));
    ASSERT_TRUE(decoded.found) << decoded.error;
    EXPECT_EQ(decoded.text, kCreme);
    EXPECT_TRUE(decoded.hasEci);

    const ToolResult codewords = RunTool({"--utf8", "-f", "codewords", kCreme});
    ASSERT_EQ(codewords.status, 0) << codewords.err;
    Shape shape;
    ASSERT_TRUE(ParseCodewords(codewords.out, &shape)) << codewords.out;
    ASSERT_GE(shape.codewords.size(), 3u);
    // Index 0 is the length descriptor, so the ECI comes first in the data: 927 announces a
    // character set and 26 is the number assigned to UTF-8.
    EXPECT_EQ(shape.codewords[1], 927);
    EXPECT_EQ(shape.codewords[2], 26);
}

TEST_F(VariantTool, CompactRowsAt17PerColumnPlus35) {
    for (const char* columns : {"", "1", "3", "9"}) {
        SCOPED_TRACE(std::string("columns ") + columns);
        std::vector<std::string> args = {"--compact", "-f", "matrix", "PDF417"};
        // The empty string stands for leaving --columns out, so that the tool picks the width
        // itself. The option goes to the end of the list, which keeps the format's value at index
        // 2 for the second run.
        if (*columns) args.insert(args.end(), {"--columns", columns});
        const ToolResult matrix = RunTool(args);
        ASSERT_EQ(matrix.status, 0) << matrix.err;
        args[2] = "codewords";
        const ToolResult codewords = RunTool(args);
        Shape shape;
        ASSERT_TRUE(ParseCodewords(codewords.out, &shape)) << codewords.out;
        const std::vector<std::string> rows = Lines(matrix.out);
        ASSERT_EQ(static_cast<int>(rows.size()), shape.rows);
        // The 35 modules are the start pattern (17), the left row indicator (17) and a stop bar of
        // one module; compact symbols have no right indicator. With 3 columns a row is 17 * 3 + 35
        // = 86 characters.
        for (const std::string& row : rows) EXPECT_EQ(row.size(), 17u * shape.columns + 35);
    }
    // The pictures too.
    for (const char* format : {"png", "svg", "bmp"}) {
        SCOPED_TRACE(format);
        const std::string file = Path(std::string("compact.") + format);
        const ToolResult drawn = RunTool({"--compact", "-c", "4", "-o", file, "Compact PDF417"});
        ASSERT_EQ(drawn.status, 0) << drawn.err;
        pellicorde_test::GreyImage image;
        std::string error;
        if (std::string(format) == "png") {
            PngFile png;
            ASSERT_TRUE(ReadPng(file, &png, &error)) << error;
            // Two modules of quiet zone on either side and 2 pixels per module: (68 + 35 + 4) * 2
            // = 214 pixels. The BMP below has no quiet zone and comes to 206.
            EXPECT_EQ(png.width, (17 * 4 + 35 + 2 * 2) * 2);
            image = png.image;
        } else if (std::string(format) == "svg") {
            SvgFile svg;
            ASSERT_TRUE(ReadSvg(file, &svg, &error)) << error;
            EXPECT_EQ(svg.width, (17 * 4 + 35 + 2 * 2) * 2);
            image = svg.image;
        } else {
            BmpFile bmp;
            ASSERT_TRUE(ReadBmp(file, &bmp, &error)) << error;
            EXPECT_EQ(bmp.width, (17 * 4 + 35) * 2);
            continue;  // no quiet zone to read it with; its width is the layout
        }
        const Decoded decoded = pellicorde_test::DecodeGrey(image);
        ASSERT_TRUE(decoded.found) << decoded.error;
        EXPECT_EQ(decoded.bytes, "Compact PDF417");
    }
}

TEST_F(VariantTool, MacroSequenceOfABigFileReadsBackAsTheFile) {
    std::string big;
    for (int i = 0; big.size() < 3072; ++i)
        big += "Record " + std::to_string(i) + ": Widget, 12 pcs, EUR 3.50; ok\n";
    // The loop stops at the first whole record past the mark, and this cuts the text to size,
    // usually inside a record. 3072 bytes exceed even the 2710 digits one symbol can hold, so the
    // run has to produce a sequence.
    big.resize(3072);
    WriteFile(Path("big.txt"), big);
    const ToolResult run =
        RunTool({"--macro", "--columns", "10", "-i", Path("big.txt"), "-o", Path("part-~~.png")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> parts;
    // The prefix test leaves out big.txt, which lies in the same directory. The names are compared
    // by position below, so Entries has to list them in ascending order.
    for (const std::string& name : Entries())
        if (name.rfind("part-", 0) == 0) parts.push_back(name);
    ASSERT_GE(parts.size(), 2u);
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        char expected[16];
        // The two tildes become a number of two digits counted from 1, while the index inside the
        // symbol counts from 0: part-01.png carries index 0.
        std::snprintf(expected, sizeof expected, "part-%02zu.png", i + 1);
        ASSERT_EQ(parts[i], expected);
        const Decoded decoded = ReadPngSymbol(Path(parts[i]));
        ASSERT_TRUE(decoded.found) << parts[i] << ": " << decoded.error;
        EXPECT_EQ(decoded.sequenceIndex, static_cast<int>(i));
        EXPECT_EQ(decoded.sequenceSize, static_cast<int>(parts.size()));
        EXPECT_FALSE(decoded.sequenceId.empty());
        // The raw bytes are joined, not the decoded text, because the result is compared with the
        // file byte for byte.
        joined += decoded.bytes;
    }
    EXPECT_EQ(joined, big);
}

TEST_F(VariantTool, EveryOptionInTheCodewords) {
    // At two letters per codeword the 800 letters need about 400 codewords, but 3 columns by 90
    // rows hold only 270, error correction included, so at least two symbols must come out.
    const ToolResult run =
        RunTool({"--macro", "--macro-id", "004711", "--macro-name", "AB", "--reader-init", "--eci",
                 "26", "-c", "3", "-f", "codewords", std::string(800, 'x')});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Shape> symbols = AllCodewords(run.out);
    ASSERT_GE(symbols.size(), 2u) << run.out;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        const Shape& s = symbols[i];
        EXPECT_EQ(s.columns, 3) << i;
        ASSERT_GT(s.codewords.size(), 3u);
        // Reader initialisation (921) has to come straight after the length descriptor, ahead of
        // the ECI pair, and both are repeated in every symbol of the sequence.
        EXPECT_EQ(s.codewords[1], 921) << i;
        EXPECT_EQ(s.codewords[2], 927) << i;
        EXPECT_EQ(s.codewords[3], 26) << i;
        // The control block ends the data: 928, index, ID, name, count.
        const bool last = i + 1 == symbols.size();
        // The descriptor counts itself and everything up to the error correction codewords, so it
        // is also the index just past the control block.
        const int data = s.codewords[0];
        const int length = last ? 13 : 12;
        std::vector<int> block(s.codewords.begin() + data - length, s.codewords.begin() + data);
        // Index and count are five digits with a 1 put in front, written in base 900: index 0 is
        // 100000 = 111 * 900 + 100. The ID 004711 goes in as the triplets 4 and 711. Each 923
        // opens an optional field: field 0 is the name, where AB packs into 0 * 30 + 1 = 1, and
        // field 1 is the count.
        std::vector<int> want = {928, 111, 100 + static_cast<int>(i),
                                 4,   711, 923,
                                 0,   1,   923,
                                 1,   111, 100 + static_cast<int>(symbols.size())};
        // The terminator 922 stands in the last symbol alone, which is why its block is 13
        // codewords long and the others 12.
        if (last) want.push_back(922);
        EXPECT_EQ(block, want) << "symbol " << i;
    }
}

TEST_F(VariantTool, ReaderInitialisationReported) {
    const ToolResult run = RunTool({"--reader-init", "-o", Path("init.png"), "SETUP"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Decoded decoded = ReadPngSymbol(Path("init.png"));
    ASSERT_TRUE(decoded.found) << decoded.error;
    // The initialisation mark reaches the reader as a flag of its own and must not show up in the
    // bytes.
    EXPECT_TRUE(decoded.readerInit);
    EXPECT_EQ(decoded.bytes, "SETUP");
}

TEST_F(VariantTool, WithoutVariantsTheSymbolIsUnchanged) {
    // Today's symbol of the README's example, codeword for codeword.
    const ToolResult run = RunTool({"--columns", "2", "--format", "codewords", "PDF417"});
    ASSERT_EQ(run.status, 0) << run.err;
    // 7 rows of 2 columns are 14 codewords: 6 of data, as the first one says, and 8 of error
    // correction for level 2. P and D are 15 and 3, so the pair packs into 15 * 30 + 3 = 453; the
    // 900 is padding.
    EXPECT_EQ(run.out,
              "rows 7 columns 2 level 2\n6 453 178 121 239 900 466 823 655 326 814 259 528 611\n");
    // --utf8 on plain ASCII has nothing to add.
    const ToolResult ascii =
        RunTool({"--utf8", "--columns", "2", "--format", "codewords", "PDF417"});
    EXPECT_EQ(ascii.out, run.out);
}

TEST_F(VariantTool, CombinationsThatCannotWorkAreUsageErrors) {
    WriteFile(Path("latin1.txt"), "caf\xE9");
    const struct {
        std::vector<std::string> args;
        // A piece of the error output that shows the refusal came from the intended rule and not
        // from another one.
        const char* mentions;
    } rows[] = {
        {{"--macro", "--batch", "-o", "x-~.png"}, "--batch"},
        {{"--utf8", "--eci", "3", "-f", "codewords", "A"}, "--eci 3"},
        {{"--eci", "811800", "-f", "codewords", "A"}, "0 to 811799"},
        {{"--macro-id", "004711", "-f", "codewords", "A"}, "needs --macro"},
        {{"--macro-name", "x", "-f", "codewords", "A"}, "needs --macro"},
        {{"--macro", "--macro-id", "123900", "-f", "codewords", "A"}, "triplet '900'"},
        {{"--macro", "--macro-id", "12", "-f", "codewords", "A"}, "multiple of 3"},
        {{"--macro", "--macro-name", "", "-f", "codewords", "A"}, "at least one character"},
        {{"--utf8", "-f", "codewords", "-i", "latin1.txt"}, "offset 3"},
        {{"--macro", "-r", "3", "-l", "8", "-f", "codewords", "A"}, "holds at most 90 codewords"},
        {{"--macro", "-c", "2", "-o", "one.png", std::string(600, 'A')}, "needs a '~'"},
        {{"--macro", "-c", "2", "-f", "png", "-o", "-", std::string(600, 'A')}, "needs --output"},
    };
    for (const auto& row : rows) {
        ToolRun run;
        run.args = row.args;
        // The tool starts in the test's directory, so the relative name latin1.txt finds the file
        // written above, and a stray one.png would land where the last check looks.
        run.directory = directory_;
        const ToolResult result = RunTool(run);
        // Status 2 marks a request that cannot be met as written, including the level 8 row: 3
        // rows by at most 30 columns are 90 codewords, fewer than the 512 that level needs for
        // error correction. Input over the size limit ends with status 1 instead.
        EXPECT_EQ(result.status, 2) << CommandLine(row.args) << ": " << result.err;
        EXPECT_NE(result.err.find(row.mentions), std::string::npos)
            << CommandLine(row.args) << ": " << result.err;
    }
    EXPECT_FALSE(FileExists(Path("one.png")));
}

TEST_F(VariantTool, MacroReadsUpTo1MiB) {
    ToolRun run;
    run.args = {"--macro", "-f", "codewords", "-i", "-"};
    // One byte over the limit of 1048576. Digits are the densest content, which keeps the accepted
    // sequence as short as it can be.
    run.input = std::string((1 << 20) + 1, '7');
    const ToolResult refused = RunTool(run);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("1048576"), std::string::npos) << refused.err;
    // Now exactly at the limit, which must still be accepted. 1048576 / 2710 is a little under
    // 387, so the count checked below has some margin.
    run.input.pop_back();
    const ToolResult taken = RunTool(run);
    ASSERT_EQ(taken.status, 0) << taken.err;
    // 2710 digits at most per symbol: a sequence of several hundred.
    EXPECT_GT(AllCodewords(taken.out).size(), 300u);
}

}  // namespace
