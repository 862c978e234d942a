#include "label/label_file.h"

#include "textio/charset.h"
#include "textio/numbers.h"
#include "textio/text_reader.h"

#include <algorithm>
#include <optional>

namespace tagwell {

namespace {

bool isLineEnd(int c) {
    return c == '\r' || c == '\n';
}
bool isDigit(int c) {
    return c >= '0' && c <= '9';
}

void skipBlanks(TextReader& r) {
    while (r.peek() == ' ')
        r.get();
}

// An optional sign, then a digit or a point and a digit.
bool startsWithNumber(std::string_view text) {
    // "-.5" passes, while "+" or "." alone runs past the end of the text and gives false.
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i < text.size() && text[i] == '.') ++i;
    return i < text.size() && isDigit(text[i]);
}

// One quoted or unquoted string field of a field line.
std::optional<std::string> readStringField(TextReader& r) {
    // End of input gives no value at all, so the caller can tell a file that stops short from a
    // field that is merely empty.
    if (r.atEnd()) return std::nullopt;
    skipBlanks(r);
    std::string value;
    if (r.peek() == '"') {
        r.get();
        // Up to the next quote, line ends included.
        for (int c = r.peek(); c >= 0 && c != '"'; c = r.peek())
            value.push_back(static_cast<char>(r.get()));
        if (r.peek() == '"') r.get();
        skipBlanks(r);
        // Anything else after the quote is left for the next field.
        int c = r.peek();
        if (c == ',')
            r.get();
        else if (isLineEnd(c))
            r.skipLineEnd();
        return value;
    }
    // A lone LF ends the field as it ends a line, so LF-only files read alike.
    for (int c = r.peek(); c >= 0 && c != ',' && !isLineEnd(c); c = r.peek())
        value.push_back(static_cast<char>(r.get()));
    if (r.peek() == ',')
        r.get();
    else
        r.skipLineEnd();
    // For a value that is empty or all blanks the search gives npos, and npos + 1 wraps to 0, so
    // everything is erased.
    value.erase(value.find_last_not_of(' ') + 1);
    return value;
}

} // namespace

bool readLabelText(TextReader& reader, LabelDesign& design, Utf8ToTable* utf8) {
    design.replaced.clear();
    std::vector<Replacement> found;
    auto convert = [&](std::string& field, long line) {
        if (!utf8) return;
        field = utf8->convert(field, &found);
        for (Replacement& r : found)
            design.replaced.push_back({line, std::move(r), field});
        found.clear();
    };
    auto countText = reader.readFieldText();
    if (!countText) return false;
    // An empty count line is a count of 0; text that is no number is an error.
    if (!countText->empty() && !startsWithNumber(*countText)) return false;
    auto count = toInt16(parseNumber(*countText));
    if (!count || *count > kLabelSlots) return false;
    design.lineCount = *count;
    for (int i = 1; i <= *count; ++i) {
        LabelLine& line = design.line(i);
        // Each field is stored as soon as it is read.
        auto readField = [&]() -> std::optional<std::string> {
            const long at = reader.lineNumber();
            auto value = readStringField(reader);
            if (value) convert(*value, at);
            return value;
        };
        auto pitch = readField();
        if (!pitch) return false;
        line.pitch = std::move(*pitch);
        auto center = readField();
        if (!center) return false;
        line.center = std::move(*center);
        auto styles = readField();
        if (!styles) return false;
        line.styles = std::move(*styles);
        const long at = reader.lineNumber();
        auto text = reader.readLine();
        if (!text) return false;
        line.text = std::move(*text);
        convert(line.text, at);
    }
    return true;
}

Status loadLabelFile(const std::filesystem::path& path, LabelDesign& design) {
    const TextEncoding encoding = detectFileEncoding(path);
    auto reader = TextReader::open(path);
    if (!reader) return fail(reader.reason());
    design.fileEncoding = encoding;
    design.fileName = path.filename().string();
    std::optional<Utf8ToTable> utf8;
    if (isUtf8(encoding)) utf8.emplace(*design.table);
    skipByteOrderMark(*reader, encoding);
    bool whole = readLabelText(*reader, design, utf8 ? &*utf8 : nullptr);
    if (!reader->status()) return reader->status();
    if (!whole) return fail("line " + std::to_string(reader->lineNumber()) + ": not a label file");
    return {};
}

std::string labelFileBytes(const LabelDesign& design) {
    std::string out = numberLine(design.lineCount);
    const int lines = std::min<int>(design.lineCount, kLabelSlots);
    for (int i = 1; i <= lines; ++i) {
        const LabelLine& line = design.line(i);
        out += '"' + line.pitch.field() + "\",\"" + line.center.field() + "\",\"" +
               line.styles.field() + '"';
        out += kCrLf;
        out += line.text;
        out += kCrLf;
    }
    if (!isUtf8(design.fileEncoding)) return out;
    return std::string(design.fileEncoding == TextEncoding::Utf8Bom ? kUtf8Bom : "") +
           design.table->toUtf8(out);
}

} // namespace tagwell
