// What the end-to-end runs need besides a terminal: a scratch directory
// with a profile, and a comparison of terminal modes.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <termios.h>
#include <utility>
#include <vector>

namespace tagwell::e2e {

// A fresh directory for one run, removed afterwards.
class Workspace {
  public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, std::string_view bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // The sample profile of the source tree, with its lines edited by `edit`.
    void writeProfile(const std::function<void(std::vector<std::string>& lines)>& edit = {}) const;

  private:
    std::filesystem::path path_;
};

// Whether two sets of terminal modes are the same in every field a program
// changes when it takes over a terminal.
bool sameModes(const termios& a, const termios& b);

// The environment a program under test gets: TERM, LANG (none when empty:
// the C locale), a plain PATH, HOME and the extra variables.
std::vector<std::string>
childEnvironment(const std::string& term, const std::string& lang,
                 const std::filesystem::path& home,
                 const std::vector<std::pair<std::string, std::string>>& extra);
// The null-terminated pointer array execve takes, into strings that outlive it.
std::vector<char*> execArray(std::vector<std::string>& strings);

} // namespace tagwell::e2e
