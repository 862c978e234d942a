/*
 * Works out, from a profile's control codes and options, how the printer draws bit images and how
 * many needles its head has. A command given in the options wins over the one the command family
 * implies, and either goes through the same reader, which turns its bytes into columns per inch
 * and dots. resolvePrintHead throws on a bad combination; printHead prefers the head stored in the
 * profile, turns a ProfileError into a reason, and feeds bitImageMode.
 */
#include "profile/bit_image.h"

#include "profile/command_family.h"

#include <optional>

namespace tagwell {

namespace {

constexpr char kEsc = 27;

struct Implied {
    ControlCode command;
    int head;
};

// The braces matter: std::string(kEsc, 'L') in parentheses would be 27 copies of L, not ESC L. A
// command listed here must be one readCommand accepts, as resolvePrintHead uses the result
// unchecked.
std::optional<Implied> impliedMode(const PrinterProfile& p) {
    switch (commandFamily(p)) {
    case CommandFamily::escp9: return Implied{std::string{kEsc, '*', 1}, 9};
    case CommandFamily::escp24: return Implied{std::string{kEsc, '*', 39}, 24};
    case CommandFamily::proprinter: return Implied{std::string{kEsc, 'L'}, 9};
    case CommandFamily::none: break;
    }
    return std::nullopt;
}

// Columns per inch and dots of a command; a failure for one that is no bit
// image, or whose dots may not touch (a bar needs touching dots).
Result<BitImageMode> readCommand(const ControlCode& command) {
    BitImageMode mode;
    mode.command = command;
    auto notTouching = [] { return fail("prints no two dots side by side, which a bar needs"); };
    if (command.size() == 2 && command[0] == kEsc) {
        switch (command[1]) {
        case 'K': mode.dpi = 60; return mode;
        case 'L': mode.dpi = 120; return mode;
        case 'Y':
        case 'Z': return notTouching();
        default: break;
        }
    }
    if (command.size() == 3 && command[0] == kEsc && command[1] == '*') {
        // The accepted modes below 32 return with the default 8 dots; those from 32 up break out
        // of the switch to get 24.
        switch (static_cast<unsigned char>(command[2])) {
        case 0: mode.dpi = 60; return mode;
        case 1: mode.dpi = 120; return mode;
        case 4: mode.dpi = 80; return mode;
        case 5: mode.dpi = 72; return mode;
        case 6: mode.dpi = 90; return mode;
        case 2:
        case 3: return notTouching();
        case 32: mode.dpi = 60; break;
        case 33: mode.dpi = 120; break;
        case 38: mode.dpi = 90; break;
        case 39: mode.dpi = 180; break;
        case 40: mode.dpi = 360; break;
        default:
            return fail("is no bit-image mode tagwell knows (ESC * m with m = 0, 1, 4, 5, "
                        "6, 32, 33, 38, 39, 40, or ESC K, ESC L)");
        }
        mode.dots = 24;
        return mode;
    }
    return fail("is no bit-image command tagwell knows (ESC * m, ESC K or ESC L)");
}

} // namespace

// Runs the full reader and drops the mode, so a command passes here exactly when resolvePrintHead
// can read it.
Status checkBitImageCommand(const ControlCode& code) {
    Result<BitImageMode> mode = readCommand(code);
    if (!mode) return fail(mode.reason());
    return {};
}

PrintHead resolvePrintHead(const PrinterProfile& profile) {
    const ProfileOptions& options = profile.options;
    PrintHead head;
    head.family = commandFamily(profile);
    std::optional<Implied> implied = impliedMode(profile);
    const int impliedPins = head.family == CommandFamily::escp24 ? 24 : 9;
    // The entries' own checks ran as the profile was read: a given command
    // is one tagwell knows and a given head has 9 or 24 needles.
    std::optional<Result<BitImageMode>> mode;
    if (auto given = options.given(profile_key::bitImage))
        mode = readCommand(*given);
    else if (implied)
        mode = readCommand(implied->command);
    // Without a Head entry the family decides; if it implies nothing, the given command does: ESC
    // * 39 has 24 dots, so 24 pins, while ESC L gives 9. A 9-pin ESC/P family given ESC * 39 keeps
    // 9 and is refused below.
    int fallback = impliedPins;
    if (!implied && mode && mode->ok()) fallback = (*mode)->dots == 24 ? 24 : 9;
    head.pins = static_cast<int>(options.given(profile_key::head).value_or(fallback));
    if (!mode) {
        head.noMode = "the profile names no bit-image command: add the lines \"Bit image: "
                      "/027/042/001\" and \"Head: 9\" after its line 78 (those of an Epson "
                      "9-pin; see PROFILE KEYS in tagwell(1))";
        return head;
    }
    if ((*mode)->dots == 24 && head.pins != 24) {
        const std::string why = "the bit-image mode prints 24 dots, which a 9-pin head has not "
                                "(\"Head: 24\", or an 8-dot mode)";
        if (options.has(profile_key::head)) options.refuse(profile_key::head, why);
        options.refuse(profile_key::bitImage, why);
    }
    head.mode = **mode;
    // feedsPerInch depends on this: left at the default 9, a 24-pin head would be reckoned at 216
    // steps to the inch, not 180.
    head.mode->head = head.pins;
    return head;
}

PrintHead printHead(const PrinterProfile& profile) {
    if (profile.head) return *profile.head;
    // A value that does not read is told like any other reason.
    try {
        return resolvePrintHead(profile);
    } catch (const ProfileError& e) {
        PrintHead head;
        head.family = commandFamily(profile);
        // The pins come from the family alone, since reading Head again might throw again.
        head.pins = head.family == CommandFamily::escp24 ? 24 : 9;
        head.noMode = e.what();
        return head;
    }
}

Result<BitImageMode> bitImageMode(const PrinterProfile& profile) {
    PrintHead head = printHead(profile);
    if (!head.mode) return fail(head.noMode);
    return *head.mode;
}

} // namespace tagwell
