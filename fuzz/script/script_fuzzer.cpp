// Loads an arbitrary program text and calls each of its functions without arguments, with the
// text functions registered, once on the interpreter's scanning path and once on its planned
// path, and stops when the two runs show anything different (boxes, values, errors, steps,
// globals). Each path keeps one interpreter for all inputs; every run starts from the state of
// a new one. Bounds keep every input short: a step budget, so that loops end, and small limits
// for calls, nesting, arrays and texts. Pause does not sleep; DEBUG writes into a temporary
// prefix.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/scripttranscript.h"
#include "tests/support/temporaryhome.h"

namespace {

constexpr std::size_t kMaxInput = 64 * 1024;

nirq::ScriptLimits fuzzLimits() {
    nirq::ScriptLimits limits;
    // Many inputs loop or recurse until a bound ends them, and an error that ends a run unwinds
    // every call: the bounds are just above what the seeds need (the tour takes 190 steps and
    // 7 calls), so that every kind of statement and error is reached and each input stays quick.
    limits.maxSteps = 200;
    limits.maxCallDepth = 8;
    limits.maxNesting = 64;
    limits.maxArrayLength = 4096;
    limits.maxStringLength = 32 * 1024;
    return limits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // NIRQ_PREFIX and the home folder point into a folder of its own for the whole run.
    static const nirq::testing::TemporaryHome home;
    static nirq::testing::TranscriptRunner planned(nirq::ExecutionPath::Planned, fuzzLimits());
    static nirq::testing::TranscriptRunner scanned(nirq::ExecutionPath::Scanning, fuzzLimits());
    if (size > kMaxInput) {
        return 0;
    }
    const std::string_view program(reinterpret_cast<const char*>(data), size);
    const std::string& plannedText = planned.run(program);
    const std::string& scannedText = scanned.run(program);
    if (plannedText != scannedText) {
        std::fprintf(stderr,
                     "The planned path differs from the scanning path.\n--- scanning\n%s\n--- planned\n%s\n",
                     scannedText.c_str(), plannedText.c_str());
        std::abort();
    }
    return 0;
}
