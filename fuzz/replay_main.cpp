// Runs a fuzz target over files and directories of inputs, without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Defined by the fuzz target this program is linked with.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {
// Reads the whole file in binary mode, so no byte is translated. An empty file is still replayed,
// with a size of 0.
void runOne(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}
} // namespace

int main(int argc, char** argv) {
    int runs = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            // The comma keeps the call and the count together under the if, so only regular files
            // are counted.
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg))
                if (entry.is_regular_file()) runOne(entry.path()), ++runs;
        } else {
            runOne(arg), ++runs;
        }
    }
    std::printf("replayed %d inputs\n", runs);
    // Replaying nothing is a failure, so a wrong or empty directory does not pass unnoticed. A
    // failed check traps inside the target and never gets here.
    return runs > 0 ? 0 : 1;
}
