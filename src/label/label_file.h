// Label files (*.LBL): reading and the bytes written.
#pragma once

#include "base/result.h"
#include "label/label_design.h"

#include <filesystem>

#include <string>

namespace tagwell {

class TextReader;
class Utf8ToTable;

// Reads the label file at path, without a screen; the failure says why
// ("line 7: not a label file", or the reason the file cannot be read).
Status loadLabelFile(const std::filesystem::path& path, LabelDesign& design);

// The reading rules alone: false on a failure, with every field read before it
// stored. A count that is not a number, beyond 16 bits or above 12 is a
// failure and is not stored; a count of 0 or less reads no lines. With a
// converter the file is UTF-8 (its mark already passed over) and every field
// is stored in the converter's table, the characters it lacks noted in the
// design by line.
bool readLabelText(TextReader& reader, LabelDesign& design, Utf8ToTable* utf8 = nullptr);

// The file's bytes for the design: the count line, then a field line and a
// text line for each of lines 1..lineCount, CR LF each; in UTF-8 (with its
// mark when the file had one) when the design was loaded from a UTF-8 file;
// else in the design's table, byte for byte.
std::string labelFileBytes(const LabelDesign& design);

} // namespace tagwell
