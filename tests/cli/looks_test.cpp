// Colours, rotation and the SVG's printed size.
#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "image_files.h"

namespace clitest {
namespace {

// Runs the tool with colour, rotation, resolution and format options and checks the pictures it
// writes. Files land in the fixture's directory through Path and are read back with ReadPng,
// ReadSvg or plain ReadFile. For colours and rotation the pixels are compared with a run that
// lacks the option, so a change in placement shows even where the symbol would still decode.
// Turned works out which upright pixel belongs at each place of a rotated picture.
class Looks : public CliTest {};

TEST_F(Looks, ColoursPaintBarsAndSpacesInPngAndSvg) {
    // One colour comes without '#' and the other with it, both with letters, so either spelling
    // has to be accepted.
    ToolResult result = RunTool({"--fg", "1a2B3c", "--bg", "#F0E0D0", "-o", Path("c.png"), "Colours"});
    ASSERT_EQ(result.status, 0) << result.err;
    ToolResult plain = RunTool({"-o", Path("p.png"), "Colours"});
    ASSERT_EQ(plain.status, 0);
    PngFile coloured, blackWhite;
    std::string error;
    ASSERT_TRUE(ReadPng(Path("c.png"), &coloured, &error)) << error;
    ASSERT_TRUE(ReadPng(Path("p.png"), &blackWhite, &error)) << error;
    EXPECT_EQ(coloured.colorType, 2);  // RGB
    EXPECT_EQ(coloured.bitDepth, 8);
    // Three bytes per pixel here against one in the plain picture; matching sizes keep the index 3
    // * i below inside the buffer.
    ASSERT_EQ(coloured.rgb.size(), blackWhite.image.pixels.size() * 3);
    // Every dark pixel of the plain picture is the bar colour, every light one the space colour.
    for (std::size_t i = 0; i < blackWhite.image.pixels.size(); ++i) {
        bool dark = blackWhite.image.pixels[i] == 0;
        const std::uint8_t* rgb = &coloured.rgb[3 * i];
        ASSERT_EQ(rgb[0], dark ? 0x1a : 0xf0) << "pixel " << i;
        ASSERT_EQ(rgb[1], dark ? 0x2b : 0xe0) << "pixel " << i;
        ASSERT_EQ(rgb[2], dark ? 0x3c : 0xd0) << "pixel " << i;
    }
    pellicorde_test::Decoded decoded = pellicorde_test::DecodeGrey(coloured.image);
    ASSERT_TRUE(decoded.found) << decoded.error;
    EXPECT_EQ(decoded.bytes, "Colours");

    ASSERT_EQ(RunTool({"--fg", "1a2B3c", "--bg", "#F0E0D0", "-o", Path("c.svg"), "Colours"}).status, 0);
    std::string svg = ReadFile(Path("c.svg"));
    // The option was typed 1a2B3c, so this search passes only if the SVG carries the colour in
    // lower case.
    EXPECT_NE(svg.find("1a2b3c"), std::string::npos) << svg.substr(0, 400);
    EXPECT_NE(svg.find("f0e0d0"), std::string::npos) << svg.substr(0, 400);
}

// Grey pixel (x, y) of an image turned clockwise by `degrees` from `upright`.
std::uint8_t Turned(const pellicorde_test::GreyImage& upright, int degrees, int x, int y) {
    int w = upright.width, h = upright.height, sx = x, sy = y;
    // A quarter turn gives a picture h wide and w high, and (x, y) must lie inside that one. With
    // an upright picture 4 wide and 2 high, turned pixel (0, 0) comes from (0, 1), the lower left
    // corner, and (1, 0) from (0, 0), the upper left.
    if (degrees == 90) sx = y, sy = h - 1 - x;
    if (degrees == 180) sx = w - 1 - x, sy = h - 1 - y;
    if (degrees == 270) sx = w - 1 - y, sy = x;
    return upright.pixels[static_cast<std::size_t>(sy) * w + sx];
}

TEST_F(Looks, RotationTurnsClockwiseAndStillDecodes) {
    const std::string text = "Turned 90 180 270";
    ASSERT_EQ(RunTool({"-q", "3", "-o", Path("r0.png"), text}).status, 0);
    PngFile upright;
    std::string error;
    ASSERT_TRUE(ReadPng(Path("r0.png"), &upright, &error)) << error;
    for (int degrees : {90, 180, 270}) {
        std::string name = "r" + std::to_string(degrees) + ".png";
        ToolResult result = RunTool({"--rotate", std::to_string(degrees), "-q", "3", "-o", Path(name), text});
        ASSERT_EQ(result.status, 0) << result.err;
        PngFile turned;
        ASSERT_TRUE(ReadPng(Path(name), &turned, &error)) << error;
        // Quarter turns swap width and height; the half turn keeps them.
        bool across = degrees != 180;
        EXPECT_EQ(turned.width, across ? upright.height : upright.width) << degrees;
        EXPECT_EQ(turned.height, across ? upright.width : upright.height) << degrees;
        for (int y = 0; y < turned.height; ++y)
            for (int x = 0; x < turned.width; ++x)
                ASSERT_EQ(turned.image.pixels[static_cast<std::size_t>(y) * turned.width + x],
                          Turned(upright.image, degrees, x, y))
                    << degrees << " degrees, pixel " << x << "," << y;
        pellicorde_test::Decoded decoded = DecodeAnyTurn(turned.image);
        ASSERT_TRUE(decoded.found) << degrees << ": " << decoded.error;
        EXPECT_EQ(decoded.bytes, text) << degrees;

        ASSERT_EQ(RunTool({"--rotate", std::to_string(degrees), "-q", "3", "-o", Path("t.svg"), text}).status, 0);
        SvgFile svg;
        ASSERT_TRUE(ReadSvg(Path("t.svg"), &svg, &error)) << error;
        // The loop above has tied the PNG to the upright picture, so equal pixels prove the SVG's
        // rotation as well.
        EXPECT_TRUE(svg.image.pixels == turned.image.pixels) << degrees << " degrees: svg and png differ";
    }
}

// At a calibrated resolution the SVG states its size in millimetres, so that
// it prints at that size; a PNG's pHYs follows a quarter turn.
TEST_F(Looks, CalibratedSvgHasItsSizeInMillimetres) {
    // The section name matches --dpi 300x200. The module width of 3 and the row height of 7 device
    // pixels enter the sums below.
    WriteFile(Path("cal.ini"), "[dpi300_200]\nxpixel=3\nypixel=7\n");
    struct Case {
        int rotate;
        const char* width;   // (86 + 4) x 3 px at 300 dpi = 22.86 mm
        const char* height;  // 13 x 7 + 4 x 3 px at 200 dpi = 13.081 mm
    } cases[] = {{0, "22.86mm", "13.081mm"}, {90, "13.081mm", "22.86mm"}};
    for (const Case& c : cases) {
        ToolResult result = RunTool({"--dpi", "300x200", "--calibration", Path("cal.ini"),
                                     "--rotate", std::to_string(c.rotate), "-o", Path("s.svg"), "PDF417"});
        ASSERT_EQ(result.status, 0) << result.err;
        std::string svg = ReadFile(Path("s.svg"));
        // Cut at the first '>' after "<svg", so that a width or height on an inner element cannot
        // satisfy the checks.
        std::string head = svg.substr(0, svg.find('>', svg.find("<svg")));
        EXPECT_NE(head.find(std::string("width=\"") + c.width + "\""), std::string::npos) << head;
        EXPECT_NE(head.find(std::string("height=\"") + c.height + "\""), std::string::npos) << head;
        ASSERT_EQ(RunTool({"--dpi", "300x200", "--calibration", Path("cal.ini"), "--rotate",
                           std::to_string(c.rotate), "-o", Path("s.png"), "PDF417"}).status, 0);
        PngFile png;
        std::string error;
        ASSERT_TRUE(ReadPng(Path("s.png"), &png, &error)) << error;
        // An inch is 0.0254 m, so 300 dpi is 11811.02 pixels per metre and 200 dpi is 7874.02,
        // kept as whole numbers. After a quarter turn the 200 dpi axis lies across.
        EXPECT_EQ(png.xPixelsPerMetre, c.rotate == 0 ? 11811u : 7874u);
        EXPECT_EQ(png.yPixelsPerMetre, c.rotate == 0 ? 7874u : 11811u);
    }
    // Without --dpi the size stays in pixels.
    ASSERT_EQ(RunTool({"-o", Path("p.svg"), "PDF417"}).status, 0);
    // With the closing quote the search matches an attribute value that ends in mm, not those
    // letters elsewhere.
    EXPECT_EQ(ReadFile(Path("p.svg")).find("mm\""), std::string::npos);
}

TEST_F(Looks, FormatNamesInAnyCase) {
    for (const char* name : {"PNG", "Svg", "bMp", "MATRIX", "Codewords"}) {
        ToolResult result = RunTool({"-f", name, "-o", "-", "PDF417"});
        EXPECT_EQ(result.status, 0) << name << ": " << result.err;
        EXPECT_FALSE(result.out.empty()) << name;
    }
}

}  // namespace
}  // namespace clitest
