// Composing printed label lines, without the terminal or the device: lines
// per second for one and two across at several pitches.
#include "label/label_design.h"
#include "print/compose.h"
#include "profile/printer_profile.h"

#include <benchmark/benchmark.h>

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

// A centred line with a serial field and two styles; 15 characters fit
// every pitch of the profile, so the asked pitch is the one printed.
void composeSerialLine(benchmark::State& state) {
    const PrinterProfile& p = profile();
    const LabelLine line{std::to_string(state.range(0)), "Y", "AD", "ACME No. |0001|"};
    const int across = static_cast<int>(state.range(1));
    LineRequest request{2, 5, across, 100000, 1};
    std::size_t bytes = 0;
    for (auto _ : state) {
        ComposedLine out = composeLabelLine(line, request, p);
        bytes += out.bytes.size();
        benchmark::DoNotOptimize(out);
        // Every row gives the serial field a new value.
        if (++request.row > 100000) request.row = 1;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(composeSerialLine)->ArgNames({"pitch", "across"})->ArgsProduct({{1, 2, 3, 5}, {1, 2}});

// A plain centred line of 30 characters at 10 cpi: no serial field.
void composePlainLine(benchmark::State& state) {
    const PrinterProfile& p = profile();
    const LabelLine line{"1", "Y", "", "Fragile - handle with care  30"};
    const LineRequest request{5, 5, static_cast<int>(state.range(0)), 100000, 1};
    for (auto _ : state) {
        ComposedLine out = composeLabelLine(line, request, p);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(composePlainLine)->ArgName("across")->Arg(1)->Arg(2);

} // namespace

BENCHMARK_MAIN();
