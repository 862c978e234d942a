// Saving the design: the "Filename: " dialogue and the atomic file replacement.
#pragma once

#include "label/label_design.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tagwell {

class FieldEditor;

// The file operations of a save, so that tests can fail any one of them.
class SaveFileOps {
  public:
    virtual ~SaveFileOps() = default;
    // Each returns an empty string on success, else the reason.
    virtual std::string createTemp(const std::filesystem::path& dir, std::filesystem::path& temp, int& fd) = 0;
    virtual std::string write(int fd, const std::string& bytes) = 0;
    virtual std::string syncAndClose(int fd) = 0;
    virtual std::string copyMode(const std::filesystem::path& from, int fd) = 0;
    virtual std::string rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual void remove(const std::filesystem::path& path) = 0;
};
SaveFileOps& realSaveFileOps();

// Writes the design to fileName, replacing an existing file whose name
// matches without regard to case, atomically. Returns "" or the reason.
std::string writeLabelFile(const std::string& fileName, const LabelDesign& design,
                           SaveFileOps& ops = realSaveFileOps());

// "Filename: " at row 21, column 30; asks again until a save succeeds.
void saveLabelDialog(FieldEditor& editor, const LabelDesign& design,
                     SaveFileOps& ops = realSaveFileOps());

} // namespace tagwell
