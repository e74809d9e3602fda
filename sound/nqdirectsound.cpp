#include "nqdirectsound.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>

namespace nirq {
namespace {

// A buffer that is filled once and played once, with the controls the player sets.
constexpr std::uint32_t kSlotBufferFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN |
                                           DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPOSITIONNOTIFY |
                                           DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
static_assert(kSlotBufferFlags == 0x000181E2);

// How long a waiting PlayWave sleeps at most before it looks at the window events again.
constexpr std::chrono::milliseconds kWaitSlice{10};

bool applicationClosing() {
    return QCoreApplication::instance() != nullptr && QCoreApplication::closingDown();
}

}  // namespace

TNQDirectSound::TNQDirectSound(MessageSink& messages, QObject* owner) : QObject(owner), FMessages(messages) {
    FSlotFree.fill(true);
    FSlotFinished.fill(false);
}

TNQDirectSound::~TNQDirectSound() {
    // Notifications served while the buffers go must not reach a half-destroyed player.
    for (auto& buffer : FBuffers) {
        if (buffer) {
            buffer->OnNotify = nullptr;
        }
    }
    for (auto& buffer : FBuffers) {
        buffer.reset();
    }
}

void TNQDirectSound::InitSound(QObject* window, SoundOutput output) {
    for (int slot = 1; slot <= SlotCount; ++slot) {
        ReleaseSlot(slot);
    }
    FDevice.reset();
    FDevice = std::make_unique<TDirectSound>(output, 0);
    FDevice->SetCooperativeLevel(window, DSSCL_PRIORITY);
}

void TNQDirectSound::PlayWave(const std::filesystem::path& fileName, bool wait,
                              std::span<const std::uint8_t> stream) {
    if (!FDevice) {
        CheckDirectSoundResult(DSERR_UNINITIALIZED);
    }
    FreeFinishedSlots();
    FCurrentSlot = FindFreeSlot();
    if (FCurrentSlot == 0) {
        return;
    }
    FSlotFree[FCurrentSlot - 1] = false;
    StartSlot(fileName, stream);
    if (wait) {
        WaitForCurrentSlot();
    }
}

int TNQDirectSound::ServeNotifications() {
    return FDevice ? FDevice->Handover().serve() : 0;
}

void TNQDirectSound::FreeFinishedSlots() {
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (FSlotFinished[slot - 1]) {
            if (FBuffers[slot - 1]) {
                FBuffers[slot - 1]->Stop();
            }
            ReleaseSlot(slot);
        }
    }
}

int TNQDirectSound::FindFreeSlot() const {
    const auto free = std::find(FSlotFree.begin(), FSlotFree.end(), true);
    return free == FSlotFree.end() ? 0 : static_cast<int>(free - FSlotFree.begin()) + 1;
}

void TNQDirectSound::ReleaseSlot(int slot) {
    FBuffers[slot - 1].reset();
    FSlotFinished[slot - 1] = false;
    FSlotFree[slot - 1] = true;
}

void TNQDirectSound::StartSlot(const std::filesystem::path& fileName, std::span<const std::uint8_t> stream) {
    const int slot = FCurrentSlot;
    // A request that fails gives its slot back; otherwise failed loads would use up the slots.
    try {
        const WaveData wave = fileName.empty() ? LoadWaveStream(stream) : LoadWaveFile(fileName);
        if (!CreateSlotBuffer(wave, fileName)) {
            return;
        }
        TDirectSoundBuffer& buffer = *FBuffers[slot - 1];
        buffer.SetCurrentPosition(0);
        buffer.OnNotify = [this](TDirectSoundBuffer& sender, int) { SoundFinished(sender); };
        const std::uint32_t whenStopped = DSBPN_OFFSETSTOP;
        buffer.SetNotificationPositions({&whenStopped, 1});
        buffer.Play(0, 0, 0);
    } catch (...) {
        ReleaseSlot(slot);
        throw;
    }
}

bool TNQDirectSound::CreateSlotBuffer(const WaveData& wave, const std::filesystem::path& fileName) {
    const int slot = FCurrentSlot;
    try {
        DSBUFFERDESC description;
        description.dwSize = DSBUFFERDESC1_SIZE;
        description.dwFlags = kSlotBufferFlags;
        description.dwBufferBytes = wave.DataSize();
        description.lpwfxFormat = &wave.format;
        FBuffers[slot - 1] = std::make_unique<TDirectSoundBuffer>(*FDevice, description);
        TDirectSoundBuffer& buffer = *FBuffers[slot - 1];
        std::span<std::uint8_t> region1;
        std::span<std::uint8_t> region2;
        buffer.Lock(0, wave.DataSize(), region1, region2, 0);
        std::copy(wave.data.begin(), wave.data.end(), region1.begin());
        buffer.Unlock(region1, {});
        buffer.SetVolume(0);
        buffer.SetPan(0);
        return true;
    } catch (const EDirectSoundError&) {
        ReleaseSlot(slot);
        // The file stays unplayable: a box on every request would stop the game every time.
        if (FReportedFiles.insert(fileName).second) {
            FMessages.showMessage("edirectsounderror", "", MessageIcon::None, MessageButtons::Ok);
        }
        return false;
    }
}

void TNQDirectSound::SoundFinished(TDirectSoundBuffer& sender) {
    for (int slot = 1; slot <= SlotCount; ++slot) {
        if (FBuffers[slot - 1].get() == &sender) {
            FSlotFinished[slot - 1] = true;
            return;
        }
    }
}

void TNQDirectSound::WaitForCurrentSlot() {
    // A request made while waiting moves FCurrentSlot to its own slot, which is then watched.
    // The wait also ends when nothing would ever finish the sound: a dropped request, a device
    // that no longer plays, an application that is closing down.
    const auto playing = [this] {
        return FCurrentSlot >= 1 && !FSlotFree[FCurrentSlot - 1] && !FSlotFinished[FCurrentSlot - 1] &&
               FDevice->Device().isRunning() && !applicationClosing();
    };
    while (playing()) {
        ProcessMessages();
    }
}

void TNQDirectSound::ProcessMessages() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    FDevice->Handover().serveFor(kWaitSlice);
}

}  // namespace nirq
