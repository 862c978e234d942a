#include "app/session.h"

namespace tagwell {

ScreenColors screenColorsFor(const PrinterProfile& profile) {
    ScreenColors c{profile.normalFg, profile.normalBg, profile.highlightFg};
    if (c.normalFg == c.normalBg) {
        c.normalFg = 7;
        c.normalBg = 0;
    }
    return c;
}

void runApp(Session& s) {
    // Until the title screen exists: the printer name, then any key ends.
    s.console.setColors(s.colors.normalFg, s.colors.normalBg, s.colors.normalBg);
    s.console.clearScreen();
    s.console.placeCursor(10, 1);
    s.console.print(s.profile.printerName);
    while (!s.console.readKey())
        s.console.waitForInput(50);
}

} // namespace tagwell
