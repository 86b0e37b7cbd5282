// The main of the replay programs: a fuzz target's harness built without libFuzzer, so that the
// sanitizer build (g++, AddressSanitizer and UBSan) runs it on the seeds as a test.
//
//   replay_<target> FILE-OR-FOLDER...
//
// Like libFuzzer, it calls LLVMFuzzerInitialize first when the harness has one, then feeds an
// empty input, then the bytes of every file named (every regular file of a folder, in name
// order), each in a buffer of exactly its size. A broken check or an escaped exception aborts;
// a sanitizer report ends the process (UBSan is told to stop at its first report below). The
// exit status is also non-zero when a name cannot be read or no file was given at all.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Weak: only some harnesses define it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

// UBSan as g++ builds it reports and carries on; a replay must fail on any report instead.
// UBSAN_OPTIONS still overrides this.
extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

namespace {

namespace fs = std::filesystem;

// Runs one input; false when the harness returned something other than 0 or -1 (-1 is a
// harness's "keep this out of the corpus", not a failure).
bool Run(const std::string& name, const std::string& bytes) {
    std::fprintf(stderr, "Running: %s (%zu bytes)\n", name.c_str(), bytes.size());
    // A buffer of exactly the input's size, so that AddressSanitizer sees a read past its end.
    const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[bytes.size()]);
    std::memcpy(data.get(), bytes.data(), bytes.size());
    const int result = LLVMFuzzerTestOneInput(data.get(), bytes.size());
    if (result != 0 && result != -1) {
        std::fprintf(stderr, "replay: %s: the harness returned %d\n", name.c_str(), result);
        return false;
    }
    return true;
}

bool Slurp(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

} // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE-OR-FOLDER...\n", argc > 0 ? argv[0] : "replay");
        return 2;
    }

    std::vector<fs::path> files;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        std::error_code error;
        if (fs::is_directory(arg, error)) {
            std::vector<fs::path> inside;
            for (const fs::directory_entry& entry : fs::directory_iterator(arg, error)) {
                if (entry.is_regular_file())
                    inside.push_back(entry.path());
            }
            if (error || inside.empty()) {
                std::fprintf(stderr, "replay: %s: no files to read\n", argv[i]);
                ok = false;
            }
            std::sort(inside.begin(), inside.end());
            files.insert(files.end(), inside.begin(), inside.end());
        } else {
            files.push_back(arg);
        }
    }

    int executed = 0;
    ok = Run("(empty input)", {}) && ok;
    ++executed;
    for (const fs::path& file : files) {
        std::string bytes;
        if (!Slurp(file, bytes)) {
            std::fprintf(stderr, "replay: cannot read %s\n", file.c_str());
            ok = false;
            continue;
        }
        ok = Run(file.string(), bytes) && ok;
        ++executed;
    }
    std::fprintf(stderr, "replay: %d inputs run, %s\n", executed, ok ? "all passed" : "FAILED");
    return ok ? 0 : 1;
}
