/*
 * Turns names typed the DOS way into Linux paths. driveDirectory finds a drive letter's folder in
 * the environment; resolveDrivePath joins the rest of the name to it without looking at the disk,
 * while resolveTypedName walks down one folder at a time through findEntry, which matches disk
 * names in the printer's table. labelSaveName and saveNameIsCut work on the text of the answer
 * alone and share typedBaseName, so they agree on where the base name starts and ends.
 */
#include "label/drives.h"

#include "textio/ascii.h"
#include "textio/charset.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace tagwell {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBaseNameLength = 8;

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// Looks at the first two characters only, so "A:NAME" passes; callers that want a bare drive also
// test that the size is 2.
bool hasDrive(std::string_view name) {
    return name.size() >= 2 && name[1] == ':' && isAsciiLetter(name[0]);
}

// Names are typed the DOS way: a backslash separates directories.
std::string withSlashes(std::string_view name) {
    std::string out(name);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// Empty parts are dropped, so "a//b\" gives "a" and "b". The trailing separator leaves no trace
// here, which is why resolveTypedName tests for it itself.
std::vector<std::string> components(std::string_view path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (!isSeparator(c)) {
            part.push_back(c);
        } else if (!part.empty()) {
            parts.push_back(std::move(part));
            // A moved-from string holds an unspecified value, so it is emptied before the next
            // part is gathered.
            part.clear();
        }
    }
    if (!part.empty()) parts.push_back(std::move(part));
    return parts;
}

// With an error_code a failed lookup reads as false instead of throwing.
bool isDirectory(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}
bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec) && !fs::is_directory(p, ec);
}

// The entry of dir named `typed` (the table's bytes): the typed name itself
// when it is there, else the first in name order that matches without regard
// to case.
std::optional<fs::path> findEntry(const fs::path& dir, const std::string& typed, bool wantDir,
                                  const CharTable& table) {
    const fs::path exact = dir / table.toUtf8(typed);
    if (wantDir ? isDirectory(exact) : isFile(exact)) return exact;
    std::error_code ec;
    // The walk starts from an empty path for a relative name, and an empty path cannot be listed.
    // "." stands in for the listing only, so results and messages carry no "./" in front.
    fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end;
    std::optional<std::string> found;
    for (; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!table.equalsNoCase(diskNameToText(name, table), typed)) continue;
        // A directory is listed in no fixed order, so the lowest name wins: with "Names.txt" and
        // "NAMES.txt" on disk, "names.txt" finds "NAMES.txt".
        if ((wantDir ? isDirectory(dir / name) : isFile(dir / name)) && (!found || name < *found))
            found = name;
    }
    if (!found) return std::nullopt;
    return dir / *found;
}

} // namespace

std::optional<std::string> driveProblem(std::string_view drive, const CharTable& table) {
    if (drive.empty()) return std::nullopt;
    if (drive.size() != 2 || !hasDrive(drive)) return "a drive is a letter";
    std::string var = std::string("TAGWELL_DRIVE_") + toUpperAscii(drive[0]);
    auto dir = driveDirectory(drive);
    if (!dir) return var + " is not set";
    if (!isDirectory(*dir)) return var + ": no folder " + pathForScreen(*dir, table);
    return std::nullopt;
}

std::optional<fs::path> driveDirectory(std::string_view drive) {
    if (drive.empty()) return fs::path(".");
    if (drive.size() != 2 || !hasDrive(drive)) return std::nullopt;
    std::string var = std::string("TAGWELL_DRIVE_") + toUpperAscii(drive[0]);
    const char* dir = std::getenv(var.c_str());
    // A variable set to nothing counts as not set.
    if (!dir || !*dir) return std::nullopt;
    return fs::path(dir);
}

std::optional<fs::path> resolveDrivePath(std::string_view name) {
    // Only the colon is tested, so "1:NAME" reaches driveDirectory and comes back empty;
    // resolveTypedName takes the same name as an ordinary file name.
    if (name.size() >= 2 && name[1] == ':') {
        auto dir = driveDirectory(name.substr(0, 2));
        if (!dir) return std::nullopt;
        // "A:\NAME" is the top of drive A, not the root of the file system.
        std::string rest = withSlashes(name.substr(2));
        // Joining a path that begins with "/" would replace the drive's folder, so leading slashes
        // go; a rest of slashes alone becomes empty.
        std::size_t skip = rest.find_first_not_of('/');
        rest.erase(0, skip == std::string::npos ? rest.size() : skip);
        return *dir / rest;
    }
    return fs::path(withSlashes(name));
}

std::string pathForScreen(const fs::path& path, const CharTable& table) {
    return diskNameToText(path.string(), table);
}

Result<fs::path> resolveTypedName(std::string_view typed, NameUse use, const CharTable& table) {
    fs::path dir;
    std::string_view rest = typed;
    if (hasDrive(typed)) {
        auto driveDir = driveDirectory(typed.substr(0, 2));
        if (!driveDir)
            return fail(std::string("TAGWELL_DRIVE_") + toUpperAscii(typed[0]) + " is not set");
        dir = *driveDir;
        rest.remove_prefix(2);
    } else if (!rest.empty() && isSeparator(rest[0])) {
        dir = "/";
    }
    std::vector<std::string> parts = components(rest);
    // The empty test comes first because back() needs at least one character. "A:", "/" and "sub/"
    // all end here, as none of them names a file.
    if (parts.empty() || isSeparator(typed.back()))
        return use == NameUse::Open ? fail(ErrorKind::NotFound, std::string(typed) + " not found")
                                    : fail(std::string(typed) + ": no file name");
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part == "." || part == "..") {
            dir /= part;
            continue;
        }
        auto found = findEntry(dir, part, true, table);
        if (!found) return fail("no folder " + pathForScreen(dir / table.toUtf8(part), table));
        dir = *found;
    }
    // Create also takes an existing file that differs only in case, so a save to "names.lbl" goes
    // to "NAMES.LBL" when that is there.
    if (auto found = findEntry(dir, parts.back(), false, table)) return *found;
    fs::path asTyped = dir / table.toUtf8(parts.back());
    if (use == NameUse::Create) return asTyped;
    return fail(ErrorKind::NotFound, pathForScreen(asTyped, table) + " not found");
}

namespace {

// Where the base name of a save answer starts, after its drive and folders.
std::size_t baseNameStart(std::string_view answer) {
    // Each separator moves the start past itself and the last one wins; a drive's colon counts as
    // one. "A:sub\NAME" gives 2, then 6.
    std::size_t baseStart = 0;
    for (std::size_t i = 0; i < answer.size(); ++i)
        if (isSeparator(answer[i]) || (i == 1 && hasDrive(answer))) baseStart = i + 1;
    return baseStart;
}

// The base name before its first ".", as typed.
std::string_view typedBaseName(std::string_view answer) {
    std::string_view base = answer.substr(baseNameStart(answer));
    return base.substr(0, base.find('.'));
}

} // namespace

std::string labelSaveName(std::string_view answer) {
    const std::string_view base = typedBaseName(answer).substr(0, kBaseNameLength);
    return std::string(answer.substr(0, baseNameStart(answer))) + std::string(base) + ".LBL";
}

bool saveNameIsCut(std::string_view answer) {
    // The extension is not counted: "customer.txt" has a base of 8 and is not cut, "customer1" has
    // 9 and is.
    return typedBaseName(answer).size() > kBaseNameLength;
}

} // namespace tagwell
