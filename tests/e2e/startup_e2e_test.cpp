#include "steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace tagwell::e2e {
namespace {

constexpr std::string_view kPrinterName = "Epson FX/LX 9-pin (ESC/P)";

// A fatal start-up failure: status 1, one line on stderr, terminal as it was.
std::string expectFatal(Terminal& t) {
    EXPECT_EQ(t.waitForExit(), 1);
    std::string err = t.errorOutput();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(sameModes(t.modesBefore(), t.modesNow()));
    return err;
}

TEST(StartupE2E, MissingProfileIsNamed) {
    Workspace ws;
    Terminal t(tagwell(ws, {"/OUT=out.prn"}));
    std::string err = expectFatal(t);
    EXPECT_NE(err.find("tagwell.cfg"), std::string::npos) << err;
    // Run from the build: the bundled profiles are the source tree's examples.
    EXPECT_NE(err.find(std::string(TAGWELL_SOURCE_DIR) + "/examples/ (tagwell --profiles"),
              std::string::npos)
        << err;
}

TEST(StartupE2E, OutputFileInAMissingDirectoryNamesDeviceAndReason) {
    Workspace ws;
    ws.writeProfile();
    Terminal t(tagwell(ws, {"/OUT=nodir/labels.prn"}));
    std::string err = expectFatal(t);
    EXPECT_NE(err.find("nodir/labels.prn"), std::string::npos) << err;
    EXPECT_NE(err.find("No such file or directory"), std::string::npos) << err;
}

TEST(StartupE2E, ShortProfileNamesTheLineAndPrintsNothing) {
    Workspace ws;
    ws.writeProfile([](std::vector<std::string>& lines) { lines.pop_back(); });
    Terminal t(tagwell(ws, {"/OUT=out.prn"}));
    std::string err = expectFatal(t);
    EXPECT_NE(err.find("line 78"), std::string::npos) << err;
    EXPECT_TRUE(ws.exists("out.prn"));
    EXPECT_EQ(ws.read("out.prn"), "");
}

// The DOS colours of the text where `text` shows.
std::pair<int, int> colorsOf(const Terminal& t, std::string_view text) {
    auto at = t.find(text);
    if (!at) return {-9, -9};
    ScreenCell first = t.cell(at->row, at->col);
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        ScreenCell c = t.cell(at->row, at->col + i);
        if (dosForeground(c) != dosForeground(first) || c.bg != first.bg) return {-8, -8};
    }
    return {dosForeground(first), dosColor(first.bg)};
}

TEST(StartupE2E, PrinterNameShowsInTheProfileColours) {
    Workspace ws;
    ws.writeProfile();
    Terminal t(tagwell(ws, {"/OUT=out.prn"}));
    ASSERT_TRUE(t.waitForText(kPrinterName)) << t.screenText() << t.errorOutput();
    EXPECT_EQ(colorsOf(t, kPrinterName), std::make_pair(7, 1));
}

TEST(StartupE2E, EqualTextAndBackgroundFallBackToGreyOnBlack) {
    Workspace ws;
    ws.writeProfile([](std::vector<std::string>& lines) { lines.at(3) = "3, 3, 14"; });
    Terminal t(tagwell(ws, {"/OUT=out.prn"}));
    ASSERT_TRUE(t.waitForText(kPrinterName)) << t.screenText() << t.errorOutput();
    EXPECT_EQ(colorsOf(t, kPrinterName), std::make_pair(7, 0));
}

TEST(StartupE2E, TerminationSignalsRestoreTheTerminal) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        Workspace ws;
        ws.writeProfile();
        Terminal t(tagwell(ws, {"/OUT=out.prn"}));
        ASSERT_TRUE(t.waitForText(kPrinterName)) << t.screenText() << t.errorOutput();
        // The program has the terminal in raw mode, so the check below means something.
        EXPECT_FALSE(sameModes(t.modesBefore(), t.modesNow()));
        t.signal(sig);
        EXPECT_EQ(t.waitForExit(), 128 + sig);
        EXPECT_TRUE(sameModes(t.modesBefore(), t.modesNow()));
        EXPECT_FALSE(t.find(kPrinterName).has_value()) << "still on the program's screen";
        EXPECT_TRUE(t.cursorVisible());
        EXPECT_EQ(t.errorOutput(), "");
    }
}

} // namespace
} // namespace tagwell::e2e
