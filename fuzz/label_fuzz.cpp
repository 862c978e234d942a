// The label file reader on arbitrary bytes: no crash, the count stays within
// the design, and a design that was read whole survives a write and re-read.
#include "label/label_design.h"
#include "label/label_file.h"
#include "textio/text_reader.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tagwell;
    LabelDesign design;
    TextReader reader(std::string(reinterpret_cast<const char*>(data), size));
    bool whole = readLabelText(reader, design);
    if (design.lineCount > kLabelSlots) __builtin_trap();
    if (!whole) return 0;
    // Fields without quotes or line ends must read back as written.
    bool plain = true;
    for (int i = 1; i <= design.lineCount; ++i) {
        const LabelLine& l = design.line(i);
        for (const std::string* f :
             {&l.pitch.field(), &l.center.field(), &l.styles.field(), &l.text})
            if (f->find_first_of("\"\r\n\x1a") != std::string::npos ||
                f->find('\0') != std::string::npos)
                plain = false;
    }
    if (!plain) return 0;
    LabelDesign again;
    TextReader copy(labelFileBytes(design));
    if (!readLabelText(copy, again) || again.lineCount != design.lineCount) __builtin_trap();
    for (int i = 1; i <= design.lineCount; ++i)
        if (!(again.line(i) == design.line(i))) __builtin_trap();
    return 0;
}
