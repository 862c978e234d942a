/*
 * Prints a label run as PDF pages and shows the title screen for such a printer. Rows are laid out
 * one at a time and given to an encoder that draws on a PDF canvas, whose bytes reach the device
 * through a callback. On a device with jobs the first page is a document of its own, ended before
 * the user is asked to go on; otherwise one document takes the whole run.
 */
#include "screens/page_print_loop.h"

#include "device/output_device.h"
#include "fields/field_editor.h"
#include "page/page_canvas.h"
#include "page/page_encoder.h"
#include "page/page_run.h"
#include "page/page_stock.h"
#include "page/style_looks.h"
#include "print/merge_source.h"
#include "print/run_rows.h"
#include "profile/printer_profile.h"
#include "screens/print_loop.h"
#include "screens/title_screen.h"

#include <algorithm>
#include <memory>

namespace tagwell {

namespace {

// Serves one run. document_ and encoder_ are set together and dropped together; while they are
// empty, the next row starts a new document.
class PagePrintLoop {
  public:
    PagePrintLoop(FieldEditor& editor, LabelDesign& design, PrintRun& run,
                  std::optional<MergeFile>& mergeFile, const PrinterProfile& profile,
                  const PageStock& stock, OutputDevice& device)
        : editor_(editor), design_(design), run_(run), mergeFile_(mergeFile), profile_(profile),
          stock_(stock), device_(device) {}

    // With jobs, a run of five pages goes out as page 1, then pages 2 to 5; a key noticed after
    // page 3 ends that document there, and pages 4 and 5 become a third. A user's abort returns an
    // empty Status, as a finished run does; only a failure of the rows themselves is reported to
    // the caller.
    Status run() {
        device_.setDocumentFormat("application/pdf");
        title_ = title();
        Console& console = editor_.console();
        // A print server takes each document as a job: the first page is
        // one to check. A file holds one PDF, the whole run.
        const bool jobs = device_.hasJobs();
        if (jobs)
            console.printAt(15, 10, "The first page prints alone for you to check; then the rest.");
        else
            console.printAt(15, 10, "The labels go out as one PDF, a page a sheet.");
        RunRows rows(design_, run_, profile_, mergeFile_);
        RowLayout row;
        bool firstPage = true;
        while (rows.next()) {
            if (!document_ && !startDocument()) return {};
            // Tested before the encoder sees the row, so a refused row leaves no ink while the
            // rows before it still print.
            if (LineFault fault = rows.layOut(row); fault.line || row.refusedLine) {
                refuse();
                return {};
            }
            if (!encoder_->row(row)) return abandonRun();
            if (encoder_->pageOpen()) continue;
            // A page is whole: the first is checked, later ones go on
            // unless a key asks.
            const bool check = jobs && firstPage;
            firstPage = false;
            // On the page to check, the question comes anyway and the keyboard is not read here;
            // on later pages the key read is used up and only its presence counts.
            if (check || editor_.console().readKey()) {
                // What the question is about has printed: its document
                // ends with this page (a file keeps one document).
                if (jobs && !endDocument()) return {};
                if (check)
                    console.printAt(20, 10, "Check the page that printed before the rest prints.");
                const bool go = askContinueOrAbort(editor_);
                console.printAt(20, 10, std::string(60, ' '));
                if (!go) {
                    if (!jobs) endDocument(); // the pages so far, a whole PDF
                    return abandonRun();
                }
            }
        }
        // next() also ends the loop when the rows fail, so the status tells that from a normal
        // end. The pages drawn so far are completed either way.
        if (!rows.status()) {
            endDocument();
            return rows.status();
        }
        endDocument();
        return {};
    }

  private:
    // Counting labels and counting pages each read the merge records through, so each opens the
    // file anew and mergeFile_ stays where the printing needs it. If the file does not reopen, the
    // title falls back to what is known by then: the bare name, or the label count without pages.
    std::string title() const {
        std::string name = design_.fileName.empty() ? "new label" : design_.fileName;
        std::optional<MergeFile> again;
        if (mergeFile_) {
            auto reopened =
                openMergeFile(run_.merge.fileName, run_.merge.skipsHeader, *design_.table);
            if (!reopened) return name;
            again = std::move(*reopened);
        }
        std::string title = runTitle(name, measureRun(run_, std::move(again)));
        std::optional<MergeFile> records;
        if (mergeFile_) {
            auto reopened =
                openMergeFile(run_.merge.fileName, run_.merge.skipsHeader, *design_.table);
            if (!reopened) return title;
            records = std::move(*reopened);
        }
        return pageRunTitle(title, countPages(design_, run_, profile_, std::move(records), stock_));
    }

    bool startDocument() {
        auto canvas = PageCanvas::pdf(
            [this](std::string_view bytes) {
                return device_.send(bytes) ? Status{} : Status{fail("abandoned")};
            },
            // The document is named by its label, as tagwell print names it;
            // the job's title counts its labels and pages.
            *profile_.charTable, design_.fileName.empty() ? "new label" : design_.fileName);
        if (!canvas) return false;
        document_ = std::move(*canvas);
        encoder_ = std::make_unique<PageEncoder>(profile_, stock_, design_, *document_);
        if (device_.hasJobs()) device_.setJobTitle(title_);
        return true;
    }

    // Completes the document and its job; false when a write was abandoned.
    bool endDocument() {
        // Nothing open counts as success: the run's last call finds it so when a question has just
        // closed the document.
        if (!document_) return true;
        // Order matters: the last page is closed before the canvas writes the end of the PDF, and
        // the job is ended here only if both went well.
        const bool ok = encoder_->endPage() && document_->finish();
        encoder_.reset();
        document_.reset();
        return ok && device_.endJob();
    }

    // Drops the canvas without finishing it, so a caller that wants a complete PDF calls
    // endDocument first. Resetting mergeFile_ empties the optional held by runPagePrintLoop.
    Status abandonRun() {
        mergeFile_.reset();
        encoder_.reset();
        document_.reset();
        device_.endJob();
        return {};
    }

    void refuse() {
        endDocument();
        mergeFile_.reset();
        Console& console = editor_.console();
        console.printAt(10, 25, "Line is too long for label.");
        editor_.editField(fieldSpec(FieldKind::Text, 0));
    }

    FieldEditor& editor_;
    LabelDesign& design_;
    PrintRun& run_;
    std::optional<MergeFile>& mergeFile_;
    const PrinterProfile& profile_;
    const PageStock& stock_;
    OutputDevice& device_;
    std::string title_;
    // Declared before encoder_, which is built on this canvas: members are destroyed in reverse
    // order, so the encoder goes first.
    std::unique_ptr<PageCanvas> document_;
    std::unique_ptr<PageEncoder> encoder_;
};

} // namespace

// mergeFile is taken by value and outlives the temporary loop, which holds only a reference to it.
Status runPagePrintLoop(FieldEditor& editor, LabelDesign& design, PrintRun& run,
                        std::optional<MergeFile> mergeFile, const PrinterProfile& profile,
                        const PageStock& stock, OutputDevice& device) {
    return PagePrintLoop(editor, design, run, mergeFile, profile, stock, device).run();
}

void runPageTitleScreen(FieldEditor& editor, const PrinterProfile& profile,
                        const PageStock& stock) {
    Console& console = editor.console();
    const ScreenColors& colors = editor.colors();
    console.setColors(colors.normalFg, colors.normalBg, colors.normalBg);
    console.clearScreen();
    console.printAt(1, 33, "Tagwell 2.0");
    console.printAt(3, 28, "Designs and prints labels");
    console.printAt(8, 22, "Using the configuration file for the");
    std::string_view name = profile.printerName;
    console.printAt(10, printerNameColumn(name), name.substr(0, ScreenModel::kCols));
    std::string what = stock.describe();
    console.printAt(13, 12, what.substr(0, 68));
    console.printAt(15, 12, "No alignment: each run prints its first page alone to check.");
    // Style letters the profile gives no look print plain: said now, as
    // the screens begin.
    std::string note = plainLettersNote(StyleLooks::fromProfile(profile));
    // Wraps the note at blanks into at most three rows of 68 characters; text beyond row 21 is not
    // shown. With 100 characters and the last usable blank at index 65, row 19 takes 65, the blank
    // is dropped and row 20 takes the other 34. Without a usable blank the cut falls at 68, so
    // each pass shortens the note.
    for (int row = 19; !note.empty() && row <= 21; ++row) {
        std::size_t cut = note.size() <= 68 ? note.size() : note.rfind(' ', 68);
        if (cut == std::string::npos || cut == 0) cut = std::min<std::size_t>(note.size(), 68);
        console.printAt(row, 12, note.substr(0, cut));
        note.erase(0, cut < note.size() && note[cut] == ' ' ? cut + 1 : cut);
    }
    console.printAt(17, 12, "Press Enter to go on. ");
    editor.editField(fieldSpec(FieldKind::Text, 0));
}

} // namespace tagwell
