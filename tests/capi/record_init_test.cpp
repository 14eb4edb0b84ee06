// pcd_*_options_init_sized writes no byte past the size it is given, and
// only records of a size the library takes.
#include <gtest/gtest.h>

#include <pellicorde/pcd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Not zero, so that a field set to 0 still shows as a change. A written byte that happens to equal
// the guard can't be told from an untouched one.
constexpr unsigned char kGuard = 0xA5;

// The bytes of a record of Record's size and 64 more, filled with kGuard,
// after init(record, size).
template <typename Record, typename Init>
std::vector<unsigned char> AfterInit(Init init, std::size_t size) {
    // The 64 spare bytes keep a write past the record inside the vector, where it can be seen.
    // They also cover the sizes of 8 above the full record that the tests pass.
    std::vector<unsigned char> bytes(sizeof(Record) + 64, kGuard);
    init(reinterpret_cast<Record*>(bytes.data()), size);
    return bytes;
}

std::size_t FirstChangedFromEnd(const std::vector<unsigned char>& bytes) {
    // Scans back over guard bytes, so the result is an upper bound: 0 if nothing changed, 8 if
    // only an 8-byte size field was written. Untouched gaps before the last changed byte don't
    // show.
    std::size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] == kGuard) --end;
    return end;  // bytes past this one are untouched
}

// The size is the first member of the record; memcpy reads it without treating the byte buffer as
// a record.
std::size_t SizeField(const std::vector<unsigned char>& bytes) {
    std::size_t size;
    std::memcpy(&size, bytes.data(), sizeof size);
    return size;
}

TEST(RecordInit, OptionsAreWrittenOnlyAsFarAsTheGivenSize) {
    const std::size_t full = sizeof(pcd_options), old = PCD_OPTIONS_SIZE_0_1_0;
    // known marks the two sizes the library takes. The others are zero, one byte too few for the
    // size field itself, a size between the two, and one above the full record.
    struct Case {
        std::size_t size;
        bool known;
    } cases[] = {{old, true}, {full, true}, {0, false}, {sizeof(std::size_t) - 1, false},
                 {old + sizeof(int), false}, {full + 8, false}};
    pcd_result* defaults = pcd_encode("PDF417", 6, nullptr);
    ASSERT_EQ(defaults->status, PCD_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<unsigned char> bytes = AfterInit<pcd_options>(pcd_options_init_sized, c.size);
        if (c.size < sizeof(std::size_t)) {
            EXPECT_EQ(FirstChangedFromEnd(bytes), 0u);  // not even the size field
            // There is no size field to read here; pcd_encode would take guard bytes for the size.
            continue;
        }
        EXPECT_EQ(SizeField(bytes), c.size);
        // An unknown size is still stored, and nothing else is, so that pcd_encode can refuse the
        // record and name the size.
        const std::size_t written = c.known ? c.size : sizeof(std::size_t);
        EXPECT_LE(FirstChangedFromEnd(bytes), written);
        // With the old size the bytes beyond it still hold the guard. Getting the default matrix
        // all the same shows that pcd_encode takes no setting from them.
        pcd_result* result = pcd_encode("PDF417", 6, reinterpret_cast<pcd_options*>(bytes.data()));
        if (c.known) {
            ASSERT_EQ(result->status, PCD_OK) << result->message;
            const pcd_symbol& a = result->symbols[0];
            const pcd_symbol& b = defaults->symbols[0];
            ASSERT_EQ(a.matrix_bytes, b.matrix_bytes);
            EXPECT_EQ(std::memcmp(a.matrix, b.matrix, a.matrix_bytes), 0);
        } else {
            EXPECT_EQ(result->status, PCD_ERR_ARGUMENT);
            EXPECT_EQ(std::string(result->message).rfind("options.size is " + std::to_string(c.size), 0), 0u)
                << result->message;
        }
        pcd_result_free(result);
    }
    pcd_result_free(defaults);
    // The plain export is what 0.1.0 programs call: exactly that record.
    std::vector<unsigned char> plain(sizeof(pcd_options) + 64, kGuard);
    (pcd_options_init)(reinterpret_cast<pcd_options*>(plain.data()));
    // The parentheses round the name in the call above keep a function-like macro of that name
    // from expanding, so the function itself runs.
    EXPECT_LE(FirstChangedFromEnd(plain), old);
    EXPECT_EQ(SizeField(plain), old);
    pcd_options_init_sized(nullptr, sizeof(pcd_options));  // ignored
}

// Each picture record: its own size as the plain export writes it, another
// size only the size field.
template <typename Record>
void CheckPictureRecord(void (*sized)(Record*, size_t), void (*plain)(Record*), const char* name) {
    SCOPED_TRACE(name);
    std::vector<unsigned char> whole = AfterInit<Record>(sized, sizeof(Record));
    std::vector<unsigned char> first(sizeof(Record) + 64, kGuard);
    plain(reinterpret_cast<Record*>(first.data()));
    // Compares the guard bytes as well, so both calls must also have left the same bytes alone.
    EXPECT_EQ(whole, first);
    EXPECT_EQ(SizeField(whole), sizeof(Record));
    EXPECT_LE(FirstChangedFromEnd(whole), sizeof(Record));
    // Both sizes leave room for the size field, so it is written even though the record is not
    // filled in.
    for (std::size_t size : {sizeof(Record) - 4, sizeof(Record) + 8}) {
        std::vector<unsigned char> other = AfterInit<Record>(sized, size);
        EXPECT_EQ(SizeField(other), size);
        EXPECT_LE(FirstChangedFromEnd(other), sizeof(std::size_t));
    }
    sized(nullptr, sizeof(Record));
}

TEST(RecordInit, PictureRecordsAreWrittenOnlyAtTheirSize) {
    CheckPictureRecord<pcd_raster_options>(pcd_raster_options_init_sized, (pcd_raster_options_init), "raster");
    CheckPictureRecord<pcd_svg_options>(pcd_svg_options_init_sized, (pcd_svg_options_init), "svg");
    CheckPictureRecord<pcd_png_options>(pcd_png_options_init_sized, (pcd_png_options_init), "png");
    CheckPictureRecord<pcd_vector_options>(pcd_vector_options_init_sized, (pcd_vector_options_init), "vector");
    CheckPictureRecord<pcd_label_options>(pcd_label_options_init_sized, (pcd_label_options_init), "label");
}

}  // namespace
