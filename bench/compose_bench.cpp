// Composing printed label lines as a print run does, without the terminal
// or the device: lines per second for one and two across at several pitches,
// and a serial-numbered Code 128 line: the library's encoding alone, the
// modules read from it, and the row's bit images.
#include "label/barcode_kind.h"
#include "label/label_design.h"
#include "label/line_kind.h"
#include "print/barcode_line.h"
#include "print/barcode_symbol.h"
#include "print/compose.h"
#include "print/escp_encoder.h"
#include "profile/bit_image.h"
#include "profile/printer_profile.h"

#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

using namespace tagwell;

// The bundled Epson 9-pin profile: real control codes and pitches 10, 12,
// 17.16, 20, 5, 6, 8.58 and 10 cpi.
const PrinterProfile& profile() {
    static const PrinterProfile p = [] {
        try {
            return loadPrinterProfile(TAGWELL_SOURCE_DIR "/examples/epson-fx-9pin.cfg");
        } catch (const std::exception& e) {
            std::cerr << "compose_bench: " << e.what() << '\n';
            std::exit(1);
        }
    }();
    return p;
}

// A centred line with a serial field and two styles, worked out once as a
// run does, then appended row after row; 15 characters fit every pitch of
// the profile, so the asked pitch is the one printed.
void appendSerialLine(benchmark::State& state) {
    const PrinterProfile& p = profile();
    const LabelLine line{std::to_string(state.range(0)), "Y", "AD", "ACME No. |0001|"};
    const int across = static_cast<int>(state.range(1));
    const LineRequest request{
        .lineNumber = 2, .lineCount = 5, .across = across, .labelCount = 100000};
    const PitchTable table(p);
    PreparedLine prepared;
    prepared.prepare(line.text, LineShape(line, request, p), request, table);
    const EscpEncoder encoder(p);
    TextLine laid;
    std::string out;
    std::size_t bytes = 0;
    long row = 1;
    for (auto _ : state) {
        out.clear();
        // Every row gives the serial field a new value.
        prepared.layOut(row, laid);
        encoder.text(laid, out);
        bytes += out.size();
        benchmark::DoNotOptimize(out.data());
        if (++row > 100000) row = 1;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(appendSerialLine)->ArgNames({"pitch", "across"})->ArgsProduct({{1, 2, 3, 5}, {1, 2}});

// A merged line: a new text of 20 characters at 10 cpi worked out for every
// record, then appended once.
void prepareMergedLine(benchmark::State& state) {
    const PrinterProfile& p = profile();
    const LabelLine line{"1", "Y", "", ""};
    const LineRequest request{
        .lineNumber = 3, .lineCount = 5, .across = static_cast<int>(state.range(0))};
    const PitchTable table(p);
    const LineShape shape(line, request, p);
    PreparedLine prepared;
    const EscpEncoder encoder(p);
    TextLine laid;
    std::string text = "000001 Long Street  ", out;
    for (auto _ : state) {
        prepared.prepare(text, shape, request, table);
        out.clear();
        prepared.layOut(1, laid);
        encoder.text(laid, out);
        benchmark::DoNotOptimize(out.data());
        text[5] = static_cast<char>('0' + (text[5] - '0' + 1) % 10);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(prepareMergedLine)->ArgName("across")->Arg(1)->Arg(2);

// The data of asset tag n, as the example label gives it.
int tagData(char (&data)[16], long n) {
    return std::snprintf(data, sizeof data, "NPL-%06ld", n % 1000000);
}

// libzint alone: what every symbol costs before tagwell reads it.
void zintEncode(benchmark::State& state) {
    zint_symbol* symbol = ZBarcode_Create();
    char data[16];
    long n = 1;
    for (auto _ : state) {
        ZBarcode_Clear(symbol);
        symbol->symbology = BARCODE_CODE128;
        symbol->input_mode = DATA_MODE;
        int length = tagData(data, n++);
        benchmark::DoNotOptimize(
            ZBarcode_Encode(symbol, reinterpret_cast<unsigned char*>(data), length));
    }
    ZBarcode_Delete(symbol);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(zintEncode);

// The same through tagwell's encoder: the checks, libzint, the bars read.
void encodeModules(benchmark::State& state) {
    BarcodeEncoder encoder;
    BarcodeModules modules;
    char data[16];
    long n = 1;
    for (auto _ : state) {
        int length = tagData(data, n++);
        Status s = encoder.encode(
            Symbology::Code128, std::string_view(data, static_cast<std::size_t>(length)), modules);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(encodeModules);

// The whole barcode of a row of the example asset tag: encoded, painted and
// laid out, and its three bands painted and appended (about 1,000 bytes),
// one and two across.
void appendBarcodeRow(benchmark::State& state) {
    const PrinterProfile& p = profile();
    const int across = static_cast<int>(state.range(0));
    LabelDesign design;
    design.lineCount = 6;
    for (int k = 1; k <= 6; ++k)
        design.line(k) = {"1", "Y", "", k == 3 ? "" : "LINE"};
    design.line(2) = {"1", "Y", "#", "NPL-|000001|"};
    BarcodeLine line;
    BarcodeKind kind = *readLineKind("#")->barcode;
    if (!line.prepare(barcodeSetup(design, 2, kind, *bitImageMode(p), p, across, 100000), p,
                      PitchTable(p))) {
        state.SkipWithError("the barcode line could not be prepared");
        return;
    }
    std::string out;
    char left[16], right[16];
    long n = 1;
    EscpEncoder encoder(p);
    BarcodeBlockLayout block;
    for (auto _ : state) {
        out.clear();
        std::string_view l(left, static_cast<std::size_t>(tagData(left, n++)));
        std::optional<std::string> r;
        if (across == 2) r.emplace(right, static_cast<std::size_t>(tagData(right, n++)));
        Status made = line.layOut(l, r, block);
        if (made) encoder.barcode(block, out);
        benchmark::DoNotOptimize(made);
    }
    state.SetItemsProcessed(state.iterations() * across);
}
BENCHMARK(appendBarcodeRow)->ArgName("across")->Arg(1)->Arg(2);

} // namespace

BENCHMARK_MAIN();
