/*
 * Prints the same label twice, once by scripted keys through the screens and once as a batch run,
 * and expects identical bytes from both. Each case writes its merge files and two labels: the
 * batch gets its serial start as an option, while the screens load a label with that start already
 * typed between the bars. The screens' bytes are collected in a memory device, the batch's are
 * read back from out.prn.
 */
#include "commands/batch_print.h"

#include "fields/field_editor.h"
#include "label/label_file.h"
#include "print/merge_source.h"
#include "screens/main_menu.h"
#include "screens/print_loop.h"
#include "screens/print_setup.h"
#include "temp_dir.h"
#include "test_support.h"
#include "virtual_console.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <sys/resource.h>

namespace tagwell {
namespace {

const std::filesystem::path kProfile =
    std::filesystem::path(TAGWELL_SOURCE_DIR) / "examples/epson-fx-9pin.cfg";

// A label file of the given texts: pitch 1, centred lines at odd numbers.
void writeLabel(const std::string& name, const std::vector<std::string>& texts) {
    // The third line gets "3" where the others get "1", and only the first gets "A", so the lines
    // do not all carry the same settings.
    LabelDesign d;
    d.lineCount = static_cast<std::int16_t>(texts.size());
    for (std::size_t k = 0; k < texts.size(); ++k)
        d.line(static_cast<int>(k) + 1) = {k == 2 ? "3" : "1", k % 2 ? "" : "Y", k == 0 ? "A" : "",
                                           texts[k]};
    test::writeFile(name, labelFileBytes(d));
}

// The run through the screens: the label loaded as the main menu loads it,
// the set-up answered, the automatic question answered with 1.
std::string throughTheDialogue(const std::string& label, int count, int across,
                               const std::filesystem::path& profilePath) {
    VirtualConsole con;
    FieldEditor editor(con, ScreenColors{}, CursorLines::colour());
    PrinterProfile profile = loadPrinterProfile(profilePath);
    test::MemoryDevice mem;
    LabelDesign design;
    EXPECT_TRUE(readLabelFile(label + ".lbl", design, editor)); // as the main menu names it
    PrintRun run;
    // A stock of one across is not asked about it.
    std::string acrossAnswer = profile.stock.across > 1 ? std::to_string(across) + "<enter>" : "";
    // The keys are queued before the set-up runs, so they must follow the order of its questions;
    // an answer too many or too few would shift all those after it.
    con.type(std::to_string(count) + "<enter>N<enter>" + acrossAnswer + "x");
    SetupResult setup = setUpPrintRun(editor, design, run, profile.stock.across);
    EXPECT_EQ(setup.exit, SetupExit::Print);
    bool shown = false;
    // Runs as keys are read and answers once for each time the question appears: shown stays true
    // while it is on the screen and is reset when it goes, so a later question gets its own 1.
    con.onKeyRead([&] {
        bool question = con.screen().text(22, 27, 10) == "<1> Contin";
        if (question && !shown) con.type("1<enter>");
        shown = question;
    });
    runPrintLoop(editor, design, run, std::move(setup.mergeFile), profile, mem.device);
    // A key left over means that the dialogue asked less than the script expected.
    EXPECT_EQ(con.pendingKeys(), 0u);
    return mem.written();
}

struct Batch {
    BatchOptions options;
    std::string err;
    // Starts at -1 so that a batch that has not run cannot pass for one that ended with 0.
    int status = -1;
    explicit Batch(std::string label) {
        options.label = std::move(label);
        options.profile = kProfile.string();
        options.device = "out.prn";
        options.quiet = true;
    }
    // Messages go to a string, not the terminal, so that a failed check can show them.
    std::string run() {
        std::ostringstream e;
        status = runBatchPrint(options, e);
        err = e.str();
        return test::readFile("out.prn");
    }
};

TEST(BatchPrint, SendsTheBytesOfTheSameRunThroughTheScreens) {
    // Three pairs of name and street. One case asks for the file as names.txt, so finding it must
    // not depend on case.
    const std::string records =
        "Ann Lee\r\n1 High St\r\nBo Chan\r\n22 Low Rd\r\nCy Dunn\r\n3 Mill Ln\r\n";
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        int count, across;
        std::optional<std::int64_t> serial; // batch: --serial on |0001|; screens: typed
        const char* stock = nullptr;        // a section of examples/stocks after the profile
    } cases[] = {
        {"plain", {"ACME SUPPLY", "12 HIGH ST", "", "SPRINGFIELD", "Fragile"}, 5, 1, {}},
        {"serial two across", {"ACME", "No. |0001|", "x", "y", "z"}, 5, 2, 40},
        {"merge", {"TO:", "%F=NAMES.TXT %L=2", "street", "", "end"}, 2, 1, {}},
        {"merge, serial, two across",
         {"No. |0001|", "%F=names.txt %L=2", "street", "Fragile", "end"},
         3,
         2,
         7},
        {"counts from the records", {"No. |0001|", "%F=COUNTS.TXT %N %L=1", "", "", ""}, 1, 1, 9},
        {"six lines", {"A |12|", "B", "C", "D", "E", "F"}, 4, 2, {}},
        {"records across", {"TO:", "%F=NAMES.TXT %L=2 %A", "street", "|0001|", "x"}, 1, 2, 5},
        {"records across, counts",
         {"No. |0001|", "%F=COUNTS.TXT %N %L=1 %A", "", "", ""},
         1,
         3,
         3,
         "2.5x15-16-4across.txt"},
        {"records across, four",
         {"%A %F=NAMES.TXT %L=1", "", "", "", ""},
         2,
         4,
         {},
         "2.5x15-16-4across.txt"},
        {"copies three across",
         {"ACME", "No. |0001|", "", "", ""},
         7,
         3,
         2,
         "3.5x15-16-3across.txt"},
        {"1.5-inch rows",
         {"A", "B", "|0001|", "D", "E", "F", "G", "H", "I"},
         3,
         1,
         4,
         "4x1-7-16-1across.txt"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        test::writeFile("NAMES.TXT", records);
        // The middle count is 0, so both ways must also agree on a record that asks for no labels.
        test::writeFile("COUNTS.TXT", "2\r\nfirst\r\n0\r\nnone\r\n3\r\nthird\r\n");
        writeLabel("RUN.LBL", c.texts);
        // The same start typed between the bars, the field as wide.
        std::vector<std::string> typed = c.texts;
        for (std::string& t : typed)
            if (auto at = t.find("|0001|"); at != std::string::npos && c.serial) {
                // Pads the start to the four digits it replaces: 40 turns |0001| into |0040|, and
                // the bars stay. A start must not be negative or longer than four digits, or the
                // padding length would wrap round.
                std::string n = std::to_string(*c.serial);
                t.replace(at + 1, 4, std::string(4 - n.size(), '0') + n);
            }
        writeLabel("TYPED.LBL", typed);
        std::filesystem::path profile = kProfile;
        if (c.stock) {
            profile = "stock.cfg";
            // The stock section is appended to a copy of the profile, and both runs load that same
            // file.
            test::writeFile(profile, test::readFile(kProfile) +
                                         test::readFile(std::filesystem::path(TAGWELL_SOURCE_DIR) /
                                                        "examples/stocks" / c.stock));
        }

        std::string screens = throughTheDialogue("TYPED", c.count, c.across, profile);
        Batch batch("run"); // .LBL left off, case ignored
        batch.options.profile = profile.string();
        batch.options.count = static_cast<std::int32_t>(c.count);
        batch.options.across = c.across;
        // Without a serial this stays empty, and both labels then hold the same texts.
        batch.options.serial = c.serial;
        std::string printed = batch.run();
        EXPECT_EQ(batch.status, 0) << c.name << ": " << batch.err;
        // Two empty outputs would compare equal, so the batch must first have printed something of
        // substance.
        EXPECT_GT(printed.size(), 100u) << c.name;
        EXPECT_EQ(printed, screens) << c.name;
    }
}

} // namespace
} // namespace tagwell
