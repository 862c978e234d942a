/*
 * Runs the print, preview and render commands inside the test process and checks their status,
 * messages and PNG pictures. tagwell() builds a fresh parser for each call, catches both standard
 * streams and hands everything back in an Outcome. The tests use relative names next to a TempDir,
 * so the example files are copied in first and the pictures read back from the same place.
 * Pictures are judged by comparing pixels, by the colour of single character cells, or by decoding
 * the QR code in them.
 */
#include "commands/render_command.h"

#include "commands/print_command.h"
#include "decode/symbol_decoder.h"
#include "render_support.h"
#include "temp_dir.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <sstream>

namespace tagwell::test {
namespace {

const std::string kFx = (kExamples / "epson-fx-9pin.cfg").string();

struct Outcome {
    int status = -1;
    std::string err;
    std::string out; // the legend
};

// The commands as main runs them: parse errors are usage errors (2).
Outcome tagwell(std::vector<std::string> args) {
    CLI::App cli("", "tagwell");
    int status = 0;
    std::vector<std::string> words(args.begin(), args.end());
    addPrintCommand(cli, words, status);
    addPreviewCommand(cli, status);
    addRenderCommand(cli, status);
    std::ostringstream err, out;
    // rdbuf() returns the buffer it replaces. Both old buffers must be put back before err and out
    // go out of scope, or std::cerr and std::cout would keep pointing at destroyed buffers.
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    auto* oldOut = std::cout.rdbuf(out.rdbuf());
    // The pointers lead into the strings of args, so args must stay unchanged until parse() is
    // done. The first entry is the program name, which is not read as an argument.
    std::vector<char*> argv{const_cast<char*>("tagwell")};
    for (std::string& a : args)
        argv.push_back(a.data());
    Outcome r;
    try {
        cli.parse(static_cast<int>(argv.size()), argv.data());
        // The commands set status while parse() runs, so it is read only afterwards. A parse error
        // jumps over this line and gives 2 instead.
        r.status = status;
    } catch (const CLI::ParseError&) {
        r.status = 2;
    }
    std::cerr.rdbuf(oldErr);
    std::cout.rdbuf(oldOut);
    r.err = err.str();
    r.out = out.str();
    return r;
}

void copyExamples() {
    // copy_file throws when the target exists, so this can run only once in a directory.
    for (const char* f : {"ADDRESS.LBL", "ASSET.LBL", "MAILING.LBL", "NAMES.TXT"})
        std::filesystem::copy_file(kExamples / f, f);
}

// The picture a user scans from the screen: the 9-pin QR code of the asset
// tag reads in the whole picture at the default dpi and at 300 (where the
// dots' texture once hid it from zbar).
TEST(RenderCommands, NinePinQrCodeReadsInTheWholePicture) {
    TempDir dir;
    for (const char* f : {"ASSETQR.LBL", "NAMES.TXT"})
        std::filesystem::copy_file(kExamples / f, f);
    for (const char* profile : {"epson-fx-9pin", "ibm-proprinter"})
        for (const char* dpi : {"150", "300"}) {
            const std::string at = std::string(profile) + " at " + dpi + " dpi";
            // Each round overwrites qr.png. Stopping here when the command fails keeps the checks
            // below from reading the picture of the round before.
            ASSERT_EQ(tagwell({"preview", "ASSETQR", "--count", "1", "--rows", "1", "--profile",
                               (kExamples / (std::string(profile) + ".cfg")).string(), "--dpi", dpi,
                               "-o", "qr.png"})
                          .status,
                      0)
                << at;
            auto png = readPng("qr.png");
            ASSERT_TRUE(png) << png.reason();
            // The pixels start empty and are appended row by row, so the loop over y has to be the
            // outer one.
            GrayImage gray{png->width, png->height, {}};
            for (int y = 0; y < gray.height; ++y)
                for (int x = 0; x < gray.width; ++x)
                    gray.pixels.push_back(static_cast<std::uint8_t>(luminance(png->at(x, y))));
            // As zbarimg reads the file: one look, at its own size.
            auto found = decodeGray(gray, Decoders::zbar, 0, false);
            ASSERT_TRUE(found) << found.reason();
            // Exactly one code must be found before element 0 is looked at.
            ASSERT_EQ(found->size(), 1u) << at;
            EXPECT_EQ((*found)[0].data, "https://nfpl.example/0001") << at;
        }
}

TEST(RenderCommands, PreviewDrawsWhatPrintSends) {
    TempDir dir;
    copyExamples();
    struct Case {
        std::vector<std::string> run;
    } cases[] = {
        {{"ADDRESS", "--count", "5", "--across", "2"}},
        {{"MAILING"}}, // a merge run, one pass per record
        {{"ASSET", "--count", "7", "--serial", "98"}},
    };
    for (const Case& c : cases) {
        // Both commands get the same run and the same profile; only the words about output differ,
        // so a difference in the pictures comes from the drawing.
        std::vector<std::string> print = {"print"}, preview = {"preview"};
        print.insert(print.end(), c.run.begin(), c.run.end());
        preview.insert(preview.end(), c.run.begin(), c.run.end());
        for (auto* args : {&print, &preview})
            args->insert(args->end(), {"--profile", kFx});
        print.insert(print.end(), {"--quiet", "/OUT=run.prn"});
        // The resolution and the number of rows must match those given to render below, or the
        // pictures could not be equal.
        preview.insert(preview.end(), {"--dpi", "60", "--rows", "2", "-o", "preview.png"});
        ASSERT_EQ(tagwell(print).status, 0) << c.run[0];
        ASSERT_EQ(tagwell(preview).status, 0) << c.run[0];
        ASSERT_EQ(tagwell({"render", "run.prn", "--profile", kFx, "--dpi", "60", "--rows", "2",
                           "-o", "render.png"})
                      .status,
                  0);
        auto a = readPng("preview.png"), b = readPng("render.png");
        ASSERT_TRUE(a && b);
        // More than an inch at 60 dpi. Without this, two empty pictures would pass as equal.
        EXPECT_GT(a->height, 60);
        EXPECT_TRUE(a->pixels == b->pixels) << c.run[0] << ": the same picture both ways";
    }
}

TEST(RenderCommands, PreviewCountsTheRowsOfTheRunFromWhereItStarts) {
    TempDir dir;
    copyExamples();
    // Five labels, one across, make five rows; starting at row 3 leaves rows 3, 4 and 5, and the
    // total stays 5.
    Outcome r = tagwell({"preview", "ADDRESS", "--count", "5", "--from-row", "3", "--profile", kFx,
                         "--dpi", "30", "-o", "p.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("rows 3 to 5 of 5, one across."), std::string::npos) << r.out;
}

TEST(RenderCommands, PreviewNamesLinesCutAndStylesWithoutCodes) {
    TempDir dir;
    copyExamples();
    // The plain profile has 35 characters at every pitch and no style codes.
    Outcome r = tagwell({"preview", "ASSET", "--profile", (kExamples / "plain.cfg").string(),
                         "--dpi", "30", "-o", "p.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Line 4 is cut to 35 of its 41 characters"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Line 5 is cut to 35 of its 42 characters"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Styles without a code in this profile, printed plain: A."),
              std::string::npos)
        << r.out;
}

// A replaced character's stand-in is drawn in red, nothing else changes:
// "Łódź" in 437 prints "Lódz", its L and z red, from a UTF-8 merge file and
// from a UTF-8 label file alike, against the same text in 437 bytes.
TEST(RenderCommands, PreviewDrawsTheStandInsOfReplacedCharactersInRed) {
    TempDir dir;
    // The literals are split because a hex escape swallows every hex digit that follows, and d is
    // one: unsplit, \xB3d would be read as a single escape.
    const std::string utf8 = "\xC5\x81\xC3\xB3"
                             "d\xC5\xBA",
                      dos = "L\xA2"
                            "dz";
    // The labels of a pair differ only in this first text; the city line is the same in both and
    // must come out the same.
    auto label = [](const std::string& first) {
        return " 2 \r\n\"1\",\"N\",\"\"\r\n" + first + "\r\n\"1\",\"N\",\"\"\r\ncity\r\n";
    };
    writeFile("CITY.CSV", utf8 + "\r\n");
    writeFile("PLAIN.CSV", dos + "\r\n");
    struct Case {
        std::string what, marked, plain; // label files
    } cases[] = {
        {"merged", label("%F=CITY.CSV %L=1"), label("%F=PLAIN.CSV %L=1")},
        {"label text", label(utf8), label(dos)},
    };
    // At ten characters an inch, 120 dpi makes each character cell exactly 12 pixels wide, with no
    // rounding in the cell arithmetic below.
    constexpr int kDpi = 120;
    for (const Case& c : cases) {
        writeFile("MARKED.LBL", c.marked);
        writeFile("PLAIN.LBL", c.plain);
        for (const char* l : {"MARKED", "PLAIN"})
            ASSERT_EQ(tagwell({"preview", l, "--profile", kFx, "--dpi", std::to_string(kDpi),
                               "--rows", "1", "-o", std::string(l) + ".png"})
                          .status,
                      0)
                << c.what;
        auto a = readPng("MARKED.png"), b = readPng("PLAIN.png");
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->width, b->width);
        // The label only, above the legend, which says more for a.
        const InkBox text = inkIn(*b, 0, 0, b->width, kDpi);
        ASSERT_TRUE(text.any());
        std::array<long, 4> redByCell{};
        long otherChanges = 0;
        for (int y = 0; y < kDpi; ++y)
            for (int x = 0; x < a->width; ++x) {
                // Integer division rounds toward zero, so a pixel 5 left of the text would land in
                // cell 0; hence the explicit -1. A pixel 37 right of the edge gives 37 / 12 = 3,
                // the z.
                const int cell = x < text.left ? -1 : (x - text.left) / (kDpi / 10);
                constexpr int cw = kDpi / 10, rim = 2;
                const int at = x - text.left;
                // The first and fourth cells, each widened by the rim: offsets -2 to 13 and 34 to
                // 49. Differences there are expected.
                const bool standIn =
                    (at >= -rim && at < cw + rim) || (at >= 3 * cw - rim && at < 4 * cw + rim);
                // Red counts for a cell only within the four letters. Red further out falls
                // through to the next branch and counts as an unwanted change, unless it lies in a
                // rim.
                if (isRed(a->at(x, y)) && cell >= 0 && cell < 4)
                    ++redByCell[static_cast<std::size_t>(cell)];
                else if (a->at(x, y) != b->at(x, y) && !standIn) // a red dot's rim may blend
                    ++otherChanges;
                EXPECT_FALSE(isRed(b->at(x, y))) << c.what;
            }
        EXPECT_GT(redByCell[0], 0) << c.what << ": L";
        EXPECT_EQ(redByCell[1], 0) << c.what << ": \xC3\xB3 is in the table";
        EXPECT_EQ(redByCell[2], 0) << c.what << ": d";
        EXPECT_GT(redByCell[3], 0) << c.what << ": z";
        EXPECT_EQ(otherChanges, 0) << c.what;
    }
}

TEST(RenderCommands, BadInputIsOneLineAndAStatus) {
    TempDir dir;
    copyExamples();
    // The length is given because the data holds a NUL, at which the string would otherwise end
    // after two bytes.
    writeFile("garbage.prn", std::string("\x1b\x1b\x00\xff\x1bK\xff\xff", 8));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says; // in the message
    } cases[] = {
        {{"render", "missing.prn", "--profile", kFx, "-o", "x.png"},
         1,
         "missing.prn: No such file"},
        {{"render", "garbage.prn", "--profile", "no-such-printer", "-o", "x.png"},
         1,
         "no-such-printer"},
        {{"render", "garbage.prn", "--profile", kFx, "-o", "no/such/dir/x.png"}, 1, "no/such/dir"},
        {{"render", "garbage.prn", "-o", "x.png"}, 1, "tagwell.cfg"},
        {{"preview", "NOSUCH", "--profile", kFx, "-o", "x.png"}, 1, "NOSUCH"},
        {{"render", "garbage.prn", "--profile", kFx, "--rows", "0", "-o", "x.png"}, 2, ""},
        {{"render", "-", "--profile", kFx}, 1, "--output is required"},
        {{"preview", "ADDRESS", "--profile", kFx, "--dpi", "1200", "-o", "x.png"}, 2, ""},
    };
    for (const Case& c : cases) {
        Outcome r = tagwell(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1] << " " << r.err;
        // Status 2 comes from a parse error, which tagwell() catches without printing it, so there
        // is no message to check.
        if (c.status != 1) continue;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // One newline means one line: a second message or a usage text after the first would fail
        // here.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // Garbage is drawn, not refused.
    EXPECT_EQ(tagwell({"render", "garbage.prn", "--profile", kFx, "-o", "g.png"}).status, 0);
    EXPECT_TRUE(readPng("g.png"));
}

// Without -o the picture is named after the label or the stream, here.
TEST(RenderCommands, APictureWithoutOutputIsNamedAfterItsInput) {
    TempDir dir;
    copyExamples();
    std::filesystem::create_directory("in");
    // The new name and the folder show that the picture takes the label's file name without folder
    // or extension, and lands in the working directory rather than in the folder.
    std::filesystem::copy_file("ADDRESS.LBL", "in/ASSET2.LBL");
    writeFile("stream.prn", "\x1b@HELLO\r\n");
    struct Case {
        std::vector<std::string> args;
        std::string picture;
    } cases[] = {
        {{"preview", "ADDRESS", "--profile", kFx}, "ADDRESS.png"},
        {{"preview", "in/ASSET2.LBL", "--profile", kFx}, "ASSET2.png"},
        {{"render", "stream.prn", "--profile", kFx}, "stream.png"},
    };
    for (const Case& c : cases) {
        Outcome r = tagwell(c.args);
        EXPECT_EQ(r.status, 0) << c.args[1] << " " << r.err;
        EXPECT_TRUE(readPng(c.picture)) << c.picture;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix: the legend opens with the picture's name.
        EXPECT_EQ(r.out.rfind(c.picture + ": ", 0), 0u) << r.out;
    }
}

} // namespace
} // namespace tagwell::test
