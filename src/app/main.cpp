#include "app/command_line.h"
#include "app/session.h"
#include "console/terminal_console.h"

#include <iostream>

int main(int argc, char** argv) {
    using namespace tagwell;
    installTerminationHandlers();
    std::string commandLine = joinCommandLine(argc, argv);
    try {
        // Nothing reaches the device and the terminal is untouched until the
        // profile has been read, so a fatal failure leaves both as they were.
        auto device = openOutputDevice(outputDeviceName(commandLine));
        PrinterProfile profile = loadPrinterProfile();
        TerminalConsole terminal;
        ScreenColors colors = screenColorsFor(profile);
        FieldEditor editor(terminal, colors,
                           terminal.monochrome() ? CursorLines::monochrome()
                                                 : CursorLines::colour());
        Session session{terminal, profile, *device, editor, colors, {}, {}, {}};
        runApp(session);
        device->close();
    } catch (const TerminationRequested& t) {
        return 128 + t.signal;
    } catch (const std::exception& e) {
        std::cerr << "tagwell: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
