#include "app/command_line.h"
#include "app/modes.h"
#include "app/session.h"
#include "base/termination.h"
#include "commands/page_output.h"
#include "page/style_looks.h"
#include "profile/bundled_profiles.h"
#include "terminal/terminal_console.h"
#include "textio/charset.h"
#include "textio/file_names.h"
#include "textio/visible_controls.h"

#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kUsage = R"(Usage: tagwell [/OUT=DEVICE]
       tagwell --help | -h | /? | --version | --profiles
)";

constexpr const char* kUsageRest = R"(
Designs and prints labels on a printer driven by control codes. Run it in
an 80x25 (or larger) terminal, in a directory that holds the printer profile
tagwell.cfg; label files (*.LBL) and merge files are read from and saved to
the current directory unless a drive is named.

/OUT=DEVICE (any letter case) names where the printer bytes go; default LPT1:
  LPT1: LPT2: LPT3: PRN   the first of /dev/usb/lpN and /dev/lpN that exists
  COM1: .. COM4:          /dev/ttyS0 .. /dev/ttyS3
  NUL                     /dev/null
  CUPS:  CUPS:NAME        the default CUPS destination, or the queue NAME (raw)
  SOCKET:HOST[:PORT]      a printer's raw TCP port (9100 when left out)
  anything else           a file, created anew (e.g. /OUT=labels.prn)

Drives: a drive letter X answered at the main menu, or a save name such as
X:NAME, means the directory named by the environment variable TAGWELL_DRIVE_X.

tagwell --profiles lists the bundled profiles and the printer each names.
See tagwell(1) for the screens, keys and file formats.
)";

// What start-up checks before it opens anything for writing. Every problem
// is kept, so that one start shows all there is to mend.
struct StartChecks {
    std::optional<tagwell::DeviceCheck> device;
    std::optional<tagwell::PrinterProfile> profile;
    std::optional<tagwell::PageStock> pages;
    std::vector<std::string> problems;
};

StartChecks checkStart(const std::string& deviceName) {
    using namespace tagwell;
    StartChecks c;
    auto profilePath = findFileNoCase(std::string(kProfileFileName));
    try {
        c.device.emplace(
            checkOutputDevice(deviceName, profilePath ? profilePath->string() : std::string()));
    } catch (const DeviceError& e) {
        c.problems.emplace_back(e.what());
    }
    checkTermination();
    try {
        c.profile = loadPrinterProfile();
    } catch (const MissingProfileError& e) {
        c.problems.push_back(std::string(e.what()) + "; " +
                             missingProfileHint(bundledProfileDir()));
    } catch (const ProfileError& e) {
        c.problems.emplace_back(e.what());
    }
    if (c.profile) {
        try {
            c.pages = PageStock::fromProfile(*c.profile);
            if (c.pages) StyleLooks::fromProfile(*c.profile);
        } catch (const ProfileError& e) {
            c.problems.emplace_back(e.what());
        }
        if (Status page = refusePageDevice(*c.profile, deviceName); !page)
            c.problems.push_back(page.reason());
    }
    checkTermination();
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
        c.problems.emplace_back("standard input and output must be a terminal");
    return c;
}

// The screens on the named device, after every start-up check; the exit status.
int runInteractive(const std::string& deviceName) {
    using namespace tagwell;
    try {
        // Every check that can fail comes before the output file is created
        // or truncated, and nothing reaches the device or the terminal until
        // the profile has been read: a failed start leaves both as they were.
        StartChecks start = checkStart(deviceName);
        if (!start.problems.empty()) {
            for (const std::string& problem : start.problems)
                std::cerr << "tagwell: " << problem << '\n';
            return 1;
        }
        PrinterProfile& profile = *start.profile;
        TerminalConsole terminal(*profile.charTable);
        // A user who gives up at the message about a small terminal keeps
        // the output file as it was.
        terminal.awaitFullSize();
        auto device = openOutputDevice(std::move(*start.device));
        ScreenColors colors = screenColorsFor(profile);
        FieldEditor editor(terminal, colors,
                           terminal.monochrome() ? CursorLines::monochrome()
                                                 : CursorLines::colour());
        Session session{profile, *device, editor, {}, {}, {}, start.pages};
        session.design.table = profile.charTable;
        runApp(session);
        Status closed = device->close();
        terminal.restore();
        // Said when the screens are gone, where the user can read it.
        std::cerr << profileWarnings(profile, "tagwell: ");
        if (session.pages)
            if (std::string note = plainLettersNote(StyleLooks::fromProfile(profile));
                !note.empty())
                std::cerr << "tagwell: " << note << '\n';
        if (!closed) {
            std::cerr << "tagwell: " << closed.reason() << '\n';
            return 1;
        }
    } catch (const TerminationRequested& t) {
        return 128 + t.signal;
    } catch (const std::exception& e) {
        std::cerr << "tagwell: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    using namespace tagwell;
    // First of all, so that Ctrl+C while the start-up waits (a print server
    // that is slow to answer) ends the program with the usual status.
    installTerminationHandlers();
    // A name in a message (a file, a printer, a queue) may hold control
    // bytes: shown, never obeyed by the terminal.
    VisibleControlsOn errors(std::cerr), output(std::cout);
    adoptCallerLocale();
    if (auto status = runCommandLineMode(argc, argv)) return *status;
    if (argc == 2 && std::strcmp(argv[1], "--profiles") == 0) {
        std::cout << listBundledProfiles(bundledProfileDir());
        return 0;
    }
    InteractiveStart start = parseInteractiveStart(argc, argv);
    switch (start.kind) {
    case InteractiveStart::Help:
        std::cout << kUsage << commandLineModesUsage() << kUsageRest;
        return 0;
    case InteractiveStart::Version: std::cout << "tagwell " << TAGWELL_VERSION << '\n'; return 0;
    case InteractiveStart::Refused:
        std::cerr << "tagwell: unknown option " << start.argument << "\n\n"
                  << kUsage << commandLineModesUsage() << kUsageRest;
        return 2;
    case InteractiveStart::Run: break;
    }
    return runInteractive(start.device);
}
