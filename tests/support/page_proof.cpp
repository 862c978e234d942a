/*
 * Runs outside programs through the shell and turns what they give into word boxes, decoded codes
 * and drawn pages. Paths pass through quoted() on their way into a command. The readers take
 * standard output from runCapture() and drop the error output, so an absent tool looks like an
 * empty result; haveTool() can tell the two apart beforehand. The drawing functions work with the
 * files that pdftoppm leaves on disk.
 */
#include "page_proof.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sys/wait.h>

namespace tagwell::test {

namespace {

// Inside single quotes the shell takes everything literally except the quote itself, which has to
// close, escape and reopen: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string unescaped(std::string s) {
    // &amp; must come last: done first, it would turn &amp;lt; into &lt; and then into <, though
    // the text meant is &lt;.
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (auto [from, to] : entities)
        for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += 1)
            s.replace(at, std::string(from).size(), to);
    return s;
}

} // namespace

bool haveTool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string runCapture(const std::string& command, int* status) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) {
        if (status) *status = -1;
        return out;
    }
    std::array<char, 65536> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0)
        out.append(buffer.data(), n);
    int rc = ::pclose(p);
    // pclose() gives a wait status, not the exit code. A command ended by a signal has no exit
    // code and is reported as -1, like a shell that could not be started.
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

std::vector<WordBox> pdfWords(const std::filesystem::path& pdf, std::vector<PageBox>* pages) {
    std::string html = runCapture("pdftotext -bbox " + quoted(pdf.string()) + " - 2>/dev/null");
    std::vector<WordBox> words;
    static const std::regex pageTag(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    static const std::regex wordTag(
        R"re(<word xMin="(-?[0-9.]+)" yMin="(-?[0-9.]+)" xMax="(-?[0-9.]+)" yMax="(-?[0-9.]+)">([^<]*)</word>)re");
    int page = 0;
    std::size_t at = 0;
    while (at < html.size()) {
        std::size_t next = html.find('<', at);
        if (next == std::string::npos) break;
        std::smatch m;
        // The match results point into this string, so it must live as long as they are used. A
        // whole word element has to fit into the 400 characters to be found.
        std::string rest = html.substr(next, 400);
        // match_continuous ties the match to the start of rest. Without it a tag further on in the
        // window would be found from several starting points and counted more than once.
        if (std::regex_search(rest, m, pageTag, std::regex_constants::match_continuous)) {
            ++page;
            if (pages) pages->push_back({std::stod(m[1]), std::stod(m[2])});
        } else if (std::regex_search(rest, m, wordTag, std::regex_constants::match_continuous)) {
            words.push_back({page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]),
                             std::stod(m[4]), unescaped(m[5])});
        }
        at = next + 1;
    }
    return words;
}

std::vector<std::string> readCodes(const std::vector<std::filesystem::path>& pictures,
                                   int dataMatrixEach) {
    std::vector<std::string> codes;
    for (const auto& picture : pictures) {
        // zbarimg: one "TYPE:data" a line (-q); the data may hold line ends,
        // each symbol's raw data is a line here (the codes of the tests hold none).
        std::string zbar =
            runCapture("zbarimg -q --raw " + quoted(picture.string()) + " 2>/dev/null");
        std::size_t start = 0;
        // Running i up to the size itself also takes a last line that has no line end. Empty lines
        // are skipped: "A\n\nB" gives A and B.
        for (std::size_t i = 0; i <= zbar.size(); ++i)
            if (i == zbar.size() || zbar[i] == '\n') {
                if (i > start) codes.push_back(zbar.substr(start, i - start));
                start = i + 1;
            }
        if (dataMatrixEach < 1) continue;
        std::string dmtx = runCapture("dmtxread -n -N " + std::to_string(dataMatrixEach) + " " +
                                      quoted(picture.string()) + " 2>/dev/null");
        start = 0;
        for (std::size_t i = 0; i <= dmtx.size(); ++i)
            if (i == dmtx.size() || dmtx[i] == '\n') {
                if (i > start) codes.push_back(dmtx.substr(start, i - start));
                start = i + 1;
            }
    }
    return codes;
}

std::vector<std::filesystem::path> drawPdf(const std::filesystem::path& pdf, int dpi,
                                           const std::filesystem::path& prefix) {
    std::system(("pdftoppm -r " + std::to_string(dpi) + " -png " + quoted(pdf.string()) + " " +
                 quoted(prefix.string()))
                    .c_str());
    // Collects by name, so PNG files already there from an earlier drawing with the same prefix
    // come back too. The prefix needs a directory part, since directory_iterator throws on an
    // empty path.
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(prefix.parent_path()))
        if (e.path().filename().string().rfind(prefix.filename().string() + "-", 0) == 0 &&
            e.path().extension() == ".png")
            out.push_back(e.path());
    // Directory order is unspecified. Sorting by name gives page order because pdftoppm pads the
    // page numbers with zeros to equal length.
    std::sort(out.begin(), out.end());
    return out;
}

std::filesystem::path drawPdfRegion(const std::filesystem::path& pdf, int page, int dpi, double x,
                                    double y, double width, double height,
                                    const std::filesystem::path& picture) {
    auto px = [dpi](double inches) { return std::to_string(std::lround(inches * dpi)); };
    const std::string p = std::to_string(page);
    std::filesystem::path stem = picture;
    // pdftoppm adds .png to the name by itself, so the extension is taken off first; the returned
    // path ends in .png whatever extension the caller gave.
    stem.replace_extension();
    std::system(("pdftoppm -r " + std::to_string(dpi) + " -png -singlefile -f " + p + " -l " + p +
                 " -x " + px(x) + " -y " + px(y) + " -W " + px(width) + " -H " + px(height) + " " +
                 quoted(pdf.string()) + " " + quoted(stem.string()))
                    .c_str());
    return stem.string() + ".png";
}

} // namespace tagwell::test
