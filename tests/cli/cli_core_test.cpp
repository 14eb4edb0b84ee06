// The tool's plain functions: option parsing, escapes, batch names and lines.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "escapes.h"
#include "input.h"
#include "jobs.h"
#include "options.h"
#include "run.h"

namespace {

// Calls the tool's functions directly, without starting the tool, mostly from tables of inputs and
// expected results. Parse adds the program name that ParseOptions expects first and passes
// pointers into its own copy of the arguments, which lives until it returns. SplitLines drives a
// LineReader through a real pipe fed by a child process, and CgroupTree builds a throwaway
// directory for CgroupCpuLimit to read in place of the system's.
ParseResult Parse(std::vector<std::string> args, Options* options, std::string* error) {
    args.insert(args.begin(), "pellicorde");
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(ParseOptions, SettlesEveryValue) {
    Options o;
    std::string error;
    // The arguments mix the accepted spellings: a value attached (-j3), after '=' (--rotate=270)
    // or as the next argument, colours with and without '#' and in either case, and 3X9 with a
    // capital X. No -f is given, so Png has to come from the ending .PNG, whatever its case.
    ASSERT_EQ(Parse({"--batch", "-j3", "--esc", "--trace", "-o", "l-~~.PNG", "-c", "4", "-l", "5",
                     "--fg", "#A0b1C2", "--bg", "fFfFfF", "--rotate=270", "-m", "3X9", "-q", "0",
                     "--invert"},
                    &o, &error),
              ParseResult::Run)
        << error;
    EXPECT_TRUE(o.batch);
    EXPECT_EQ(o.jobs, 3);
    EXPECT_TRUE(o.escapes);
    EXPECT_TRUE(o.trace);
    EXPECT_EQ(o.inputPath, "-");  // --batch reads standard input by default
    EXPECT_EQ(o.format, OutputFormat::Png);
    EXPECT_EQ(o.columns, 4);
    EXPECT_EQ(o.level, 5);
    // The extra parentheses keep the macro from taking the commas inside the braces as separators
    // of its arguments.
    EXPECT_TRUE((o.foreground == Colour{0xA0, 0xB1, 0xC2}));
    EXPECT_TRUE((o.background == Colour{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(o.rotate, 270);
    EXPECT_EQ(o.moduleWidth, 3);
    EXPECT_EQ(o.moduleHeight, 9);
    EXPECT_EQ(o.quiet, 0);
    EXPECT_TRUE(o.invert);
}

TEST(ParseOptions, HelpAndVersionWinOverBadCombinations) {
    Options a, b, c;
    std::string error;
    EXPECT_EQ(Parse({"--version"}, &a, &error), ParseResult::Version);
    EXPECT_EQ(Parse({"-f", "bmp", "--invert", "--help"}, &b, &error), ParseResult::Help);
    // An unknown option still fails after --version, whereas the bad pairing of bmp with --invert
    // above gives way to --help.
    EXPECT_EQ(Parse({"--version", "--no-such"}, &c, &error), ParseResult::UsageError);
    EXPECT_EQ(error, "unknown option '--no-such'");
    EXPECT_STREQ(VersionText(), "pellicorde " PELLICORDE_VERSION_FOR_TESTS "\n");
}

TEST(ParseOptions, NoArgumentsAtAllIsAUsageError) {
    Options o;
    std::string error;
    // With a count of 0 and a null argv, not even the program name may be read.
    EXPECT_EQ(ParseOptions(0, nullptr, &o, &error), ParseResult::UsageError);
    EXPECT_NE(error.find("no input"), std::string::npos) << error;
}

// bytes is a std::string because some results contain zero bytes, where a C string would end.
struct EscapeCase {
    const char* text;
    std::string bytes;
};

TEST(DecodeEscapes, EverySequence) {
    // \x takes two hex digits, \d three decimal and \o three octal ones, so \x41, \d065 and \o101
    // are all 'A'. Results with zero bytes are built with an explicit length, and "@\x1e" is split
    // from "DL" because the compiler would read the D as a further hex digit.
    const EscapeCase cases[] = {
        {"\\\\", "\\"},          {"\\0", std::string(1, '\0')},
        {"\\a", "\a"},           {"\\b", "\b"},
        {"\\t", "\t"},           {"\\n", "\n"},
        {"\\v", "\v"},           {"\\f", "\f"},
        {"\\r", "\r"},           {"\\e", "\x1b"},
        {"\\G", "\x1d"},         {"\\R", "\x1e"},
        {"\\x41\\xfF\\x00", std::string("A\xff\0", 3)},
        {"\\d000\\d065\\d255", std::string("\0A\xff", 3)},
        {"\\o000\\o101\\o377", std::string("\0A\xff", 3)},
        {"a\\\\x41", "a\\x41"},  // an escaped backslash is not the start of another
        {"@\\RDL\\n\\R\\rANSI ", "@\x1e" "DL\n\x1e\rANSI "},
        {"", ""},
    };
    for (const EscapeCase& c : cases) {
        std::string bytes, error;
        ASSERT_TRUE(DecodeEscapes(c.text, &bytes, &error)) << c.text << ": " << error;
        EXPECT_EQ(bytes, c.bytes) << c.text;
    }
}

struct BadEscape {
    const char* text;
    const char* shown;   // the sequence as the message shows it
    int position;        // 1-based
};

TEST(DecodeEscapes, BadSequencesNameTheirPosition) {
    // Positions point at the backslash in the undecoded text. In ok\\\N bytes 3 and 4 form a whole
    // escape, so the bad one starts at 5. \d256 and \o400 both mean 256, one more than a byte
    // holds, and \E fails although \e is known.
    const BadEscape cases[] = {
        {"ab\\q", "\\q", 3},     {"\\", "\\", 1},         {"x\\x4", "\\x4", 2},
        {"\\xZZ", "\\xZZ", 1},   {"\\x4g", "\\x4g", 1},   {"\\d256", "\\d256", 1},
        {"\\d25", "\\d25", 1},   {"\\d2a5", "\\d2a5", 1}, {"\\o400", "\\o400", 1},
        {"\\o78", "\\o78", 1},   {"ok\\\\\\N", "\\N", 5}, {"\\E", "\\E", 1},
    };
    for (const BadEscape& c : cases) {
        std::string bytes, error;
        EXPECT_FALSE(DecodeEscapes(c.text, &bytes, &error)) << c.text;
        EXPECT_NE(error.find(std::string("'") + c.shown + "'"), std::string::npos)
            << c.text << ": " << error;
        EXPECT_NE(error.find("position " + std::to_string(c.position)), std::string::npos)
            << c.text << ": " << error;
    }
}

// Arguments cannot hold a zero byte, but paths and lines quoted by the run
// can come from elsewhere.
TEST(ShowControlBytes, EveryControlByteAndOnlyThoseBecomeHex) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x1b[31mred\r\n", "\\x1b[31mred\\x0d\\x0a"},
        {"\x1f\x7f", "\\x1f\\x7f"},
        {"tab\there", "tab\\x09here"},
        {" ~\\x41 \xc3\xa9", " ~\\x41 \xc3\xa9"},  // as it is
        // Bytes above 0x7F that are no part of valid UTF-8.
        {"\x80\xff\x9b[2J", "\\x80\\xff\\x9b[2J"},
        {"\xc3(", "\\xc3("},                  // a lead byte without its continuation
        {"\xe0\x80\x80", "\\xe0\\x80\\x80"},  // overlong
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // above U+10FFFF
        // U+0080..U+009F, the C1 controls, escaped whole; U+00A0 on stays.
        {"\xc2\x9b" "31m \xc2\x80\xc2\x9f", "\\xc2\\x9b" "31m \\xc2\\x80\\xc2\\x9f"},
        {"\xc2\xa0 Cr\xc3\xa8me \xe2\x82\xac \xf0\x9f\x98\x80", "\xc2\xa0 Cr\xc3\xa8me \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShowControlBytes(c.text), c.shown) << c.shown;
        // Backslashes are left as they are, which is why a second pass changes nothing; it also
        // means that a typed \x00 and an escaped zero byte look the same.
        EXPECT_EQ(ShowControlBytes(c.shown), c.shown) << c.shown;  // nothing more the second time
    }
}

// The length of a run is a least width, not a limit: 7 in four tildes is 0007, but 123456 in two
// is written in full. Runs in the directory part are replaced as well.
TEST(BatchOutputName, RunsOfTildesBecomeThePaddedLineNumber) {
    struct Case {
        const char* pattern;
        unsigned long long number;
        const char* name;
    } cases[] = {
        {"label-~~~~.png", 7, "label-0007.png"}, {"l-~.png", 1, "l-1.png"},
        {"l-~.png", 12, "l-12.png"},             {"~~/x-~.svg", 3, "03/x-3.svg"},
        {"a~~b~~~", 45, "a45b045"},              {"~~", 123456, "123456"},
    };
    for (const Case& c : cases) EXPECT_EQ(BatchOutputName(c.pattern, c.number), c.name) << c.pattern;
}

// Feeds bytes through a pipe to a LineReader and collects what it finds.
std::vector<BatchLine> SplitLines(const std::string& bytes, std::size_t hold) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    std::vector<BatchLine> lines;
    // Writes in small pieces so that lines and CRLF pairs straddle reads.
    pid_t writer = fork();
    if (writer == 0) {
        close(ends[0]);
        for (std::size_t at = 0; at < bytes.size(); at += 7) {
            std::size_t n = std::min<std::size_t>(7, bytes.size() - at);
            // _exit skips the exit handlers and the flushing of buffers that the child copied from
            // the test process, which would otherwise print its pending output twice.
            if (write(ends[1], bytes.data() + at, n) != static_cast<ssize_t>(n)) _exit(1);
            usleep(50);
        }
        _exit(0);
    }
    // The parent's copy of the write end has to go, or the reader would never see the end of the
    // pipe.
    close(ends[1]);
    LineReader reader(ends[0], hold);
    BatchLine line;
    std::string error;
    while (reader.Next(&line, &error)) lines.push_back(line);
    // Next returns false at the end and on an error alike; failed() tells the two apart.
    EXPECT_FALSE(reader.failed()) << error;
    // Closing comes before waiting: if the reader stopped early, a writer blocked on a full pipe
    // is ended by SIGPIPE instead of being waited for without end.
    close(ends[0]);
    waitpid(writer, nullptr, 0);
    return lines;
}

TEST(LineReader, StripsLfAndCrlfAndKeepsEmptyLines) {
    std::vector<BatchLine> lines =
        SplitLines("one\r\ntwo\n\n\r\nlonger line with a\rcarriage return\r\nlast", 100);
    std::vector<std::string> texts;
    for (const BatchLine& line : lines) {
        texts.push_back(line.bytes);
        EXPECT_EQ(line.number, texts.size());
        EXPECT_FALSE(line.overLimit);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"one", "two", "", "",
                                               "longer line with a\rcarriage return", "last"}));
    // An LF ends a line and does not start one: "a\nb\n" is two lines, a lone "\n" is one empty
    // line, and no bytes are no lines.
    EXPECT_EQ(SplitLines("a\nb\n", 100).size(), 2u);  // nothing after the last LF
    EXPECT_EQ(SplitLines("", 100).size(), 0u);
    EXPECT_EQ(SplitLines("\n", 100).size(), 1u);
}

TEST(LineReader, LongLinesAreMarkedAndNotHeldWhole) {
    std::string exact(20, 'e'), over(21, 'o');
    std::vector<BatchLine> lines =
        SplitLines(exact + "\n" + over + "\n" + std::string(5000, 'x') + "\r\nafter\n" + exact + "\r\n", 20);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_FALSE(lines[0].overLimit);
    EXPECT_EQ(lines[0].bytes, exact);
    EXPECT_TRUE(lines[1].overLimit);
    EXPECT_TRUE(lines[2].overLimit);
    // Of the 5000 bytes no more than the 20 allowed may be kept, yet the rest must be read past,
    // so that the next line is "after" and not the tail of this one.
    EXPECT_LE(lines[2].bytes.size(), 20u);
    EXPECT_EQ(lines[3].bytes, "after");
    EXPECT_FALSE(lines[4].overLimit);  // the CR of CRLF does not count
    EXPECT_EQ(lines[4].bytes, exact);
}

}  // namespace

// --- Default jobs: affinity and cgroup quotas ------------------------------

namespace {

// A temporary directory that stands in for the cgroup mount and is deleted with the object. Put
// creates the missing parents of a file. root() is empty if the directory could not be made, and
// must be checked before Put, whose paths would then start at the real root.
class CgroupTree {
public:
    CgroupTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pcd-cgroup-XXXXXX").string();
        // mkdtemp fills in the X's in place, so pattern holds the final name once it succeeds.
        root_ = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~CgroupTree() {
        std::error_code ignored;
        // The overload with an error code does not throw, as a destructor must not.
        std::filesystem::remove_all(root_, ignored);
    }
    void Put(const std::string& file, const std::string& text) {
        const std::filesystem::path path = root_ + "/" + file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

}  // namespace

TEST(DefaultJobs, CgroupQuotasOnTheWayUpLimitTheCpus) {
    CgroupTree tree;
    ASSERT_FALSE(tree.root().empty());
    tree.Put("kubepods/pod/cpu.max", "max 100000\n");
    tree.Put("kubepods/cpu.max", "250000 100000\n");  // 2.5 CPUs: 3 threads
    tree.Put("free/cpu.max", "max 100000\n");
    tree.Put("cpu,cpuacct/docker/abc/cpu.cfs_quota_us", "150000\n");
    tree.Put("cpu,cpuacct/docker/abc/cpu.cfs_period_us", "100000\n");
    tree.Put("cpu,cpuacct/docker/cpu.cfs_quota_us", "-1\n");
    tree.Put("cpu,cpuacct/docker/cpu.cfs_period_us", "100000\n");
    // A quota counts as CPUs rounded up, and the smallest on the way to the root wins: pod has
    // none of its own but inherits 2.5, hence 3; abc has 150000 / 100000 = 1.5, hence 2; with both
    // memberships 2 beats 3. A limit of "max" or -1, or a group without files, gives 0.
    const struct {
        const char* membership;  // /proc/self/cgroup
        unsigned cpus;           // 0 = no quota
    } cases[] = {
        {"0::/kubepods/pod\n", 3},
        {"0::/free\n", 0},
        {"0::/\n", 0},
        {"0::/missing/child\n", 0},
        {"12:memory:/docker/abc\n4:cpu,cpuacct:/docker/abc\n", 2},
        {"4:cpu,cpuacct:/docker\n", 0},
        {"4:cpu,cpuacct:/docker/abc\n0::/kubepods/pod\n", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CgroupCpuLimit(tree.root(), c.membership), c.cpus) << c.membership;
}

TEST(DefaultJobs, TheCpusThisProcessMayRunOn) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    // The first two allowed CPUs are looked up, since their numbers need not be 0 and 1.
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE && cpus.size() < 2; ++cpu)
        if (CPU_ISSET(cpu, &all)) cpus.push_back(cpu);
    if (cpus.size() < 2) GTEST_SKIP() << "needs two CPUs";
    unsigned jobs = 0, before = DefaultJobs();
    // Affinity is per thread: a thread of its own, as taskset -c 0,1 would.
    std::thread([&] {
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int cpu : cpus) CPU_SET(cpu, &two);
        if (sched_setaffinity(0, sizeof two, &two) == 0) jobs = DefaultJobs();
    }).join();
    // jobs stays 0 if the affinity could not be set, which fails here. The upper bound is not an
    // equality because a cgroup quota may bring the count down to 1.
    EXPECT_GE(jobs, 1u);
    EXPECT_LE(jobs, 2u);
    EXPECT_LE(jobs, before);
    EXPECT_LE(before, static_cast<unsigned>(CPU_COUNT(&all)));
}
