// Saving the design: the "Filename: " dialogue and the atomic file replacement.
#pragma once

#include "label/label_design.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace tagwell {

class FieldEditor;

// The file operations of a save, so that tests can fail any one of them.
// Each returns an empty string on success, else the reason.
class SaveFileOps {
  public:
    virtual ~SaveFileOps() = default;
    // Creates a new file in dir, open for writing; leaves nothing on failure.
    virtual std::string createTemp(const std::filesystem::path& dir, std::filesystem::path& temp,
                                   int& fd) = 0;
    virtual std::string write(int fd, std::string_view bytes) = 0;
    // Gives the open file the permissions of the file it is to replace.
    virtual std::string copyMode(const std::filesystem::path& from, int fd) = 0;
    // Flushes the file to disk and closes it; fd is closed whatever the outcome.
    virtual std::string syncAndClose(int fd) = 0;
    virtual std::string rename(const std::filesystem::path& from,
                               const std::filesystem::path& to) = 0;
    // Cleans up after a failure: closes fd unless it is -1, removes temp.
    virtual void discard(int fd, const std::filesystem::path& temp) = 0;
};
SaveFileOps& realSaveFileOps();

// Writes the design to fileName (which may begin with a drive), replacing an
// existing file whose name matches without regard to case, atomically: the
// old file stays whole on any failure. Returns "" or the reason.
std::string writeLabelFile(const std::string& fileName, const LabelDesign& design,
                           SaveFileOps& ops = realSaveFileOps());

// Replaces the file target (or creates it) with bytes, atomically: a
// temporary file in the same folder, flushed to disk, renamed over it; the
// permissions of the old file are kept. Returns "" or the reason.
std::string replaceFile(const std::filesystem::path& target, std::string_view bytes,
                        SaveFileOps& ops = realSaveFileOps());

// "Filename: " at row 21, column 30; asks again until a save succeeds.
void saveLabelDialog(FieldEditor& editor, const LabelDesign& design,
                     SaveFileOps& ops = realSaveFileOps());

} // namespace tagwell
