// The main of a fuzz target built without libFuzzer: it feeds the target every seed, then a fixed
// number of variations of them made by a seeded generator, so every run feeds the same inputs.
//
//     FuzzTarget CORPUS-FOLDER-OR-FILE...
//
// VEXLO_FUZZ_VARIATIONS sets the number of variations (default 5000). When the target crashes,
// hits a sanitizer or lets an exception escape, the input is written to "<target>.failing-input"
// in the current folder, for the libFuzzer build to run again (FuzzTarget FILE). Under a
// sanitizer, a single allocation above 512 MB counts as a failure too, as it does for libFuzzer
// (-malloc_limit_mb): no input may make a reader allocate without bound.

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)());
extern "C" __attribute__((weak)) int __sanitizer_install_malloc_and_free_hooks(
        void (*onMalloc)(const volatile void *, size_t), void (*onFree)(const volatile void *));

namespace {

using Input = std::vector<uint8_t>;

constexpr std::size_t defaultVariations = 5000;
constexpr std::size_t maximumSize = 256 * 1024;
constexpr std::size_t allocationLimit = std::size_t(512) << 20;

const Input *current = nullptr;
std::string failingInputPath;

void saveCurrentInput()
{
    if (!current)
        return;
    if (FILE *file = std::fopen(failingInputPath.c_str(), "wb")) {
        std::fwrite(current->data(), 1, current->size(), file);
        std::fclose(file);
        std::fprintf(stderr, "failing input written to %s\n", failingInputPath.c_str());
    }
    current = nullptr;
}

void onSignal(int signal)
{
    saveCurrentInput();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void onMalloc(const volatile void *, size_t size)
{
    if (size <= allocationLimit || !current)
        return;
    std::fprintf(stderr, "one allocation of %zu bytes: unbounded growth\n", size);
    saveCurrentInput();
    std::abort();
}

void onFree(const volatile void *) { }

void watchForFailures(const char *program)
{
    failingInputPath = std::filesystem::path(program).filename().string() + ".failing-input";
    std::set_terminate([] {
        saveCurrentInput();
        std::abort();
    });
    if (__sanitizer_install_malloc_and_free_hooks)
        __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    if (__sanitizer_set_death_callback) {
        __sanitizer_set_death_callback(saveCurrentInput);
        return;
    }
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(signal, onSignal);
}

Input readFile(const std::filesystem::path &path)
{
    std::ifstream stream(path, std::ios::binary);
    return Input(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

std::vector<Input> readSeeds(int argc, char **argv)
{
    std::vector<Input> seeds;
    for (int index = 1; index < argc; ++index) {
        const std::filesystem::path path(argv[index]);
        if (!std::filesystem::is_directory(path)) {
            seeds.push_back(readFile(path));
            continue;
        }
        std::vector<std::filesystem::path> files;
        for (const auto &entry : std::filesystem::directory_iterator(path)) {
            if (entry.is_regular_file())
                files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        for (const auto &file : files)
            seeds.push_back(readFile(file));
    }
    return seeds;
}

void run(const Input &input)
{
    static const uint8_t none = 0;
    current = &input;
    LLVMFuzzerTestOneInput(input.empty() ? &none : input.data(), input.size());
    current = nullptr;
}

// Bytes that change the meaning of the formats read: JSON, CSV, strings tables, URLs, WAV sizes.
const uint8_t interesting[] = {0x00, 0x01, 0x7f, 0x80, 0xff, '"',  '\\', '{',  '}', '[', ']',
                               ',',  ':',  ';',  '=',  '\n', '\r', '%',  '/',  '*', '-', '0',
                               '9',  'e',  '.',  '@',  '$',  'U',  0xc3, 0xe2, 0xf0};

void mutate(Input &input, const std::vector<Input> &seeds, std::mt19937_64 &random)
{
    const auto below = [&random](std::size_t bound) {
        return bound == 0 ? std::size_t(0) : std::size_t(random() % bound);
    };
    switch (random() % 8) {
    case 0: // flip a bit
        if (!input.empty())
            input[below(input.size())] ^= uint8_t(1u << below(8));
        break;
    case 1: // an interesting byte in place of one
        if (!input.empty())
            input[below(input.size())] = interesting[below(sizeof interesting)];
        break;
    case 2: // an interesting byte inserted
        input.insert(input.begin() + std::ptrdiff_t(below(input.size() + 1)),
                     interesting[below(sizeof interesting)]);
        break;
    case 3: { // a range removed
        const std::size_t start = below(input.size());
        const std::size_t length = std::min(input.size() - start, below(64) + 1);
        input.erase(input.begin() + std::ptrdiff_t(start),
                    input.begin() + std::ptrdiff_t(start + length));
        break;
    }
    case 4: { // a range repeated
        if (input.empty())
            break;
        const std::size_t start = below(input.size());
        const std::size_t length = std::min(input.size() - start, below(64) + 1);
        const Input range(input.begin() + std::ptrdiff_t(start),
                          input.begin() + std::ptrdiff_t(start + length));
        const std::size_t times = below(16) + 1;
        for (std::size_t time = 0; time < times; ++time)
            input.insert(input.begin() + std::ptrdiff_t(start), range.begin(), range.end());
        break;
    }
    case 5: { // a piece of another seed spliced in
        const Input &other = seeds[below(seeds.size())];
        if (other.empty())
            break;
        const std::size_t start = below(other.size());
        const std::size_t length = std::min(other.size() - start, below(256) + 1);
        input.insert(input.begin() + std::ptrdiff_t(below(input.size() + 1)),
                     other.begin() + std::ptrdiff_t(start),
                     other.begin() + std::ptrdiff_t(start + length));
        break;
    }
    case 6: // cut short
        input.resize(below(input.size() + 1));
        break;
    default: // a 32-bit little-endian number overwritten with an extreme value
        if (input.size() >= 4) {
            static const uint32_t extremes[] = {0, 1, 0x7fffffff, 0x80000000, 0xffffffff, 16000};
            const uint32_t value = extremes[below(std::size(extremes))];
            std::memcpy(input.data() + below(input.size() - 3), &value, 4);
        }
        break;
    }
    if (input.size() > maximumSize)
        input.resize(maximumSize);
}

} // namespace

int main(int argc, char **argv)
{
    watchForFailures(argv[0]);
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    const std::vector<Input> seeds = readSeeds(argc, argv);
    if (seeds.empty()) {
        std::fprintf(stderr, "usage: %s CORPUS-FOLDER-OR-FILE... (no seeds found)\n", argv[0]);
        return 2;
    }
    std::size_t variations = defaultVariations;
    if (const char *text = std::getenv("VEXLO_FUZZ_VARIATIONS"))
        variations = std::strtoull(text, nullptr, 10);

    for (const Input &seed : seeds)
        run(seed);
    std::mt19937_64 random(0x5eed);
    for (std::size_t variation = 0; variation < variations; ++variation) {
        Input input = seeds[random() % seeds.size()];
        const std::size_t rounds = 1 + random() % 4;
        for (std::size_t round = 0; round < rounds; ++round)
            mutate(input, seeds, random);
        run(input);
    }
    std::printf("%zu seeds and %zu variations ran without a failure\n", seeds.size(), variations);
    return 0;
}
