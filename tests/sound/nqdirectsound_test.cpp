/*
 * Checks how the sound player hands out its sixteen slots, mixes what plays in them and reports
 * sounds it can't load or play. Most tests use the offline output, where sound advances only when
 * the test renders frames. A slot counts as finished only after its end has been rendered and the
 * notifications have been served, so tests call render() first and finishes() next. The last test
 * plays in real time instead, to see a waiting call return.
 */
#include "sound/nqdirectsound.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <fstream>

#include "soundtesting.h"
#include "support/boxrecorder.h"
#include "wavebytes.h"

namespace nirq {
namespace {

using test::Bytes;

// A player on the offline output: the test renders the mix and serves the notifications.
class Player : public ::testing::Test {
protected:
    void SetUp() override { player_.InitSound(nullptr, SoundOutput::Offline); }

    // A 44.1 kHz stereo sound of `frames` constant frames.
    static Bytes sound(std::size_t frames, std::int16_t value = 1000) {
        // Every sample has the same value, so one sample of the mix tells which sounds went into
        // it.
        return test::pcmWave(2, 44100, 16, test::constantStereo(frames, value, value));
    }

    std::filesystem::path file(const std::string& name, const Bytes& bytes) {
        const auto path = std::filesystem::path(folder_.path().toStdString()) / name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }

    // Sample 2 * n of the result is the left one of frame n, and 2 * n + 1 the right one.
    std::vector<std::int16_t> render(std::size_t frames) {
        std::vector<std::int16_t> out(frames * 2);
        player_.Device()->Device().renderOffline(out);
        return out;
    }

    // Serves notifications until the slot is finished, but renders nothing itself: the caller must
    // have rendered past the end of the sound, or this returns false after the time limit.
    bool finishes(int slot) {
        return test::pumpUntil([&] { return player_.SlotFinished(slot); },
                               [&] { player_.ServeNotifications(); });
    }

    QTemporaryDir folder_;
    // Declared before the player that is built on it, so it is destroyed after the player.
    testing::BoxRecorder messages_;
    TNQDirectSound player_{messages_};
};

TEST_F(Player, TwoRequestsForOneFilePlayTogetherAndAddUp) {
    const auto path = file("pair.wav", sound(100, 1000));
    player_.PlayWave(path);
    player_.PlayWave(path);
    EXPECT_FALSE(player_.SlotFree(1));
    EXPECT_FALSE(player_.SlotFree(2));
    const auto out = render(200);
    // 1000 + 1000 in each sample. Index 199 is the right sample of the last frame, and index 200
    // the first one behind the sounds.
    EXPECT_EQ(out[0], 2000);
    EXPECT_EQ(out[2 * 99 + 1], 2000);
    EXPECT_EQ(out[2 * 100], 0);
}

TEST_F(Player, PlaysASoundFromMemory) {
    // With an empty path the sound comes from the bytes in the third argument.
    player_.PlayWave({}, false, sound(10, -1234));
    EXPECT_EQ(player_.CurrentSlot(), 1);
    EXPECT_EQ(render(1)[0], -1234);
}

TEST_F(Player, AFinishedSlotIsReclaimedByTheNextRequest) {
    player_.PlayWave({}, false, sound(100));
    player_.PlayWave({}, false, sound(100000));
    // 200 frames go past the end of the first sound, while the second has 99800 left.
    render(200);
    ASSERT_TRUE(finishes(1));
    EXPECT_FALSE(player_.SlotFree(1)) << "a finished slot waits for the next request";
    EXPECT_NE(player_.SlotBuffer(1), nullptr);

    // This request is what reclaims slot 1: it gets the same number again and is no longer
    // finished.
    player_.PlayWave({}, false, sound(100));
    EXPECT_EQ(player_.CurrentSlot(), 1);
    EXPECT_FALSE(player_.SlotFinished(1));
    EXPECT_FALSE(player_.SlotFinished(2));
}

TEST_F(Player, WithSixteenSoundsPlayingTheSeventeenthIsDropped) {
    for (int slot = 1; slot <= 16; ++slot) {
        // Slot 7 alone gets a short sound, so that it can end later while the other fifteen play
        // on.
        player_.PlayWave({}, false, sound(slot == 7 ? 100 : 100000));
        EXPECT_EQ(player_.CurrentSlot(), slot);
    }
    // Not even loaded: a missing file reports nothing, and the wait flag does not wait.
    player_.PlayWave(folder_.path().toStdString() + "/missing.wav", true);
    // 0 is no slot number: it tells that the request got none.
    EXPECT_EQ(player_.CurrentSlot(), 0);
    EXPECT_TRUE(messages_.boxes.empty());

    render(200);
    ASSERT_TRUE(finishes(7));
    player_.PlayWave({}, false, sound(100));
    EXPECT_EQ(player_.CurrentSlot(), 7);
}

TEST_F(Player, AFailedLoadGivesItsSlotBack) {
    const auto missing = std::filesystem::path(folder_.path().toStdString()) / "missing.wav";
    // The exception leaves PlayWave, yet the slot must be free again. Otherwise sixteen failed
    // loads would use up all slots.
    EXPECT_EQ(test::errorOf([&] { player_.PlayWave(missing); }),
              "Cannot open file \"" + missing.string() + "\": No such file or directory");
    EXPECT_TRUE(player_.SlotFree(1));
    // A complete RIFF header with another form type, so this load fails on its content rather than
    // on a missing file.
    EXPECT_EQ(test::errorOf([&] {
                  player_.PlayWave({}, false, Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '});
              }),
              "Not a wave file!");
    EXPECT_TRUE(player_.SlotFree(1));
    player_.PlayWave({}, false, sound(10));
    EXPECT_EQ(player_.CurrentSlot(), 1);
}

TEST_F(Player, AnUnplayableFormatShowsTheBoxOncePerFileAndGivesTheSlotBack) {
    // Both sounds are well formed and hold whole frames (64 / 4 = 16 and 60 / 3 = 20), so only
    // their sample formats can be refused.
    const Bytes floatSound =
        test::riffFile({test::fmtChunk(1, 44100, 32, 3, {0, 0}), test::dataChunk(Bytes(64, 0))});
    const Bytes sound24 =
        test::riffFile({test::fmtChunk(1, 44100, 24, 1, {}), test::dataChunk(Bytes(60, 0))});
    const auto gleitkomma = file("gleitkomma.wav", floatSound);
    const auto bits24 = file("bits24.wav", sound24);
    // Six requests for two files: the repeats must stay silent, and the request from memory adds
    // the third box.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NO_THROW(player_.PlayWave(gleitkomma));
        EXPECT_NO_THROW(player_.PlayWave(bits24));
    }
    EXPECT_NO_THROW(player_.PlayWave({}, false, floatSound));
    const testing::RecordedBox box{"edirectsounderror", "", MessageIcon::None};
    EXPECT_EQ(messages_.boxes, (std::vector<testing::RecordedBox>{box, box, box}))
        << "one box for each file and one for the stream";
    EXPECT_TRUE(player_.SlotFree(1));
    EXPECT_EQ(player_.SlotBuffer(1), nullptr);
    player_.PlayWave(file("gut.wav", sound(10)));
    EXPECT_FALSE(player_.SlotFree(1)) << "a playable sound still plays";
}

TEST(PlayerWithoutOutput, PlayWaveBeforeInitSoundFails) {
    testing::BoxRecorder messages;
    TNQDirectSound player(messages);
    // Caught by hand because the error code is checked, which errorOf() would lose by keeping only
    // the message.
    try {
        player.PlayWave("sound.wav");
        ADD_FAILURE() << "played without a device";
    } catch (const EDirectSoundError& error) {
        EXPECT_EQ(error.ErrorCode, DSERR_UNINITIALIZED);
    }
}

TEST(PlayerOnTheDevice, WaitingReturnsWhenTheSoundHasEnded) {
    testing::BoxRecorder messages;
    TNQDirectSound player(messages);
    player.InitSound(nullptr);  // SDL's dummy driver plays in real time
    // 4410 frames at 44100 per second last 100 ms. The check below asks for 80 ms, which leaves
    // some room for timing.
    const Bytes tenthOfASecond = test::pcmWave(2, 44100, 16, test::constantStereo(4410, 100, 100));
    const auto start = std::chrono::steady_clock::now();
    {
        // The inner block ends the watchdog as soon as PlayWave has returned.
        test::Watchdog watchdog(std::chrono::seconds(10), "PlayWave with the wait flag");
        player.PlayWave({}, true, tenthOfASecond);
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(80));
    // Nothing is pumped here: the waiting call itself must leave the slot marked as finished.
    EXPECT_TRUE(player.SlotFinished(1));
}

}  // namespace
}  // namespace nirq
