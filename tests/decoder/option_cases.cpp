/*
 * Builds the named option sets that the round trips encode and decode with. Each set starts from
 * the library's defaults, and a small function then changes only the fields under test. The list
 * is rebuilt in the same order at every call. Its first entry must stay the unchanged defaults,
 * because the capacity test picks it by index.
 */
#include "option_cases.h"

namespace decoder_test {

namespace {

// The setter is a plain function pointer, so the lambdas passed in cannot capture anything.
OptionCase Case(const char* name, void (*set)(pcd_options*)) {
    OptionCase c{name, {}};
    // Defaults go in first; run after the setter, this call would overwrite its changes.
    pcd_options_init(&c.options);
    set(&c.options);
    return c;
}

}  // namespace

std::vector<OptionCase> OptionCases() {
    return {
        Case("defaults", [](pcd_options*) {}),
        Case("level0", [](pcd_options* o) { o->level = 0; }),
        Case("level8", [](pcd_options* o) { o->level = 8; }),
        Case("columns1", [](pcd_options* o) { o->columns = 1; }),
        Case("columns30", [](pcd_options* o) { o->columns = 30; }),
        Case("rows3", [](pcd_options* o) { o->rows = 3; }),
        Case("exact", [](pcd_options* o) { o->rows = 40; o->columns = 7; o->exact_shape = 1; }),
        Case("compact", [](pcd_options* o) { o->compact = 1; }),
        Case("invert", [](pcd_options* o) { o->invert = 1; }),
        Case("compact_invert", [](pcd_options* o) { o->compact = 1; o->invert = 1; }),
        Case("reader_init", [](pcd_options* o) { o->reader_init = 1; }),
        Case("eci3", [](pcd_options* o) { o->eci = 3; }),
        Case("eci900", [](pcd_options* o) { o->eci = 900; }),
        Case("eci811799", [](pcd_options* o) { o->eci = 811799; o->reader_init = 1; }),
        Case("utf8", [](pcd_options* o) { o->utf8 = 1; }),
        Case("optimal", [](pcd_options* o) { o->optimal = 1; }),
        Case("optimal_compact", [](pcd_options* o) { o->optimal = 1; o->compact = 1; o->level = 5; }),
        Case("macro", [](pcd_options* o) { o->macro = 1; o->columns = 2; o->level = 1; }),
        Case("macro_id_name", [](pcd_options* o) {
            o->macro = 1;
            o->rows = 8;
            // String literals live as long as the program, so the pointers stay valid when the
            // options are copied into the vector.
            o->macro_id = "004711899";
            o->macro_name = "label.txt";
        }),
        Case("macro_everything", [](pcd_options* o) {
            o->macro = 1;
            o->columns = 3;
            o->compact = 1;
            o->invert = 1;
            o->reader_init = 1;
            // 26 is also what the round trip expects for UTF-8 input with high bytes, so eci and
            // utf8 agree here.
            o->eci = 26;
            o->utf8 = 1;
            o->optimal = 1;
        }),
    };
}

}  // namespace decoder_test
