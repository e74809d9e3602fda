#pragma once
// Result codes, flags and records of the sound layer. The values are those of the classic
// Windows sound interface that the game's sound code was written for, so a code in an error
// message ("DirectSound call failed: 88780064") means what it always meant.

#include <array>
#include <cstdint>

#include "sound/waveformat.h"

namespace nirq {

class SoundEvent;

// A call's result: 0 for success, a negative code for a failure.
using HRESULT = std::int32_t;

constexpr HRESULT resultCode(std::uint32_t bits) {
    return static_cast<HRESULT>(bits);
}

constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_UNSUPPORTED = resultCode(0x80004001);
constexpr HRESULT DSERR_GENERIC = resultCode(0x80004005);
constexpr HRESULT DSERR_NOAGGREGATION = resultCode(0x80040110);
constexpr HRESULT DSERR_OUTOFMEMORY = resultCode(0x8007000E);
constexpr HRESULT DSERR_INVALIDPARAM = resultCode(0x80070057);
constexpr HRESULT DSERR_ALLOCATED = resultCode(0x8878000A);
constexpr HRESULT DSERR_CONTROLUNAVAIL = resultCode(0x8878001E);
constexpr HRESULT DSERR_INVALIDCALL = resultCode(0x88780032);
constexpr HRESULT DSERR_PRIOLEVELNEEDED = resultCode(0x88780046);
constexpr HRESULT DSERR_BADFORMAT = resultCode(0x88780064);
constexpr HRESULT DSERR_NODRIVER = resultCode(0x88780078);
constexpr HRESULT DSERR_ALREADYINITIALIZED = resultCode(0x88780082);
constexpr HRESULT DSERR_BUFFERLOST = resultCode(0x88780096);
constexpr HRESULT DSERR_OTHERAPPHASPRIO = resultCode(0x887800A0);
constexpr HRESULT DSERR_UNINITIALIZED = resultCode(0x887800AA);

// Buffer capabilities (DSBUFFERDESC::dwFlags).
constexpr std::uint32_t DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr std::uint32_t DSBCAPS_STATIC = 0x00000002;
constexpr std::uint32_t DSBCAPS_CTRL3D = 0x00000010;
constexpr std::uint32_t DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr std::uint32_t DSBCAPS_CTRLPAN = 0x00000040;
constexpr std::uint32_t DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr std::uint32_t DSBCAPS_CTRLPOSITIONNOTIFY = 0x00000100;
constexpr std::uint32_t DSBCAPS_GLOBALFOCUS = 0x00008000;
constexpr std::uint32_t DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;

// Cooperative levels.
constexpr std::uint32_t DSSCL_NORMAL = 1;
constexpr std::uint32_t DSSCL_PRIORITY = 2;
constexpr std::uint32_t DSSCL_EXCLUSIVE = 3;
constexpr std::uint32_t DSSCL_WRITEPRIMARY = 4;

constexpr std::uint32_t DSBPLAY_LOOPING = 0x1;
constexpr std::uint32_t DSBSTATUS_PLAYING = 0x1;
constexpr std::uint32_t DSBSTATUS_LOOPING = 0x4;
constexpr std::uint32_t DSBLOCK_FROMWRITECURSOR = 0x1;
constexpr std::uint32_t DSBLOCK_ENTIREBUFFER = 0x2;

constexpr std::int32_t DSBVOLUME_MIN = -10000;  // hundredths of a decibel of attenuation
constexpr std::int32_t DSBVOLUME_MAX = 0;
constexpr std::int32_t DSBPAN_LEFT = -10000;
constexpr std::int32_t DSBPAN_RIGHT = 10000;
constexpr std::uint32_t DSBSIZE_MIN = 4;
constexpr std::uint32_t DSBSIZE_MAX = 0x0FFFFFFF;
constexpr std::uint32_t DSBFREQUENCY_MIN = 100;
constexpr std::uint32_t DSBFREQUENCY_MAX = 200000;

// A notification position that is reached when the buffer stops playing.
constexpr std::uint32_t DSBPN_OFFSETSTOP = 0xFFFFFFFF;

// The most events one thread waits on at once.
constexpr std::uint32_t MAXIMUM_WAIT_OBJECTS = 64;

// Accepted values of DSBUFFERDESC::dwSize: the description without and with the 3D algorithm.
constexpr std::uint32_t DSBUFFERDESC1_SIZE = 20;
constexpr std::uint32_t DSBUFFERDESC_SIZE = 36;

struct DSBUFFERDESC {
    std::uint32_t dwSize = 0;
    std::uint32_t dwFlags = 0;
    std::uint32_t dwBufferBytes = 0;
    std::uint32_t dwReserved = 0;
    const WAVEFORMATEX* lpwfxFormat = nullptr;
    std::array<std::uint8_t, 16> guid3DAlgorithm{};
};

struct DSBPOSITIONNOTIFY {
    std::uint32_t dwOffset = 0;  // byte offset in the buffer, or DSBPN_OFFSETSTOP
    SoundEvent* hEventNotify = nullptr;
};

}  // namespace nirq
