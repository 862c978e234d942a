/*
 * Pulls a run's rows one at a time, lays each out and hands it to the page encoder, whose canvas
 * appends PDF bytes to the caller's string. A run taken up at a later row begins at the top of
 * that row's page, so the rows before it are read but not drawn. It ends Done, Refused or Stopped,
 * and only a Done run has its PDF finished.
 */
#include "page/page_run.h"

#include "page/page_canvas.h"
#include "page/page_encoder.h"
#include "profile/printer_profile.h"

namespace tagwell {

// Integer division drops the row's place on its page: with 10 rows down, row 25 gives 24 / 10 * 10
// + 1 = 21. It needs stock.down to be at least 1.
long pageStartRow(const PageStock& stock, long row) {
    if (row < 1) return 1;
    return (row - 1) / stock.down * stock.down + 1;
}

// Rounds up, so a part page counts: 21 rows at 10 down give 30 / 10 = 3.
long pagesFor(const PageStock& stock, long rows) {
    return rows < 1 ? 0 : (rows + stock.down - 1) / stock.down;
}

std::optional<long> countPages(LabelDesign design, PrintRun run, const PrinterProfile& profile,
                               std::optional<MergeFile> mergeFile, const PageStock& stock) {
    // A directive that reads nothing repeats its pass while the file has bytes.
    const MergeDirective& merge = run.merge;
    if (mergeFile && !merge.readsCount && merge.linesPerRecord <= 0 && !mergeFile->atEnd())
        return std::nullopt;
    RunRows rows(design, run, profile, mergeFile);
    long n = 0;
    while (rows.next())
        ++n;
    return pagesFor(stock, n);
}

std::string pageRunTitle(const std::string& title, std::optional<long> pages) {
    if (!pages) return title;
    return title + ", " + std::to_string(*pages) + (*pages == 1 ? " page" : " pages");
}

PageRunEnd drawPages(RunRows& rows, const PrinterProfile& profile, const PageStock& stock,
                     const LabelDesign& design, PageCanvas& canvas, long fromRow,
                     const std::function<bool(const RunRows&)>& rowDone) {
    PageRunEnd result;
    auto stopped = [&](Status why) {
        result.end = RunEnd::Stopped;
        result.drawn = std::move(why);
        result.pages = canvas.pages();
        return result;
    };
    PageEncoder encoder(profile, stock, design, canvas);
    const long first = pageStartRow(stock, fromRow);
    RowLayout row;
    while (rows.next()) {
        // Skipped only after next(), so that merge records and serial numbers have moved on as if
        // the row had been printed.
        if (rows.runRow() < first) continue;
        result.fault = rows.layOut(row);
        // A refused row leaves its part-filled page open, so result.pages keeps the count of pages
        // already ended.
        if (result.fault.line || row.refusedLine) {
            result.refusedLine = row.refusedLine;
            result.end = RunEnd::Refused;
            return result;
        }
        if (Status drawn = encoder.row(row); !drawn) return stopped(drawn);
        // Read again after each row, before rowDone, since the encoder ends a page as soon as it
        // is full.
        result.pages = canvas.pages();
        if (!rowDone(rows)) {
            result.end = RunEnd::Stopped;
            return result;
        }
    }
    if (Status drawn = encoder.endPage(); !drawn) return stopped(drawn);
    result.pages = canvas.pages();
    return result;
}

PageRunEnd composePages(RunRows& rows, const PrinterProfile& profile, const PageStock& stock,
                        const LabelDesign& design, const std::string& title, long fromRow,
                        std::string& out, const std::function<bool(const RunRows&)>& rowDone) {
    auto canvas = PageCanvas::pdf(
        [&out](std::string_view bytes) {
            out += bytes;
            return Status{};
        },
        *profile.charTable, title);
    if (!canvas) {
        PageRunEnd failed;
        failed.end = RunEnd::Stopped;
        failed.drawn = fail(canvas.reason());
        return failed;
    }
    PageRunEnd result = drawPages(rows, profile, stock, design, **canvas, fromRow, rowDone);
    if (result.end == RunEnd::Done) {
        if (Status finished = (*canvas)->finish(); !finished) {
            result.end = RunEnd::Stopped;
            result.drawn = finished;
        }
    }
    return result;
}

} // namespace tagwell
