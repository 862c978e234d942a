#include "commands/render_command.h"

#include "base/bounded_text.h"
#include "commands/batch_print.h"
#include "commands/cli_checks.h"
#include "commands/page_preview.h"
#include "commands/print_command.h"
#include "label/line_geometry.h"
#include "label/line_kind.h"
#include "print/code_line.h"
#include "print/replaced_chars.h"
#include "print/run_rows.h"
#include "profile/printer_profile.h"
#include "render/renderer.h"
#include "textio/text_reader.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <set>

namespace tagwell {

namespace {

constexpr const char* kPictureFooter = R"(
The picture shows continuous label stock: labels 3.5 inches wide, one inch
from row to row (or the profile's stock), side by side when the run prints
more than one across,
each character at its column and pitch in the dots of a 9-pin head, bold,
italic, underlined, wide and tall as the codes say. The codes are read as
an ESC/P or IBM Proprinter printer reads them, with the profile's reset,
line spacing and pitch codes; a character outside its label is red, and the
legend below the stock says how many there are, how many rows the whole run
has, and which styles the picture draws plain. The font is GNU Unifont
(/usr/share/unifont/unifont.hex, of the Debian package unifont), which draws
every character of every table with a glyph of its own.

Bit images (ESC *, ESC K, L, Y and Z) are drawn as round dots of the
needle's size: 0.36 mm on a 9-pin head, 0.2 mm on a 24-pin one, each
band landing up to 1/216 inch below where the stream puts it, as paper slips.
The legend names each patch of graphics (a barcode, a QR code), says
whether it lies inside its label and what it reads, decoded as a scanner
would (zbar, and libdmtx for Data Matrix, when they are installed).
)";

// What decoding the codes of a picture may take, so that a stream of
// thousands of patches of graphics still draws in a few seconds.
constexpr double kDecodeSeconds = 2;

struct PictureOptions {
    std::string output;
    long rows = kDefaultRows;
    int dpi = kDefaultDpi;
    std::optional<std::string> profile;
    bool quiet = false;
};

void addPictureOptions(CLI::App* sub, PictureOptions& o) {
    sub->add_option("-o,--output", o.output,
                    "the PNG file to write (default: the input's name with .png, in the "
                    "current folder)")
        ->type_name("FILE.png");
    sub->add_option("--rows", o.rows,
                    "label rows to draw (default " + std::to_string(kDefaultRows) + ")")
        ->type_name("N")
        ->check(wholeNumber(1, 1000, "rows from 1 to 1000"));
    sub->add_option("--dpi", o.dpi,
                    "dots per inch of the picture (default " + std::to_string(kDefaultDpi) + ")")
        ->type_name("D")
        ->check(wholeNumber(30, 600, "from 30 to 600 dots per inch"));
    sub->add_option("--profile", o.profile,
                    "the printer profile: a file, or the name of a bundled profile (default "
                    "tagwell.cfg of the current folder)")
        ->type_name("FILE|NAME");
    sub->add_flag("--quiet,-q", o.quiet, "no legend on standard output");
}

// Writes the picture and tells its legend on standard output.
int finishPicture(const RenderedPicture& pic, const PictureOptions& o, const std::string& me) {
    const std::string& path = o.output;
    if (Status s = writePng(pic.image, path); !s) {
        std::cerr << me << s.reason() << '\n';
        return 1;
    }
    if (o.quiet) return 0;
    std::cout << path << ": " << pic.image.width << " x " << pic.image.height << " pixels\n";
    for (const LegendLine& l : pic.legend)
        std::cout << "  " << l.text << '\n';
    return 0;
}

// The glyphs of the profile's table, and of 437 when a reset brings that back
// until the profile's code selects the table again.
struct ProfileGlyphs {
    GlyphSet table;
    std::optional<GlyphSet> dos;
    const GlyphSet* dosOrNull() const { return dos ? &*dos : nullptr; }
};

Result<ProfileGlyphs> loadProfileGlyphs(const PrinterProfile& profile) {
    auto table = loadDefaultGlyphs(*profile.charTable);
    if (!table) return fail(table.reason());
    ProfileGlyphs out{*table, std::nullopt};
    if (!profile.tableSelectCode.empty() && !profile.charTable->isDos()) {
        auto dos = loadDefaultGlyphs();
        if (!dos) return fail(dos.reason());
        out.dos = *dos;
    }
    return out;
}

// Without -o the picture is named after its input, in the current folder,
// as a user running `tagwell preview ADDRESS` expects to find ADDRESS.png.
Result<std::string> pictureName(const PictureOptions& o, const std::string& input) {
    if (!o.output.empty()) return o.output;
    if (input == "-") return fail("--output is required when the input is standard input");
    const std::filesystem::path stem = std::filesystem::path(input).stem();
    if (stem.empty()) return fail("--output is required: " + input + " names no file");
    return stem.string() + ".png";
}

int runRender(const std::string& input, PictureOptions o) {
    const std::string me = "tagwell render: ";
    auto named = pictureName(o, input);
    if (!named) {
        std::cerr << me << named.reason() << '\n';
        return 1;
    }
    o.output = *named;
    std::filesystem::path profilePath;
    auto profile = loadProfileNamed(o.profile, &profilePath);
    if (!profile) {
        std::cerr << me << profile.reason() << '\n';
        return 1;
    }
    std::vector<std::filesystem::path> inputs = {profilePath};
    if (input != "-") inputs.emplace_back(input);
    if (Status s = refuseInputAsOutput(o.output, o.output, inputs, input == "-"); !s) {
        std::cerr << me << s.reason() << '\n';
        return 1;
    }
    std::cerr << profileWarnings(*profile, me);
    std::FILE* in = input == "-" ? stdin : openForReading(input);
    if (!in) {
        std::cerr << me << input << ": " << std::strerror(errno) << '\n';
        return 1;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(in == stdin ? nullptr : in, std::fclose);
    auto glyphs = loadProfileGlyphs(*profile);
    if (!glyphs) {
        std::cerr << me << glyphs.reason() << '\n';
        return 1;
    }
    RenderOptions options;
    options.dpi = o.dpi;
    options.rows = o.rows;
    options.decode = true;
    options.decodeSeconds = kDecodeSeconds;
    auto pic = renderFile(in, *profile, glyphs->table, options, glyphs->dosOrNull());
    if (!pic) {
        std::cerr << me << input << ": " << pic.reason() << '\n';
        return 1;
    }
    return finishPicture(*pic, o, me);
}

// What the design does that the bytes do not show: lines cut at their
// widest pitch, styles without a code in this profile.
void noteDesign(const LabelDesign& design, const PrinterProfile& profile, std::set<int>& cut,
                LabelRenderer& renderer) {
    for (int i = 1; i <= design.lineCount; ++i) {
        const LabelLine& line = design.line(i);
        auto pitch = fitPitch(pitchNumber(line), line.text.size(), profile);
        if (!pitch || cut.count(i)) continue;
        long fits = profile.charsPerLine(*pitch);
        if (static_cast<long>(line.text.size()) <= fits) continue;
        cut.insert(i);
        renderer.addNote({"Line " + std::to_string(i) + " is cut to " + std::to_string(fits) +
                              " of its " + std::to_string(line.text.size()) +
                              " characters: no pitch of the profile holds it.",
                          true});
    }
}

void noteEmptyStyles(const LabelDesign& design, const PrinterProfile& profile,
                     LabelRenderer& renderer) {
    std::string letters;
    for (std::size_t j = 0; j < kStyleLetters.size(); ++j) {
        if (!profile.styleCodes[j].empty()) continue;
        for (int i = 1; i <= design.lineCount; ++i)
            if (design.line(i).styles.has(kStyleLetters[j])) {
                letters += (letters.empty() ? "" : " ") + std::string(1, kStyleLetters[j]);
                break;
            }
    }
    if (!letters.empty())
        renderer.addNote(
            {"Styles without a code in this profile, printed plain: " + letters + ".", false});
}

// What prints in place of the characters the table lacks, in the warning
// colour. The legend is drawn in the table, which cannot show them: they are
// named by their code points.
void noteReplacements(const ReplacedChars& found, const CharTable& table, LabelRenderer& renderer) {
    // As tagwell print's warnings: a record of thousands is cut, counted.
    constexpr std::size_t kListed = 5, kPlaceLimit = 240;
    if (found.empty()) return;
    renderer.addNote({std::to_string(found.charCount) +
                          (found.charCount == 1 ? " character is" : " characters are") +
                          " not in the printer's table " + std::to_string(table.number()) +
                          "; printed in their place (in red):",
                      true});
    for (std::size_t i = 0; i < std::min(kListed, found.places.size()); ++i)
        renderer.addNote({boundedLine("  " + placeForScreen(found.places[i]), kPlaceLimit), true});
    if (found.placeCount > static_cast<long>(kListed))
        renderer.addNote({"  ... and " +
                              std::to_string(found.placeCount - static_cast<long>(kListed)) +
                              " more records or lines.",
                          true});
}

// What the legend says of the run's inputs before any row is drawn; false
// when no character of them was replaced.
bool noteInputs(RunInputs& in, LabelRenderer& renderer) {
    noteEmptyStyles(in.design, in.profile, renderer);
    const ReplacedChars found = findReplacements(in);
    noteReplacements(found, *in.profile.charTable, renderer);
    return !found.empty();
}

// The rows drawn composed again with the bytes that stand in for replaced
// characters swapped: where a row differs from the real one, such a
// character prints. Empty when the merge file cannot be read again.
std::vector<std::string> swappedRows(RunInputs& in, long fromRow, long rows) {
    LabelDesign design = withStandInsSwapped(in.design);
    std::optional<MergeFile> merge;
    if (in.mergeFile) {
        merge = mergeAgain(in);
        if (!merge) return {};
        merge->swapStandIns();
    }
    PrintRun run = in.run;
    RunRows swapped(design, run, in.profile, merge, in.serialShift);
    std::vector<std::string> out;
    std::string bytes;
    composeRows(swapped, in.profile, fromRow, bytes, [&](const RunRows&) {
        out.push_back(std::move(bytes));
        bytes.clear();
        return static_cast<long>(out.size()) < rows;
    });
    return out;
}

// Row number row fed in pieces, those that differ from its swapped form
// marked as stand-ins. A row not swapped, or of another length (a code whose
// width its data sets), marks nothing.
void feedRow(LabelRenderer& renderer, std::string_view real,
             const std::vector<std::string>& swappedRows, long row) {
    const std::string_view swapped = row < static_cast<long>(swappedRows.size())
                                         ? swappedRows[static_cast<std::size_t>(row)]
                                         : std::string_view();
    if (real.size() != swapped.size()) {
        renderer.feed(real);
        return;
    }
    for (std::size_t i = 0, j = 0; i < real.size(); i = j) {
        const bool differs = real[i] != swapped[i];
        while (j < real.size() && (real[j] != swapped[j]) == differs)
            ++j;
        renderer.feed(real.substr(i, j - i), differs);
    }
}

// Why RunRows refused a line.
std::string refusal(const RunRows& rows) {
    return rows.fault().line ? rows.fault().reason : "pitch is not one of 1 to 8";
}

// Why tagwell print would stop the run; empty when it would not.
std::string stopProblem(RunEnd end, const RunRows& rows, const RunInputs& in) {
    if (end == RunEnd::Refused)
        return "line " + std::to_string(rows.refusedLine()) + ": " + refusal(rows) +
               "; the run stops there";
    if (!rows.status()) return mergeName(in) + ": " + rows.status().reason();
    return {};
}

// What a symbol of the design that reads as nothing was meant to be.
std::string codeKindOf(const LabelDesign& design) {
    const int line = codeLineOf(design);
    if (line == 0) return {};
    return std::string(kindName(readLineKind(design.line(line).styles.field())->code->kind));
}

// The picture asked for, of rows that the run's composition ends, the first
// of them row firstRow of the run.
RenderOptions previewOptions(const PictureOptions& o, const RunInputs& in, long firstRow) {
    RenderOptions options;
    options.dpi = o.dpi;
    options.rows = o.rows;
    options.across = in.run.across;
    options.expectedKind = codeKindOf(in.design);
    options.rowsByCaller = true;
    options.firstRow = firstRow;
    options.decode = true;
    options.decodeSeconds = kDecodeSeconds;
    return options;
}

// Composes the rows drawn and feeds them to the renderer; the rows past them
// are counted, not composed: their merge records are read, but no symbol of
// theirs is encoded.
RunEnd drawRun(RunRows& rows, RunInputs& in, long fromRow, long drawRows,
               const std::vector<std::string>& swapped, LabelRenderer& renderer) {
    std::set<int> cut;
    long drawn = 0;
    std::string bytes;
    RunEnd end = composeRows(rows, in.profile, fromRow, bytes, [&](const RunRows&) {
        noteDesign(in.design, in.profile, cut, renderer);
        feedRow(renderer, bytes, swapped, drawn++);
        bytes.clear();
        renderer.endRow();
        return drawn < drawRows;
    });
    if (end == RunEnd::Stopped) {
        long more = 0;
        while (rows.next())
            ++more;
        renderer.addRows(more);
        end = RunEnd::Done;
    }
    renderer.feed(bytes);
    return end;
}

int runPreview(BatchOptions batch, PictureOptions o) {
    const std::string me = "tagwell preview: ";
    auto named = pictureName(o, batch.label);
    if (!named) {
        std::cerr << me << named.reason() << '\n';
        return 1;
    }
    o.output = *named;
    batch.profile = o.profile;
    auto loaded = loadRunInputs(batch);
    Status kept = loaded ? refuseInputAsOutput(o.output, o.output, inputPaths(*loaded, batch),
                                               batch.merge == "-")
                         : Status(fail(loaded.reason()));
    if (!kept) {
        std::cerr << me << kept.reason() << '\n';
        return 1;
    }
    RunInputs& in = *loaded;
    std::cerr << profileWarnings(in.profile, me) << runWarnings(in, me);
    // A page printer's pages, from the drawing of its PDF.
    if (in.pages)
        return runPagePreview(in, *in.pages, {o.output, o.rows, o.dpi, o.quiet, batch.fromRow}, me);
    auto glyphs = loadProfileGlyphs(in.profile);
    if (!glyphs) {
        std::cerr << me << glyphs.reason() << '\n';
        return 1;
    }
    const RenderOptions options = previewOptions(o, in, batch.fromRow);
    if (Status ok = checkRenderOptions(options); !ok) {
        std::cerr << me << ok.reason() << '\n';
        return 1;
    }
    LabelRenderer renderer(in.profile, glyphs->table, options, glyphs->dosOrNull());
    std::vector<std::string> swapped;
    if (noteInputs(in, renderer)) swapped = swappedRows(in, batch.fromRow, o.rows);
    RunRows rows(in.design, in.run, in.profile, in.mergeFile, in.serialShift);
    const RunEnd end = drawRun(rows, in, batch.fromRow, o.rows, swapped, renderer);
    const std::string problem = stopProblem(end, rows, in);
    if (!problem.empty()) renderer.addNote({"tagwell print would stop: " + problem + ".", true});
    int status = finishPicture(renderer.finish(), o, me);
    if (!problem.empty()) {
        std::cerr << me << problem << '\n';
        return 1;
    }
    return status;
}

} // namespace

void addRenderCommand(CLI::App& cli, int& status) {
    struct Parsed {
        std::string input;
        PictureOptions picture;
    };
    auto p = std::make_shared<Parsed>();
    CLI::App* sub =
        cli.add_subcommand("render", "draw a printed byte stream (/OUT= file) as a PNG");
    sub->footer(std::string(kPictureFooter) + R"(
FILE is the byte stream as tagwell printed it to a file (tagwell
/OUT=labels.prn, tagwell print ... /OUT=labels.prn), or - for standard input.
A long stream is read only as far as the rows drawn need and counted on (the
first 256 MB).

Examples:
  tagwell /OUT=labels.prn             (then print from the screens)
  tagwell render labels.prn --profile epson-fx-9pin     (writes labels.png)
  tagwell render labels.prn --rows 10 --dpi 100 -o first-ten-rows.png
)");
    sub->add_option("FILE", p->input, "the printer byte stream; - for standard input")
        ->required()
        ->type_name("");
    addPictureOptions(sub, p->picture);
    sub->callback([p, &status] { status = runRender(p->input, p->picture); });
}

void addPreviewCommand(CLI::App& cli, int& status) {
    struct Parsed {
        RunArguments run;
        PictureOptions picture;
    };
    auto p = std::make_shared<Parsed>();
    CLI::App* sub = cli.add_subcommand("preview", "draw what tagwell print would print, as a PNG");
    sub->footer(std::string(kPictureFooter) + R"(
LABEL and the options are those of tagwell print (without the device): the
run is composed exactly as tagwell print would send it and drawn. --serial-file
only reads its number. What prints in place of a character the printer's
table lacks is red too.

Examples:
  tagwell preview ADDRESS                    (writes ADDRESS.png)
  tagwell preview ADDRESS --count 6 --across 2 -o address.png
  tagwell preview MAILING --profile ibm-proprinter --rows 5 -o mailing.png
)");
    sub->add_option("LABEL", p->run.batch.label, "the label file")->required()->type_name("");
    addRunOptions(sub, p->run, "start the serial field at the number in FILE (it is not written)",
                  "draw the run from the start of row N, as if rows 1 to N-1 had been printed");
    addPictureOptions(sub, p->picture);
    sub->callback([p, &status] {
        takeRunOptions(p->run);
        status = runPreview(p->run.batch, p->picture);
    });
}

} // namespace tagwell
