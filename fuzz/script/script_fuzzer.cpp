// Loads an arbitrary program text and calls each of its functions without arguments, with the
// text functions registered, under bounds that keep every input short: a step budget, so that
// loops end, and small limits for arrays and texts. Pause does not sleep; DEBUG writes into a
// temporary prefix.
#include <cstdint>
#include <string>
#include <vector>

#include "script/engine.h"
#include "script/text_functions.h"
#include "tests/support/boxrecorder.h"
#include "tests/support/temporaryhome.h"

namespace {

constexpr std::size_t kMaxInput = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // NIRQ_PREFIX and the home folder point into a folder of its own for the whole run.
    static const nirq::testing::TemporaryHome home;
    if (size > kMaxInput) {
        return 0;
    }
    nirq::testing::SilentMessages messages;
    nirq::TCInterpreter interpreter(messages);
    nirq::ScriptLimits limits;
    limits.maxSteps = 10000;
    limits.maxArrayLength = 4096;
    limits.maxStringLength = 32 * 1024;
    interpreter.setLimits(limits);
    nirq::TextFunctions textFunctions(messages);
    textFunctions.setPause([](std::chrono::milliseconds) {});
    nirq::HostLibrary library;
    library.add(textFunctions.functions());
    library.attach(interpreter);

    interpreter.LoadProgram(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> names;
    for (const nirq::tFunctionEntry& function : interpreter.engine().functions()) {
        if (!function.hostFlag) {
            names.push_back(function.name);
        }
    }
    for (const std::string& name : names) {
        nirq::tErgebnis result;
        try {
            interpreter.CallFunction(name, interpreter.GlobalScope(), result, "");
        } catch (const nirq::ScriptError&) {
            // The run ends here; the next function starts a new one.
        }
    }
    return 0;
}
