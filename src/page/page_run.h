// A run printed on a page printer: its rows as the layout gives them, drawn
// by the page encoder into one PDF, a sheet (or a roll's row) a page.
#pragma once

#include "base/result.h"
#include "page/page_stock.h"
#include "print/run_rows.h"

#include <functional>
#include <optional>
#include <string>

namespace tagwell {

struct PrinterProfile;

// The first row (from 1) of the page that holds row `row`: a page is
// printed whole or not at all.
long pageStartRow(const PageStock& stock, long row);
// Pages that rows rows fill.
long pagesFor(const PageStock& stock, long rows);

// The pages a whole run fills, its rows counted on copies (the merge file
// read through again); none for a run that repeats its pass until stopped.
std::optional<long> countPages(LabelDesign design, PrintRun run, const PrinterProfile& profile,
                               std::optional<MergeFile> mergeFile, const PageStock& stock);
// The title of a run's job with its pages: "NAME.LBL, 30 labels, 1 page".
std::string pageRunTitle(const std::string& title, std::optional<long> pages);

// How a page run ended: Refused with the fault of the line that cannot be
// laid out (a barcode's) or the number of a line whose pitch is above 8;
// Stopped by rowDone or by a failure of the drawing (drawn says which).
struct PageRunEnd {
    RunEnd end = RunEnd::Done;
    LineFault fault;
    int refusedLine = 0;
    Status drawn;
    int pages = 0; // ended
};

class PageCanvas;

// The rows from the page that holds fromRow on, drawn on the canvas (the
// rows before are passed over, merge records and serials advancing); the
// last page ended, the document not. rowDone after each row drawn returns
// false to stop.
PageRunEnd drawPages(RunRows& rows, const PrinterProfile& profile, const PageStock& stock,
                     const LabelDesign& design, PageCanvas& canvas, long fromRow,
                     const std::function<bool(const RunRows&)>& rowDone);

// The PDF of the rows from the page that holds fromRow on (the rows before
// are passed over, merge records and serials advancing), appended to out as
// it is made; rowDone after each row drawn, which may take the bytes away
// and returns false to stop (the PDF then stays unfinished).
PageRunEnd composePages(RunRows& rows, const PrinterProfile& profile, const PageStock& stock,
                        const LabelDesign& design, const std::string& title, long fromRow,
                        std::string& out, const std::function<bool(const RunRows&)>& rowDone);

} // namespace tagwell
