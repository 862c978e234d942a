// 2D codes read back from the stream: drawn as round dots of the needle's
// size (a 9-pin dot 0.36 mm across, a 24-pin dot 0.2 mm; each band
// landing 0 to 1/216 inch below where it was commanded, drifting slowly) and decoded as a
// phone would (zbar for QR codes, libdmtx for Data Matrix).
#include "decode_support.h"

#include <gtest/gtest.h>

namespace tagwell::test {
namespace {

const std::string kUrl = "https://tag.example/a/0042";

TEST(CodeRoundTrip, EveryGraphicsProfileDecodesItsCodes) {
    for (const char* name :
         {"epson-fx-9pin", "epson-lq-24pin", "epson-lq-852", "epson-lq-866", "ibm-proprinter"}) {
        const PrinterProfile p = bundled(name);
        auto g = codeGraphicsFor(p);
        ASSERT_TRUE(g) << g.reason();
        for (CodeKind kind : {CodeKind::qr, CodeKind::dataMatrix}) {
            auto m = encodeMatrix(kind, kUrl);
            ASSERT_TRUE(m) << m.reason();
            RenderedPicture pic = renderStream(symbolStream(*m, *g, p), p);
            EXPECT_EQ(decodeOnly(pic), kUrl) << name << " " << kindName(kind);
        }
    }
}

TEST(CodeRoundTrip, EveryQrLevelDecodes) {
    const PrinterProfile fx = bundled("epson-fx-9pin");
    const CodeGraphics g = *codeGraphicsFor(fx);
    for (char level : {'L', 'M', 'Q', 'H'}) {
        auto m = encodeMatrix(CodeKind::qr, "ASSET-0007", level);
        ASSERT_TRUE(m) << m.reason();
        EXPECT_EQ(decodeOnly(renderStream(symbolStream(*m, g, fx), fx), Decoders::zbar),
                  "ASSET-0007")
            << level;
    }
}

// The picture must see what spoils a code on paper, or the round trips
// prove nothing.
TEST(CodeRoundTrip, SeamsAndADeadNeedleDoNotDecode) {
    const PrinterProfile fx = bundled("epson-fx-9pin");
    CodeGraphics once = *codeGraphicsFor(fx);
    once.strikeTwice = false;
    auto m = encodeMatrix(CodeKind::qr, kUrl);
    ASSERT_TRUE(m);
    EXPECT_EQ(decodeOnly(renderStream(symbolStream(*m, once, fx), fx), Decoders::zbar), "")
        << "the second strike left out";
    const CodeGraphics twice = *codeGraphicsFor(fx);
    auto deadNeedle = [](std::string& band) {
        for (char& b : band)
            b = static_cast<char>(b & ~0x10); // the fourth pin from the top
    };
    EXPECT_EQ(decodeOnly(renderStream(symbolStream(*m, twice, fx, deadNeedle), fx), Decoders::zbar),
              "")
        << "one needle left out of every band";
}

} // namespace
} // namespace tagwell::test
