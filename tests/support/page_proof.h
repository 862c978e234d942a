// What independent tools read from a PDF or a picture: poppler's word boxes,
// zbar's and libdmtx's decoded codes. The proofs of the page printer's
// output rest on them, not on tagwell's own reading.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tagwell::test {

// Whether a program is on the PATH.
bool haveTool(const std::string& name);

// The standard output of a shell command; the exit status in status.
std::string runCapture(const std::string& command, int* status = nullptr);

struct WordBox {
    int page = 0;                                  // from 1
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0; // points from the page's top-left
    std::string text;
};
struct PageBox {
    double width = 0, height = 0; // points
};

// Every word of the PDF (pdftotext -bbox), page by page.
std::vector<WordBox> pdfWords(const std::filesystem::path& pdf,
                              std::vector<PageBox>* pages = nullptr);

// The codes zbarimg and dmtxread read in the pictures, as "data" each, in
// the order the tools give them (zbarimg's first). dmtxread looks for that
// many Data Matrix symbols in each picture (it takes long to find that no
// more are there); 0 leaves it out.
std::vector<std::string> readCodes(const std::vector<std::filesystem::path>& pictures,
                                   int dataMatrixEach = 0);

// The pages of a PDF drawn as PNG at dpi (pdftoppm), in page order.
std::vector<std::filesystem::path> drawPdf(const std::filesystem::path& pdf, int dpi,
                                           const std::filesystem::path& prefix);

// One region of one page (from 1) drawn as PNG at dpi: x, y, width and
// height in inches from the page's top-left.
std::filesystem::path drawPdfRegion(const std::filesystem::path& pdf, int page, int dpi, double x,
                                    double y, double width, double height,
                                    const std::filesystem::path& picture);

} // namespace tagwell::test
