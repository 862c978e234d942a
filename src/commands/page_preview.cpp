/*
 * Draws the pages that hold the rows asked for as PNG files, one file a page. RunRows supplies the
 * rows, drawPages puts them on the canvas, and the canvas hands a page's bytes to the sink opened
 * for it. A failure returns 1 before the legend on standard output.
 */
#include "commands/page_preview.h"

#include "page/page_canvas.h"
#include "page/page_run.h"
#include "page/page_stock.h"

#include <cmath>
#include <fstream>
#include <iostream>

namespace tagwell {

// Page 1 keeps the name given; page 3 of out/labels.png goes to out/labels-3.png, since only the
// last part of the path is replaced.
std::filesystem::path pagePicturePath(const std::filesystem::path& first, int page) {
    if (page == 1) return first;
    std::filesystem::path p = first;
    p.replace_filename(first.stem().string() + "-" + std::to_string(page) +
                       first.extension().string());
    return p;
}

int runPagePreview(RunInputs& in, const PageStock& stock, const PagePreviewOptions& o,
                   const std::string& me) {
    std::vector<std::filesystem::path> written;
    // Declared before the canvas so that it outlives the sinks, which write through a reference to
    // it; assigning the next page's stream closes the file before.
    std::ofstream out;
    auto canvas = PageCanvas::png(
        [&](int page) -> PageSink {
            const std::filesystem::path path = pagePicturePath(o.output, page);
            written.push_back(path);
            out = std::ofstream(path, std::ios::binary | std::ios::trunc);
            return [&out, path](std::string_view bytes) {
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                // Flushed at once so that a full disk shows in the status of this write and is not
                // lost when the file closes.
                out.flush();
                return out ? Status{} : Status{fail(path.string() + ": cannot be written")};
            };
        },
        o.dpi, *in.profile.charTable);
    if (!canvas) {
        std::cerr << me << canvas.reason() << '\n';
        return 1;
    }
    RunRows rows(in.design, in.run, in.profile, in.mergeFile, in.serialShift);
    // The pages that hold the rows asked for, each drawn whole.
    const long first = pageStartRow(stock, o.fromRow);
    // Counted from the top of the first page: with fromRow 12 on a page that starts at row 11, and
    // 3 rows asked for, 12 - 11 + 3 = 4 rows must be held, 11 to 14.
    const long wanted = pagesFor(stock, o.fromRow - first + o.rows);
    PageRunEnd end = drawPages(rows, in.profile, stock, in.design, **canvas, o.fromRow,
                               [&](const RunRows&) { return (*canvas)->pages() < wanted; });
    if (!end.drawn) {
        std::cerr << me << end.drawn.reason() << '\n';
        return 1;
    }
    // A fault without a line number means the pitch was refused, and then refusedLine names the
    // line.
    if (end.end == RunEnd::Refused) {
        std::cerr << me << "line " << (end.fault.line ? end.fault.line : end.refusedLine) << ": "
                  << (end.fault.line ? end.fault.reason : "pitch is not one of 1 to 8")
                  << "; tagwell print would stop there\n";
        return 1;
    }
    if (!rows.status()) {
        std::cerr << me << mergeName(in) << ": " << rows.status().reason() << '\n';
        return 1;
    }
    if (!o.quiet) {
        const auto w = static_cast<long>(std::lround(stock.pageWidth * o.dpi));
        const auto h = static_cast<long>(std::lround(stock.pageHeight * o.dpi));
        for (std::size_t k = 0; k < written.size(); ++k)
            std::cout << written[k].string() << ": " << w << " x " << h << " pixels, page " << k + 1
                      << " of the run from row " << first << "\n";
        std::cout << "  " << stock.describe() << "; the labels' edges in grey\n";
    }
    return 0;
}

} // namespace tagwell
