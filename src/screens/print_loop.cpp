#include "screens/print_loop.h"

#include "device/output_device.h"
#include "fields/field_editor.h"
#include "print/compose.h"
#include "print/merge_source.h"
#include "print/run_rows.h"
#include "profile/printer_profile.h"
#include "textio/numbers.h"

#include <algorithm>
#include <string>

namespace tagwell {

bool askContinueOrAbort(FieldEditor& editor) {
    Console& console = editor.console();
    console.printAt(22, 27, "<1> Continue  <2> Abort ?  ");
    // Each new field opens where the last one left the cursor.
    std::string answer;
    while (answer != "1" && answer != "2")
        answer = editor.editField(fieldSpec(FieldKind::Numeric, 1)).answer;
    console.printAt(22, 25, std::string(30, ' '));
    return answer == "1";
}

namespace {

class PrintLoop {
  public:
    PrintLoop(FieldEditor& editor, LabelDesign& design, PrintRun& run,
              std::optional<MergeFile>& mergeFile, const PrinterProfile& profile,
              OutputDevice& device)
        : editor_(editor), design_(design), run_(run), mergeFile_(mergeFile), profile_(profile),
          device_(device) {}

    Status run() {
        if (device_.hasJobs()) device_.setJobTitle(title());
        RunRows rows(design_, run_, profile_, mergeFile_);
        while (rows.next())
            if (!printRow(rows)) return {};
        if (!rows.status()) {
            device_.endJob(); // what printed before is complete before the message
            showReadError(rows.status());
            return rows.status();
        }
        // The run's last job is completed before the menu waits for a key.
        if (device_.send(profile_.resetSequence())) device_.endJob();
        return {};
    }

  private:
    // What the run holds, the merge file read through once more to count.
    std::string title() const {
        std::string name = design_.fileName.empty() ? "new label" : design_.fileName;
        std::optional<MergeFile> again;
        if (mergeFile_) {
            auto reopened =
                openMergeFile(run_.merge.fileName, run_.merge.skipsHeader, *design_.table);
            if (!reopened) return name;
            again = std::move(*reopened);
        }
        return runTitle(name, measureRun(run_, std::move(again)));
    }

    // The run ends as a Give up does, but not silently: the file and the
    // reason stay on the screen until acknowledged.
    void showReadError(const Status& failed) {
        Console& console = editor_.console();
        std::string message =
            "Merge file " + run_.merge.fileName + " could not be read: " + failed.reason() + ".";
        // A message too long for a row starts a row higher, broken at a blank.
        constexpr std::size_t kWidth = ScreenModel::kCols - 1;
        if (message.size() > kWidth) {
            std::size_t cut = message.rfind(' ', kWidth);
            if (cut == std::string::npos || cut == 0) cut = kWidth;
            console.printAt(22, 1, message.substr(0, cut));
            message.erase(0, message[cut] == ' ' ? cut + 1 : cut);
        }
        message.resize(std::min(message.size(), kWidth));
        console.printAt(23, 1, message);
        console.printAt(24, 1, "Press Enter to continue.");
        editor_.editField(fieldSpec(FieldKind::Text, 0));
    }

    // False when the run ended during the row.
    bool printRow(RunRows& rows) {
        if (editor_.console().readKey() && !ask()) return false;
        bool whole = true;
        device_.markRow();
        if (!device_.sendMade([&](std::string& queue) { whole = rows.append(queue); }))
            return abandon();
        if (!whole) {
            refuse();
            return false;
        }
        if (rows.row() == 2 && !pauseDone_) {
            pauseDone_ = true;
            if (!ask()) return false;
        }
        return true;
    }

    // The question, after what it asks about has been printed: the job so
    // far is completed first, and the next row starts a new one.
    bool ask() {
        if (!device_.endJob() || !askContinueOrAbort(editor_)) return abandon();
        return true;
    }

    bool abandon() {
        closeMergeFile();
        device_.endJob(); // nothing stays pending after an abort
        return false;
    }

    void refuse() {
        closeMergeFile();
        if (!device_.endJob()) return;
        Console& console = editor_.console();
        console.printAt(10, 25, "Line is too long for label.");
        editor_.editField(fieldSpec(FieldKind::Text, 0));
    }

    void closeMergeFile() { mergeFile_.reset(); }

    FieldEditor& editor_;
    LabelDesign& design_;
    PrintRun& run_;
    std::optional<MergeFile>& mergeFile_;
    const PrinterProfile& profile_;
    OutputDevice& device_;
    bool pauseDone_ = false;
};

} // namespace

Status runPrintLoop(FieldEditor& editor, LabelDesign& design, PrintRun& run,
                    std::optional<MergeFile> mergeFile, const PrinterProfile& profile,
                    OutputDevice& device) {
    return PrintLoop(editor, design, run, mergeFile, profile, device).run();
}

} // namespace tagwell
