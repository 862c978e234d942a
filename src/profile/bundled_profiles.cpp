/*
 * Finds the directory of the bundled printer profiles and writes the texts that tell a user how to
 * take one. The directory is worked out once by the caller and passed to the two text functions,
 * which do not look for it themselves.
 */
#include "profile/bundled_profiles.h"

#include "profile/printer_profile.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace tagwell {

namespace fs = std::filesystem;

fs::path bundledProfileDir() {
    // Relative to the binary, so that an install under any prefix (and the
    // build directory) finds its own profiles; the build sets both paths.
    std::error_code ec;
    // On Linux this link names the running binary. Where it cannot be read, the installed path
    // below is the answer.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const char* relative : {TAGWELL_PROFILES_FROM_BINDIR, TAGWELL_EXAMPLES_FROM_BUILD}) {
            fs::path dir = (exe.parent_path() / relative).lexically_normal();
            if (fs::is_directory(dir, ec)) return dir;
        }
    }
    return TAGWELL_PROFILES_INSTALLED;
}

std::string listBundledProfiles(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".cfg") files.push_back(entry.path());
    if (ec || files.empty()) return "No bundled profiles in " + dir.string() + "\n";
    // A directory is read in no particular order; sorting keeps the list the same from call to
    // call.
    std::sort(files.begin(), files.end());
    std::string out = "Bundled printer profiles in " + dir.string() + "/:\n";
    const fs::path* example = nullptr;
    for (const auto& f : files) {
        std::string name = f.filename().string();
        std::string printer;
        try {
            // The example is set only after a load succeeds, so a profile that cannot be read is
            // listed with its reason but not suggested for copying.
            printer = loadPrinterProfile(f).printerName;
            if (!example) example = &f;
        } catch (const ProfileError& e) {
            printer = std::string("(cannot be read: ") + e.what() + ")";
        }
        // Pads names to 24 columns: a name of 9 characters gets 15 spaces, one of 24 or more a
        // single space.
        out += "  " + name + std::string(name.size() < 24 ? 24 - name.size() : 1, ' ') + printer +
               "\n";
    }
    if (example)
        out += "Copy one into the directory you print from as tagwell.cfg, for example:\n  cp " +
               example->string() + " tagwell.cfg\n";
    return out;
}

std::string missingProfileHint(const fs::path& dir) {
    return "the bundled profiles are in " + dir.string() +
           "/ (tagwell --profiles lists them): copy one here as tagwell.cfg";
}

} // namespace tagwell
