/*
 * Exercises the DirectSound-style device and its buffers: error texts, refused formats, mixing,
 * conversion, notifications and lifetimes. Most tests open an offline device, fill a buffer
 * through Lock and Unlock, play it and then render a chosen number of frames, so time advances
 * only as far as the test asks. Notifications take a second path: a buffer's own thread sees a
 * position being reached and hands the notice to the main thread, which must serve it before
 * OnNotify runs. Tests of that path therefore alternate rendering with pumping, either directly
 * through Handover() or through the Qt event loop.
 */
#include "sound/ddirectsound.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include <cstdlib>
#include <numeric>

#include "soundtesting.h"
#include "wavebytes.h"

namespace nirq {
namespace {

using test::Bytes;

constexpr std::uint32_t kPlayerFlags = 0x000181E2;

WAVEFORMATEX pcmFormat(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    // Bytes per frame: two channels of 16 bits give 2 * 16 / 8 = 4, and at 44100 Hz that makes
    // 176400 bytes per second.
    const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
    return WAVEFORMATEX{WAVE_FORMAT_PCM, channels, rate, rate * blockAlign, blockAlign, bits, 16};
}

DSBUFFERDESC descriptionOf(const WAVEFORMATEX& format, std::uint32_t bytes,
                           std::uint32_t flags = kPlayerFlags) {
    DSBUFFERDESC description;
    description.dwSize = DSBUFFERDESC1_SIZE;
    description.dwFlags = flags;
    description.dwBufferBytes = bytes;
    // Only the address is stored, so the caller's format must stay alive for as long as the
    // description is used.
    description.lpwfxFormat = &format;
    return description;
}

std::unique_ptr<TDirectSoundBuffer> filledBuffer(TDirectSound& device, const WAVEFORMATEX& format,
                                                 const Bytes& bytes) {
    auto buffer = std::make_unique<TDirectSoundBuffer>(device, descriptionOf(format, bytes.size()));
    std::span<std::uint8_t> region1;
    std::span<std::uint8_t> region2;
    // Locking the whole buffer from offset 0 does not wrap round its end, so all bytes land in
    // region1 and only that region is filled. Both regions still go back to Unlock.
    buffer->Lock(0, bytes.size(), region1, region2, 0);
    std::copy(bytes.begin(), bytes.end(), region1.begin());
    buffer->Unlock(region1, region2);
    return buffer;
}

std::vector<std::int16_t> render(TDirectSound& device, std::size_t frames) {
    // Left and right samples alternate, so frame n is found at out[2 * n] and out[2 * n + 1]. Each
    // call continues playback where the previous one stopped.
    std::vector<std::int16_t> out(frames * 2);
    device.Device().renderOffline(out);
    return out;
}

// The result 1 is positive and would pass a usual HRESULT success test, yet it must throw here,
// since only zero is accepted. Codes appear in upper-case hex without leading zeros, and a code
// without a text of its own gets the "Unrecognized" line.
TEST(CheckDirectSoundResult, TurnsEveryOtherValueThanZeroIntoAnError) {
    EXPECT_NO_THROW(CheckDirectSoundResult(DS_OK));
    const struct {
        HRESULT result;
        const char* message;
    } cases[] = {
        {DSERR_NODRIVER, "DirectSound call failed: 88780078\rNo sound driver is available for use"},
        {DSERR_BADFORMAT, "DirectSound call failed: 88780064\rThe specified WAVE format is not supported"},
        {DSERR_OUTOFMEMORY,
         "DirectSound call failed: 8007000E\rThe DSound subsystem couldn't allocate sufficient memory to "
         "complete "
         "the caller's request."},
        {1, "DirectSound call failed: 1\rUnrecognized error value."},
        {resultCode(0x80001234), "DirectSound call failed: 80001234\rUnrecognized error value."},
    };
    for (const auto& c : cases) {
        try {
            CheckDirectSoundResult(c.result);
            ADD_FAILURE() << "no error for " << c.result;
        } catch (const EDirectSoundError& error) {
            EXPECT_STREQ(error.what(), c.message);
            EXPECT_EQ(error.ErrorCode, c.result);
        }
    }
}

TEST(TDirectSound, WithoutSdlAudioFailsWithTheWrapperError) {
    // The value is copied into a string because setenv may invalidate the pointer that getenv
    // returned. An unset variable is remembered as empty.
    const std::string driver = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const std::string message = test::errorOf([] { TDirectSound device; });
    // The environment belongs to the whole process, so it is put back at once; otherwise later
    // tests that open the default device would fail.
    driver.empty() ? unsetenv("SDL_AUDIODRIVER") : setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    EXPECT_EQ(message, "Couldn't link to DSOUND.DLL. Check your DirectSound installation.");
}

TEST(TDirectSound, OpensTheDefaultDeviceWithAShortPeriod) {
    TDirectSound device;  // SDL's dummy driver in the tests
    EXPECT_TRUE(device.Device().isRunning());
    EXPECT_LE(device.Device().format().periodFrames, 512);
    // The primary buffer reports that it is playing and looping although the test has started no
    // sound.
    EXPECT_EQ(device.PrimaryBuffer().GetStatus(), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST(TDirectSoundBuffer, RefusesFormatsItCannotPlay) {
    TDirectSound device(SoundOutput::Offline);
    WAVEFORMATEX floatFormat = pcmFormat(1, 44100, 32);
    floatFormat.wFormatTag = 3;
    WAVEFORMATEX wrongBlockAlign = pcmFormat(2, 44100, 16);
    // Two channels of 16 bits need 4 bytes per frame, so a block alignment of 2 contradicts the
    // other fields.
    wrongBlockAlign.nBlockAlign = 2;
    // Apart from the last case, the byte counts are whole numbers of real frames, such as 300 =
    // 100 * 3 for 24-bit mono, so the size cannot be the cause of the refusal. The last case turns
    // this round: a valid format with no data gives DSERR_INVALIDPARAM instead of DSERR_BADFORMAT.
    const struct {
        const char* name;
        WAVEFORMATEX format;
        std::uint32_t bytes;
        HRESULT result;
    } cases[] = {
        {"float samples", floatFormat, 400, DSERR_BADFORMAT},
        {"24 bits", pcmFormat(1, 44100, 24), 300, DSERR_BADFORMAT},
        {"3 channels", pcmFormat(3, 44100, 16), 600, DSERR_BADFORMAT},
        {"block alignment", wrongBlockAlign, 400, DSERR_BADFORMAT},
        {"50 Hz", pcmFormat(1, 50, 8), 400, DSERR_BADFORMAT},
        {"no samples", pcmFormat(1, 8000, 8), 0, DSERR_INVALIDPARAM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            TDirectSoundBuffer buffer(device, descriptionOf(c.format, c.bytes));
            ADD_FAILURE() << "buffer created";
        } catch (const EDirectSoundError& error) {
            EXPECT_EQ(error.ErrorCode, c.result);
        }
    }
}

TEST(TDirectSoundBuffer, AcceptsAtMostSixtyThreeNotificationPositions) {
    TDirectSound device(SoundOutput::Offline);
    // 1000 frames of 4 bytes make 4000 bytes, so the offsets 0 to 63 all lie inside the buffer and
    // only their number can be refused.
    auto buffer = filledBuffer(device, pcmFormat(2, 44100, 16), test::constantStereo(1000, 0, 0));
    std::vector<std::uint32_t> offsets(64);
    std::iota(offsets.begin(), offsets.end(), 0u);
    EXPECT_NO_THROW(buffer->SetNotificationPositions(std::span(offsets).first(63)));
    EXPECT_EQ(test::errorOf([&] { buffer->SetNotificationPositions(offsets); }),
              "Notification positions exceed maximum of 64");
}

// Both buffers play the same samples, so the output is twice one buffer's level. Volume counts
// hundredths of a decibel: -602 is -6.02 dB, a factor of about 0.5, and two halves of 1000 give
// 1000 again. In the last case 30000 + 30000 would not fit into 16 bits, so the sum is held at
// 29000.
TEST(TDirectSoundBuffer, MixesWithVolumePanAndLimiting) {
    const struct {
        const char* name;
        std::int32_t volume;
        std::int32_t pan;
        std::int16_t left, right;  // the samples of each of the two buffers
        std::int16_t outLeft, outRight;
    } cases[] = {
        {"full volume adds up", 0, 0, 1000, -2000, 2000, -4000},
        {"-6 dB halves", -602, 0, 1000, -2000, 1000, -2000},
        {"pan right silences the left", 0, 10000, 1000, 1000, 0, 2000},
        {"pan left silences the right", 0, -10000, 1000, 1000, 2000, 0},
        {"lowest volume is silence", -10000, 0, 30000, 30000, 0, 0},
        {"loud sums are limited below full scale", 0, 0, 30000, -30000, 29000, -29000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new device for each case keeps sounds of an earlier case out of the mix.
        TDirectSound device(SoundOutput::Offline);
        std::unique_ptr<TDirectSoundBuffer> buffers[2];
        for (auto& buffer : buffers) {
            buffer =
                filledBuffer(device, pcmFormat(2, 44100, 16), test::constantStereo(100, c.left, c.right));
            buffer->SetVolume(c.volume);
            buffer->SetPan(c.pan);
            buffer->Play(0, 0, 0);
        }
        // The sounds last 100 frames, so frame 99 is the last one heard, frame 100 is already
        // silent, and the 50 extra frames let the buffers reach their end and report status 0.
        const auto out = render(device, 150);
        EXPECT_NEAR(out[0], c.outLeft, 2);
        EXPECT_NEAR(out[1], c.outRight, 2);
        EXPECT_NEAR(out[2 * 99], c.outLeft, 2);
        EXPECT_EQ(out[2 * 100], 0) << "the sounds have ended";
        EXPECT_EQ(buffers[0]->GetStatus(), 0u);
    }
}

TEST(TDirectSoundBuffer, ConvertsOtherFormatsToTheOutput) {
    TDirectSound device(SoundOutput::Offline);
    // 8-bit mono at half the output rate: twice as many frames, the same value on both sides.
    auto buffer = filledBuffer(device, pcmFormat(1, 22050, 8), Bytes(1000, 0xC0));
    buffer->Play(0, 0, 0);
    const auto out = render(device, 2100);
    // 8-bit samples are unsigned with silence at 0x80, so 0xC0 lies 0x40 above it, which is 0x4000
    // or 16384 in 16 bits. The 1000 samples fill 2000 output frames: frame 1000 is in the middle
    // and frame 2000 is the first one after the end.
    EXPECT_NEAR(out[2 * 1000], 0x40 << 8, 50);
    EXPECT_EQ(out[2 * 1000], out[2 * 1000 + 1]);
    EXPECT_EQ(out[2 * 2000], 0);
    EXPECT_EQ(buffer->GetStatus(), 0u);
}

TEST(TDirectSoundBuffer, NotifiesPositionsAndTheStopOnTheMainThread) {
    std::vector<int> reached;  // outlives the buffer, whose last notices may still be served
    TDirectSound device(SoundOutput::Offline);
    auto buffer = filledBuffer(device, pcmFormat(2, 44100, 16), test::constantStereo(1000, 1, 1));
    buffer->OnNotify = [&](TDirectSoundBuffer& sender, int index) {
        EXPECT_EQ(&sender, buffer.get());
        reached.push_back(index);
    };
    // Positions are byte offsets, and 4 bytes make a frame, so 2000 is frame 500. The index passed
    // to OnNotify is the place in this array.
    const std::uint32_t offsets[] = {0, 2000, DSBPN_OFFSETSTOP};  // frames 0 and 500, the end
    buffer->SetNotificationPositions(offsets);
    buffer->Play(0, 0, 0);
    const auto serve = [&] { device.Handover().serve(); };
    // The three render calls end at frames 300, 600 and 1200, so each one crosses exactly one
    // position: frame 0, frame 500 and the end at frame 1000. Serving the notices in between makes
    // their order certain.
    render(device, 300);
    EXPECT_TRUE(test::pumpUntil([&] { return reached.size() == 1; }, serve));
    render(device, 300);
    EXPECT_TRUE(test::pumpUntil([&] { return reached.size() == 2; }, serve));
    render(device, 600);
    EXPECT_TRUE(test::pumpUntil([&] { return reached.size() == 3; }, serve));
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2}));

    // Stopping a playing buffer also reaches the stop position.
    buffer->Play(0, 0, 0);
    render(device, 10);
    buffer->Stop();
    EXPECT_TRUE(test::pumpUntil([&] { return reached.size() == 5; }, serve));
    EXPECT_EQ(reached, (std::vector<int>{0, 1, 2, 0, 2}));
}

TEST(TDirectSoundBuffer, DestroyingItWhileItsThreadHandsOverDoesNotDeadlock) {
    int notices = 0;
    TDirectSound device(SoundOutput::Offline);
    auto buffer = filledBuffer(device, pcmFormat(2, 44100, 16), test::constantStereo(100, 1, 1));
    buffer->OnNotify = [&](TDirectSoundBuffer&, int) { ++notices; };
    const std::uint32_t whenStopped = DSBPN_OFFSETSTOP;
    buffer->SetNotificationPositions({&whenStopped, 1});
    buffer->Play(0, 0, 0);
    render(device, 200);
    // The thread has reached the stop and now waits for the main thread, which nobody serves.
    ASSERT_TRUE(test::pumpUntil([&] { return buffer->NotifyThread()->LastIndex() == 0; }, [] {}));
    {
        test::Watchdog watchdog(std::chrono::seconds(10), "destroying a buffer during a hand-over");
        // The destructor has to serve the pending notice while it waits for the thread to end. If
        // it merely waited, each side would wait for the other, and the watchdog is there to bound
        // that case.
        buffer.reset();
    }
    EXPECT_EQ(notices, 1) << "the pending notice was served while the thread ended";
}

TEST(TDirectSoundBuffer, NoticesReachTheMainThreadThroughTheQtEventLoop) {
    int argc = 1;
    // QCoreApplication keeps using argc and argv, so both must outlive it and are declared before
    // it.
    char name[] = "sound_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    QObject window;
    bool finished = false;
    TDirectSound device(SoundOutput::Offline);
    // With a window set, notices arrive as the event loop runs; processEvents alone must deliver
    // them, without a direct call to serve. The window is declared before the device and so is
    // destroyed after it.
    device.SetCooperativeLevel(&window, DSSCL_PRIORITY);
    auto buffer = filledBuffer(device, pcmFormat(2, 44100, 16), test::constantStereo(100, 1, 1));
    buffer->OnNotify = [&](TDirectSoundBuffer&, int) { finished = true; };
    const std::uint32_t whenStopped = DSBPN_OFFSETSTOP;
    buffer->SetNotificationPositions({&whenStopped, 1});
    buffer->Play(0, 0, 0);
    render(device, 200);
    EXPECT_TRUE(test::pumpUntil([&] { return finished; }, [] { QCoreApplication::processEvents(); }));
}

TEST(TDirectSoundBuffer, ADuplicatePlaysTheSameSamplesOnItsOwn) {
    TDirectSound device(SoundOutput::Offline);
    auto original = filledBuffer(device, pcmFormat(2, 44100, 16), test::constantStereo(100, 700, 700));
    auto duplicate = TDirectSoundBuffer::Duplicate(*original);
    // The pan is set on the duplicate alone, giving 0 on the left and 700 on the right. The
    // original stays stopped, so the two share samples but neither pan nor play state.
    duplicate->SetPan(DSBPAN_RIGHT);
    duplicate->Play(0, 0, 0);
    const auto out = render(device, 10);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 700);
    EXPECT_EQ(original->GetStatus(), 0u);
}

TEST(TDirectSoundBuffer, OutlivingItsDeviceFailsCleanly) {
    auto device = std::make_unique<TDirectSound>(SoundOutput::Offline);
    auto buffer = filledBuffer(*device, pcmFormat(2, 44100, 16), test::constantStereo(100, 1, 1));
    const std::uint32_t whenStopped = DSBPN_OFFSETSTOP;
    buffer->SetNotificationPositions({&whenStopped, 1});
    // The buffer outlives its device here, so Play must detect this and throw instead of reaching
    // for the destroyed object. The buffer itself is destroyed at the end of the test, again
    // without a device.
    device.reset();
    try {
        buffer->Play(0, 0, 0);
        ADD_FAILURE() << "played without a device";
    } catch (const EDirectSoundError& error) {
        EXPECT_EQ(error.ErrorCode, DSERR_UNINITIALIZED);
    }
}

}  // namespace
}  // namespace nirq
