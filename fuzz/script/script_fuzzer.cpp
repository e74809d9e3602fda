// Loads an arbitrary program text and calls each of its functions without arguments, with the
// text functions registered, once on the interpreter's scanning path and once on its planned
// path, and stops when the two runs show anything different (boxes, values, errors, steps,
// globals). Bounds keep every input short: a step budget, so that loops end, and small limits
// for arrays and texts. Pause does not sleep; DEBUG writes into a temporary prefix.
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
    // Most inputs loop until the step budget ends them, and every run that ends unwinds all its
    // calls: both bounds are far beyond what the seeds need and small enough to keep each input
    // quick. Each run is done twice, once on each path.
    limits.maxSteps = 1000;
    limits.maxCallDepth = 32;
    limits.maxArrayLength = 4096;
    limits.maxStringLength = 32 * 1024;
    return limits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // NIRQ_PREFIX and the home folder point into a folder of its own for the whole run.
    static const nirq::testing::TemporaryHome home;
    static const nirq::ScriptLimits limits = fuzzLimits();
    if (size > kMaxInput) {
        return 0;
    }
    const std::string_view program(reinterpret_cast<const char*>(data), size);
    using nirq::ExecutionPath;
    const std::string planned = nirq::testing::scriptTranscript(program, ExecutionPath::Planned, limits);
    const std::string scanned = nirq::testing::scriptTranscript(program, ExecutionPath::Scanning, limits);
    if (planned != scanned) {
        std::fprintf(stderr,
                     "The planned path differs from the scanning path.\n--- scanning\n%s\n--- planned\n%s\n",
                     scanned.c_str(), planned.c_str());
        std::abort();
    }
    return 0;
}
