// Arbitrary bytes as a WAVE sound: through the loader alone, then through the player on the
// offline output (format checks, conversion, mixing). Nothing may crash, hang or read outside
// the input; failures must be reported as exceptions.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "sound/nqdirectsound.h"
#include "sound/wave.h"
#include "tests/support/boxrecorder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        const nirq::WaveData wave = nirq::LoadWaveStream(bytes);
        if (wave.data.size() > size) {
            __builtin_trap();  // more samples than the input holds
        }
    } catch (const std::runtime_error&) {
        return 0;
    }
    nirq::testing::SilentMessages messages;
    nirq::TNQDirectSound player(messages);
    player.InitSound(nullptr, nirq::SoundOutput::Offline);
    try {
        player.PlayWave({}, false, bytes);
    } catch (const std::runtime_error&) {
        return 0;
    }
    std::vector<std::int16_t> mix(2 * 1024);
    player.Device()->Device().renderOffline(mix);
    return 0;
}
