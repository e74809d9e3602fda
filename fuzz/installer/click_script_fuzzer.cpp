// The file of scripted clicks (NIRQ_CLICKS) is written by hand: any bytes must read without a
// crash, every step names a control, and the steps come in the order of their lines.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "installer/clickscript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nirq::ClickScript script =
        nirq::ClickScript::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    int line = 0;
    while (const nirq::ClickStep* step = script.next()) {
        if (step->line <= line || (step->control.empty() && !step->text)) {
            std::abort();
        }
        line = step->line;
    }
    return 0;
}
