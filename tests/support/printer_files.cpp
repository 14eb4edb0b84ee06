/*
 * Checks printer output by turning it back into greyscale images and page measures. ZPL and
 * ESC/POS data are parsed here, and their packed bits go through one shared unpacking step; PDF
 * and EPS pages are drawn by Ghostscript and read back from its PGM file. PDF page sizes come from
 * pdfinfo, and EPS boxes from the header text. The parsing and rendering functions return false
 * with a reason in the error string, and may by then have filled part of their output, which
 * counts only after a true return.
 */
#include "printer_files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace pellicorde_test {

namespace {

// The constant false lets a caller store the reason and return in one statement.
bool Fail(std::string* error, const std::string& why) {
    *error = why;
    return false;
}

// Lower-case digits give -1 like any other character, which holds the ZPL field to upper case.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Packed rows (1 = printed) to grey.
GreyImage Unpack(const std::string& bits, int rowBytes, int rows) {
    GreyImage image;
    // The width is a whole number of bytes, so padding bits at the end of a row become pixels too;
    // Crop can take them off.
    image.width = rowBytes * 8;
    image.height = rows;
    image.pixels.assign(static_cast<std::size_t>(image.width) * rows, 255);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < image.width; ++x)
            if ((static_cast<unsigned char>(bits[static_cast<std::size_t>(y) * rowBytes + x / 8]) >>
                 (7 - x % 8)) & 1)
                image.pixels[static_cast<std::size_t>(y) * image.width + x] = 0;
    return image;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Runs a shell command, its standard output into *out.
bool Run(const std::string& command, std::string* out) {
    // Only standard output comes through the pipe, so commands whose error messages are wanted add
    // 2>&1 themselves.
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out->append(buffer, got);
    // Closing waits for the command to end. A death by signal counts as failure, just as a
    // non-zero exit code does.
    const int status = pclose(pipe);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool ParseZpl(const std::string& text, ZplLabel* label, std::string* error) {
    int consumed = 0, dataBytes = 0;
    // The %n is not counted among the five conversions; consumed stays 0 unless the comma after
    // the fifth number was matched. White space in a scanf format matches any amount, even none,
    // so the compare pins down the exact line ends.
    if (std::sscanf(text.c_str(), "^XA\n^FO%d,%d^GFA,%d,%d,%d,%n", &label->originX,
                    &label->originY, &label->totalBytes, &dataBytes, &label->rowBytes,
                    &consumed) != 5 ||
        consumed == 0 || text.compare(0, 7, "^XA\n^FO") != 0)
        return Fail(error, "no ^XA ^FOx,y ^GFA,b,b,d, head: " + text.substr(0, 40));
    if (dataBytes != label->totalBytes) return Fail(error, "the two byte counts differ");
    // The test for less than 1 comes first and keeps the remainder from dividing by zero.
    if (label->rowBytes < 1 || label->totalBytes % label->rowBytes != 0)
        return Fail(error, "the total is no multiple of the bytes a row");
    // Each byte takes two hex digits. The compare runs to the end of the text, so anything after
    // the closing commands is an error as well.
    const std::size_t hexEnd = static_cast<std::size_t>(consumed) + 2 * label->totalBytes;
    if (text.size() < hexEnd || text.compare(hexEnd, std::string::npos, "^FS\n^XZ\n") != 0)
        return Fail(error, "the field does not end in ^FS ^XZ after " +
                               std::to_string(label->totalBytes) + " bytes of hex");
    std::string bits(static_cast<std::size_t>(label->totalBytes), '\0');
    for (int i = 0; i < label->totalBytes; ++i) {
        const int high = HexDigit(text[consumed + 2 * i]), low = HexDigit(text[consumed + 2 * i + 1]);
        if (high < 0 || low < 0) return Fail(error, "not upper-case hex at byte " + std::to_string(i));
        // The digits A5 give 10 * 16 + 5 = 165.
        bits[static_cast<std::size_t>(i)] = static_cast<char>(high * 16 + low);
    }
    label->image = Unpack(bits, label->rowBytes, label->totalBytes / label->rowBytes);
    return true;
}

// Reads one raster command after another and stacks their rows into one image. The band count and
// tallest height build on what the caller passes in, so both must start at zero.
bool ParseEscPos(const std::string& bytes, EscPosImage* parsed, std::string* error) {
    std::string bits;
    std::size_t at = 0;
    int rows = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 8 || bytes.compare(at, 3, "\x1D\x76\x30") != 0)
            return Fail(error, "no GS v 0 at byte " + std::to_string(at));
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
        if (byte(3) != 0) return Fail(error, "m is not 0");
        // Both sizes are stored low byte first: 0x2C 0x01 is 44 + 256 = 300. x counts bytes in a
        // row, y counts rows.
        const int x = byte(4) | byte(5) << 8, y = byte(6) | byte(7) << 8;
        // The first band sets the width; rows of another width could not be unpacked with a single
        // row size.
        if (parsed->bands > 0 && x != parsed->rowBytes) return Fail(error, "bands of other widths");
        const std::size_t data = static_cast<std::size_t>(x) * y;
        // The subtraction cannot wrap, because at least 8 bytes were found to remain at the top of
        // the loop.
        if (x < 1 || y < 1 || bytes.size() - at - 8 < data) return Fail(error, "a short band");
        bits.append(bytes, at + 8, data);
        parsed->rowBytes = x;
        parsed->bands += 1;
        if (y > parsed->tallest) parsed->tallest = y;
        rows += y;
        // Steps over header and data to where the next command must begin.
        at += 8 + data;
    }
    if (parsed->bands == 0) return Fail(error, "no image");
    parsed->image = Unpack(bits, parsed->rowBytes, rows);
    return true;
}

// Keeps the leftmost pixels of each row; width must not exceed the width of the image.
GreyImage Crop(const GreyImage& image, int width) {
    GreyImage out;
    out.width = width;
    out.height = image.height;
    for (int y = 0; y < image.height; ++y)
        out.pixels.insert(out.pixels.end(), image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width,
                          image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width + width);
    return out;
}

bool HaveGhostscript() { return std::system("gs --version >/dev/null 2>&1") == 0; }

bool RenderWithGhostscript(const std::string& path, bool eps, double xDpi, double yDpi,
                           int width, int height, GreyImage* image, std::string* error) {
    // Ghostscript writes next to the input file, and the result is deleted once it has been read
    // into memory.
    const std::string out = path + ".pgm";
    char size[96];
    std::snprintf(size, sizeof size, " -r%gx%g -g%dx%d", xDpi, yDpi, width, height);
    // PostScript's fill adjustment paints every pixel a shape touches; a
    // PDF is filled by pixel centres, and so must the EPS be to compare.
    const std::string command = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pgmraw"
                                " -dGraphicsAlphaBits=1 -dTextAlphaBits=1" +
                                std::string(size) + " -sOutputFile='" + out + "' " +
                                (eps ? "-c '0 0 .setfilladjust2' -f " : "") + "'" + path +
                                "' 2>&1";
    std::string said;
    if (!Run(command, &said)) return Fail(error, command + ": " + said);
    const std::string pgm = Slurp(out);
    std::remove(out.c_str());
    // P5, comments, width height, 255, the pixels.
    std::istringstream in(pgm);
    std::string magic, token;
    in >> magic;
    std::vector<int> numbers;
    // Gathers width, height and maximum value. A token that starts with # makes the rest of its
    // line a comment, which is skipped.
    while (numbers.size() < 3 && in >> token) {
        if (token[0] == '#') {
            std::getline(in, token);
            continue;
        }
        numbers.push_back(std::atoi(token.c_str()));
    }
    // Exactly one white space byte separates the maximum value from the pixels. Skipping more
    // could swallow pixels whose values happen to look like white space.
    in.get();
    if (magic != "P5" || numbers.size() != 3 || numbers[2] != 255)
        return Fail(error, "gs wrote no 8-bit PGM");
    image->width = numbers[0];
    image->height = numbers[1];
    const std::size_t offset = static_cast<std::size_t>(in.tellg());
    image->pixels.assign(pgm.begin() + static_cast<std::ptrdiff_t>(offset), pgm.end());
    // Fails for too many bytes as well as too few, so later indexing by width and height stays
    // within the buffer.
    if (image->pixels.size() != static_cast<std::size_t>(image->width) * image->height)
        return Fail(error, "gs's PGM is short");
    return true;
}

bool PdfPageSize(const std::string& path, double* width, double* height, std::string* error) {
    std::string said;
    if (!Run("pdfinfo '" + path + "' 2>&1", &said)) return Fail(error, "pdfinfo: " + said);
    // The size is searched for because pdfinfo prints other properties in the same output; the
    // numbers are in points.
    const std::size_t at = said.find("Page size:");
    if (at == std::string::npos ||
        std::sscanf(said.c_str() + at, "Page size: %lf x %lf pts", width, height) != 2)
        return Fail(error, "pdfinfo gave no page size: " + said);
    return true;
}

bool EpsBoxes(const std::string& text, int* boxWidth, int* boxHeight, double* hiResWidth,
              double* hiResHeight, std::string* error) {
    // The leading line end ties each match to the start of a line. In the scanf formats below,
    // four percent signs stand for the two in the text.
    const std::size_t box = text.find("\n%%BoundingBox: 0 0 ");
    const std::size_t hiRes = text.find("\n%%HiResBoundingBox: 0 0 ");
    if (text.compare(0, 23, "%!PS-Adobe-3.0 EPSF-3.0") != 0 || box == std::string::npos ||
        hiRes == std::string::npos ||
        std::sscanf(text.c_str() + box, "\n%%%%BoundingBox: 0 0 %d %d", boxWidth, boxHeight) != 2 ||
        std::sscanf(text.c_str() + hiRes, "\n%%%%HiResBoundingBox: 0 0 %lf %lf", hiResWidth,
                    hiResHeight) != 2)
        return Fail(error, "no EPSF-3.0 header with both bounding boxes at 0 0");
    return true;
}

}  // namespace pellicorde_test
