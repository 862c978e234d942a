/*
 * Gives an end-to-end run a scratch directory that lives as long as its Workspace object, and
 * prepares what a child process is started with. The constructor makes the directory, the file
 * methods resolve names against it, and the destructor deletes the tree. childEnvironment builds
 * the variable strings, and execArray turns such a list into pointers.
 */
#include "workspace.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tagwell::e2e {

Workspace::Workspace() {
    // mkdtemp replaces the X's in this buffer with the name it chose, so the path is taken only
    // after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "tagwell-e2e-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

Workspace::~Workspace() {
    // With an error code a failed removal is not thrown; an exception leaving a destructor would
    // end the test program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void Workspace::write(const std::string& name, std::string_view bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Workspace::read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    // A file that cannot be opened reads as an empty string; exists() tells a missing file from an
    // empty one.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Workspace::exists(const std::string& name) const {
    return std::filesystem::exists(path_ / name);
}

void Workspace::writeProfile(
    const std::function<void(std::vector<std::string>& lines)>& edit) const {
    std::ifstream in(std::string(TAGWELL_SOURCE_DIR) + "/examples/epson-fx-9pin.cfg",
                     std::ios::binary);
    std::string all(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
    if (all.empty()) throw std::runtime_error("sample profile not found");
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < all.size();) {
        std::size_t end = all.find("\r\n", at);
        // A last line without CR LF is kept too, and gains one when the lines are joined again.
        if (end == std::string::npos) end = all.size();
        lines.push_back(all.substr(at, end - at));
        at = end + 2;
    }
    if (edit) edit(lines);
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    write("tagwell.cfg", out);
}

bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

std::vector<std::string>
childEnvironment(const std::string& term, const std::string& lang,
                 const std::filesystem::path& home,
                 const std::vector<std::pair<std::string, std::string>>& extra) {
    std::vector<std::string> env{"TERM=" + term, "PATH=/usr/bin:/bin", "HOME=" + home.string()};
    if (!lang.empty()) env.push_back("LANG=" + lang);
    // The leak checker's suppressions of the sanitizer run reach the program too.
    if (const char* lsan = std::getenv("LSAN_OPTIONS"))
        env.push_back(std::string("LSAN_OPTIONS=") + lsan);
    for (const auto& [name, value] : extra)
        env.push_back(name + "=" + value);
    return env;
}

std::vector<char*> execArray(std::vector<std::string>& strings) {
    std::vector<char*> out;
    // The pointers lead into the strings' own buffers, so changing or resizing the vector
    // afterwards can leave them dangling.
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

} // namespace tagwell::e2e
