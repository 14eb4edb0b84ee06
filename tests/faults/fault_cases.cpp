/*
 * Builds the list of encodings for the fault tests, each pairing a fault stage with a label, the
 * data and a function that adjusts the options, or null where none is adjusted. The four stages
 * from error correction to matrix layout share one set of inputs, since every symbol passes
 * through them. The three compaction stages get data picked to bring their own mode into use.
 */
#include "fault_cases.h"

namespace faults_test {

namespace {

using pcd::FaultStage;

void Compact(pcd_options* o) { o->compact = 1; }
void Inverted(pcd_options* o) { o->invert = 1; }
void Level0(pcd_options* o) { o->level = 0; }
void Level6Wide(pcd_options* o) {
    o->level = 6;
    o->columns = 9;
}
// macro_name points at a literal, so it stays valid as long as the options do.
void Macro(pcd_options* o) {
    o->macro = 1;
    o->columns = 2;
    o->macro_name = "seq";
}
void EciReaderInit(pcd_options* o) {
    o->eci = 3;
    o->reader_init = 1;
}

// No byte here is ASCII, so neither text nor numeric compaction can hold them. Being a global, it
// must be constructed before FaultCases runs.
const std::string kBinary("\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c", 13);

}  // namespace

std::vector<FaultCase> FaultCases() {
    std::vector<FaultCase> cases;
    // Every stage on plain symbols of each kind of data, compact, inverted,
    // at level 0 and 6, with ECI and 921, and in a Macro sequence.
    const FaultStage everyStage[] = {
        FaultStage::ReedSolomon, FaultStage::RowIndicators, FaultStage::PatternTable,
        FaultStage::MatrixLayout,
    };
    for (FaultStage stage : everyStage) {
        cases.push_back({stage, "text", "PDF417", nullptr});
        cases.push_back({stage, "digits", "12345678901234567890", nullptr});
        cases.push_back({stage, "bytes", kBinary, nullptr});
        cases.push_back({stage, "compact", "Compact text", Compact});
        cases.push_back({stage, "inverted", "Inverted", Inverted});
        cases.push_back({stage, "level 0", "Level zero", Level0});
        cases.push_back({stage, "level 6 wide", std::string(300, 'x'), Level6Wide});
        cases.push_back({stage, "eci and 921", "eci", EciReaderInit});
        cases.push_back({stage, "macro", std::string(400, 'M'), Macro});
    }
    const FaultStage text = FaultStage::TextCompaction;
    cases.push_back({text, "capitals", "PDF417", nullptr});
    cases.push_back({text, "lower and mixed", "Hello, World 42", Compact});
    cases.push_back({text, "punctuation", "a;b<c>d@e", Inverted});
    cases.push_back({text, "macro", std::string(300, 'T') + "ext", Macro});
    const FaultStage bytes = FaultStage::ByteCompaction;
    // Latch 924 is for byte counts divisible by six and 901 for the rest, such as 13 = 2 * 6 + 1.
    cases.push_back({bytes, "six bytes (924)", kBinary.substr(0, 6), nullptr});
    cases.push_back({bytes, "thirteen bytes (901)", kBinary, Compact});
    cases.push_back({bytes, "bytes after text", "Text then \xff\xfe\xfd\xfc\xfb\xfa\xf9", EciReaderInit});
    cases.push_back({bytes, "macro", std::string(500, '\xee'), Macro});
    const FaultStage numeric = FaultStage::NumericCompaction;
    cases.push_back({numeric, "20 digits", "12345678901234567890", nullptr});
    // Numeric compaction works in groups of up to 44 digits, so this is exactly one full group.
    cases.push_back({numeric, "44 digits", std::string(44, '7'), Compact});
    cases.push_back({numeric, "digits after text", "Invoice 000012345678901", Inverted});
    cases.push_back({numeric, "macro", std::string(1001, '3'), Macro});
    return cases;
}

}  // namespace faults_test
