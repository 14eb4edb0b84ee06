// pcd_options.micro in the C interface: what the symbol reports, the
// refusals with the limit they name, and that PDF417 is untouched.
#include <gtest/gtest.h>

#include <pellicorde/pcd.h>

#include <string>

namespace {

struct Result {
    explicit Result(const std::string& bytes, const pcd_options& o)
        : r(pcd_encode(bytes.data(), bytes.size(), &o)) {}
    ~Result() { pcd_result_free(r); }
    pcd_result* r;
};

pcd_options Micro() {
    pcd_options o;
    pcd_options_init(&o);
    o.micro = 1;
    return o;
}

TEST(MicroCapi, SymbolFieldsAndFlag) {
    Result res("12345678901234", Micro());
    ASSERT_EQ(res.r->status, PCD_OK) << res.r->message;
    const pcd_symbol& s = res.r->symbols[0];
    EXPECT_TRUE(s.flags & PCD_SYMBOL_MICRO);
    EXPECT_EQ(s.level, -1);
    // 902 and five numeric codewords: 6 data codewords, no length descriptor.
    EXPECT_EQ(s.codewords[0], 902);
    EXPECT_EQ(s.data_codewords, 6);
    EXPECT_EQ(s.module_columns, 17 * s.columns + 21 + (s.columns >= 3 ? 10 : 0));
    EXPECT_EQ(s.codeword_count, s.rows * s.columns);
    for (int r = 0; r < s.rows; ++r) {
        EXPECT_EQ(pcd_module(&s, r, 0), 1) << "left pattern starts with a bar";
        EXPECT_EQ(pcd_module(&s, r, s.module_columns - 1), 1) << "stop bar";
    }
    // 6 data codewords: the 3 x 6 size, whose 18 codewords hold 12 of
    // error correction.
    EXPECT_EQ(s.columns, 3);
    EXPECT_EQ(s.rows, 6);
    EXPECT_EQ(s.codeword_count - s.data_codewords - s.pad_codewords, 12);
}

TEST(MicroCapi, TextStartsWithItsLatch) {
    // MicroPDF417 starts in byte compaction: text needs 900 first.
    Result res("HELLO", Micro());
    ASSERT_EQ(res.r->status, PCD_OK) << res.r->message;
    EXPECT_EQ(res.r->symbols[0].codewords[0], 900);
    pcd_options o = Micro();
    o.reader_init = 1;
    o.eci = 3;
    Result prefixed("HELLO", o);
    ASSERT_EQ(prefixed.r->status, PCD_OK) << prefixed.r->message;
    const int32_t* cw = prefixed.r->symbols[0].codewords;
    EXPECT_EQ(cw[0], 921);
    EXPECT_EQ(cw[1], 927);
    EXPECT_EQ(cw[2], 3);
    EXPECT_EQ(cw[3], 900);
}

TEST(MicroCapi, ColumnsWishAndExactSize) {
    pcd_options o = Micro();
    o.columns = 2;
    Result wish("1234", o);
    ASSERT_EQ(wish.r->status, PCD_OK);
    EXPECT_EQ(wish.r->symbols[0].columns, 2);
    EXPECT_EQ(wish.r->symbols[0].rows, 8);
    EXPECT_EQ(wish.r->symbols[0].changed, 0u);
    // 40 digits need more than 1 column holds: another size, flagged.
    o.columns = 1;
    Result grown(std::string(60, '7'), o);
    ASSERT_EQ(grown.r->status, PCD_OK);
    EXPECT_NE(grown.r->symbols[0].columns, 1);
    EXPECT_TRUE(grown.r->symbols[0].changed & PCD_CHANGED_COLUMNS);
    o.columns = 4;
    o.rows = 44;
    o.exact_shape = 1;
    Result exact("1", o);
    ASSERT_EQ(exact.r->status, PCD_OK);
    EXPECT_EQ(exact.r->symbols[0].rows, 44);
    EXPECT_EQ(exact.r->symbols[0].pad_codewords, 126 - 2);
}

struct Refusal {
    const char* name;
    void (*set)(pcd_options*);
    std::string input;
    pcd_status status;
    const char* message;  // a part of the message
};

TEST(MicroCapi, Refusals) {
    const Refusal cases[] = {
        {"too long", [](pcd_options*) {}, std::string(400, '9'), PCD_ERR_CAPACITY,
         "a MicroPDF417 symbol holds 126"},
        {"size too small", [](pcd_options* o) { o->columns = 1; o->rows = 11; o->exact_shape = 1; },
         "123456789012345", PCD_ERR_CAPACITY, "1 columns by 11 rows holds 4 data codewords"},
        {"no such size", [](pcd_options* o) { o->columns = 2; o->rows = 9; o->exact_shape = 1; }, "1",
         PCD_ERR_OPTION, "2 columns take 8, 11, 14, 17, 20, 23, 26 rows"},
        {"columns", [](pcd_options* o) { o->columns = 5; }, "1", PCD_ERR_OPTION, "outside 1..4"},
        {"rows alone", [](pcd_options* o) { o->rows = 8; }, "1", PCD_ERR_OPTION, "exact_shape"},
        {"level", [](pcd_options* o) { o->level = 2; }, "1", PCD_ERR_OPTION, "a level"},
        {"compact", [](pcd_options* o) { o->compact = 1; }, "1", PCD_ERR_OPTION, "compact"},
        {"verify", [](pcd_options* o) { o->verify = 1; }, "1", PCD_ERR_OPTION, "verify"},
    };
    for (const Refusal& c : cases) {
        pcd_options o = Micro();
        c.set(&o);
        Result res(c.input, o);
        EXPECT_EQ(res.r->status, c.status) << c.name;
        EXPECT_NE(std::string(res.r->message).find(c.message), std::string::npos)
            << c.name << ": " << res.r->message;
    }
}

TEST(MicroCapi, OffLeavesPdf417AsItWas) {
    pcd_options plain;
    pcd_options_init(&plain);
    pcd_options old = plain;
    old.size = PCD_OPTIONS_SIZE_0_1_0;
    Result a("MicroPDF417?", plain), b("MicroPDF417?", old);
    ASSERT_EQ(a.r->status, PCD_OK);
    ASSERT_EQ(b.r->status, PCD_OK);
    EXPECT_EQ(a.r->symbols[0].flags & PCD_SYMBOL_MICRO, 0u);
    EXPECT_EQ(std::string(a.r->symbols[0].matrix, a.r->symbols[0].matrix + a.r->symbols[0].matrix_bytes),
              std::string(b.r->symbols[0].matrix, b.r->symbols[0].matrix + b.r->symbols[0].matrix_bytes));
}

}  // namespace

namespace {

int DataCodewords(const std::string& bytes, bool micro, bool optimal) {
    pcd_options o;
    pcd_options_init(&o);
    o.micro = micro;
    o.optimal = optimal;
    pcd_result* r = pcd_encode(bytes.data(), bytes.size(), &o);
    const int n = r->status == PCD_OK ? r->symbols[0].data_codewords : -1;
    pcd_result_free(r);
    return n;
}

TEST(MicroCapi, FewestCodewordsStartInByteCompaction) {
    // Ties that PDF417 settles in text (its initial mode) cost MicroPDF417
    // the text latch: 5 digits are 902 and two codewords, not 900 and
    // three; a lone byte is 901 and the byte.
    EXPECT_EQ(DataCodewords("07418", true, true), 3);
    EXPECT_EQ(DataCodewords("\xE9", true, true), 2);
    EXPECT_EQ(DataCodewords("HELLO", true, true), 4);  // 900, then HE LL O+pad
    // Never more than the fixed rules, nor than PDF417's fewest (descriptor
    // left out) plus the latch.
    const std::string pieces[] = {"ab", "123456", "\x01\xFF", "X", " ", "99", "Zz", "\n"};
    unsigned seed = 2416;
    for (int round = 0; round < 300; ++round) {
        std::string input;
        const int parts = 1 + static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % 8;
        for (int i = 0; i < parts; ++i) input += pieces[((seed = seed * 1103515245u + 12345u) >> 16) % 8];
        const int fewest = DataCodewords(input, true, true);
        ASSERT_GT(fewest, 0);
        EXPECT_LE(fewest, DataCodewords(input, true, false)) << input;
        EXPECT_LE(fewest, DataCodewords(input, false, true) - 1 + 1) << input;
    }
}

}  // namespace

namespace {

TEST(MicroCapi, MacroSequenceOfMicroSymbols) {
    // 500 digits in symbols of at most 2 columns: each symbol MicroPDF417,
    // the pieces adjacent and covering the input.
    const std::string digits = std::string(250, '4') + std::string(250, '7');
    pcd_options o;
    pcd_options_init(&o);
    o.micro = 1;
    o.macro = 1;
    o.columns = 2;
    o.macro_id = "001002";
    Result res(digits, o);
    ASSERT_EQ(res.r->status, PCD_OK) << res.r->message;
    ASSERT_GT(res.r->symbol_count, 1u);
    std::size_t next = 0;
    for (std::size_t i = 0; i < res.r->symbol_count; ++i) {
        const pcd_symbol& s = res.r->symbols[i];
        EXPECT_TRUE(s.flags & PCD_SYMBOL_MICRO);
        EXPECT_EQ(s.columns, 2);
        EXPECT_EQ(s.input_offset, next);
        next += s.input_length;
        // The control block follows the data and pads: 928, the index.
        const int control = s.data_codewords + s.pad_codewords - 1;
        bool found = false;
        for (int k = 0; k <= control && !found; ++k) found = s.codewords[k] == 928;
        EXPECT_TRUE(found) << "symbol " << i;
    }
    EXPECT_EQ(next, digits.size());
}

}  // namespace
