/*
 * Wraps the device and its buffers in objects that throw when a result code reports failure. Each
 * buffer registers with its device object, and either side may go first: a dying buffer
 * unregisters itself, and a dying device detaches the buffers that remain. A detached buffer holds
 * no AudioBuffer, so its later calls fail in Buffer(). A buffer's notification thread uses its
 * AudioBuffer and has to end before that is released.
 */
#include "ddirectsound.h"

#include <algorithm>

namespace nirq {

TDirectSound::TDirectSound(SoundOutput output, std::uint32_t primaryFlags) {
    if (output == SoundOutput::DefaultDevice) {
        // SDL's audio must be up before DirectSoundCreate, which otherwise answers DSERR_NODRIVER.
        // Declared ahead of FDevice, the library is also shut down after it.
        FLibrary.emplace();
        if (!FLibrary->linked()) {
            throw EDirectSoundWrapperError(
                "Couldn't link to DSOUND.DLL. Check your DirectSound installation.");
        }
    }
    CheckDirectSoundResult(DirectSoundCreate(output, FDevice));
    DSBUFFERDESC description;
    description.dwSize = DSBUFFERDESC1_SIZE;
    description.dwFlags = primaryFlags | DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    FPrimaryBuffer = std::make_unique<TDirectSoundBuffer>(*this, description);
}

TDirectSound::~TDirectSound() {
    // Each AudioBuffer refers to the device's mixer, so all of them are released while FDevice
    // still exists.
    FPrimaryBuffer.reset();
    // Detaching unregisters, so take the buffers from the back.
    while (!FBuffers.empty()) {
        FBuffers.back()->Detach();
    }
    FHandover.bindToEventLoop(nullptr);
}

void TDirectSound::SetCooperativeLevel(QObject* window, std::uint32_t level) {
    // Checked first, so a bad level leaves the window binding as it was.
    CheckDirectSoundResult(FDevice->setCooperativeLevel(level));
    if (!FHandover.bindToEventLoop(window)) {
        CheckDirectSoundResult(DSERR_INVALIDPARAM);
    }
}

void TDirectSound::Register(TDirectSoundBuffer* buffer) {
    FBuffers.push_back(buffer);
}

void TDirectSound::Unregister(TDirectSoundBuffer* buffer) {
    std::erase(FBuffers, buffer);
}

TDirectSoundBuffer::TDirectSoundBuffer(TDirectSound& device, const DSBUFFERDESC& description)
    : FDevice(&device) {
    // Throws before Register, so a failed construction leaves no dangling pointer in FBuffers.
    CheckDirectSoundResult(device.Device().createSoundBuffer(&description, FBuffer));
    device.Register(this);
}

TDirectSoundBuffer::TDirectSoundBuffer(TDirectSound& device, std::unique_ptr<AudioBuffer> buffer)
    : FDevice(&device), FBuffer(std::move(buffer)) {
    device.Register(this);
}

std::unique_ptr<TDirectSoundBuffer> TDirectSoundBuffer::Duplicate(TDirectSoundBuffer& source) {
    std::unique_ptr<AudioBuffer> buffer;
    // A detached source throws here, so FDevice is not null when it is dereferenced below.
    CheckDirectSoundResult(source.FDevice == nullptr
                               ? DSERR_UNINITIALIZED
                               : source.FDevice->Device().duplicateSoundBuffer(source.Buffer(), buffer));
    return std::unique_ptr<TDirectSoundBuffer>(new TDirectSoundBuffer(*source.FDevice, std::move(buffer)));
}

TDirectSoundBuffer::~TDirectSoundBuffer() {
    Detach();
}

void TDirectSoundBuffer::Detach() {
    // The thread goes first because it holds a reference to the AudioBuffer released next. A
    // second call, as from the destructor after the device has detached the buffer, finds nothing
    // left to do.
    FNotifyThread.reset();
    FBuffer.reset();
    if (FDevice != nullptr) {
        FDevice->Unregister(this);
        FDevice = nullptr;
    }
}

AudioBuffer& TDirectSoundBuffer::Buffer() const {
    if (!FBuffer) {
        // Throws, so the dereference below is reached only with a buffer present.
        CheckDirectSoundResult(DSERR_UNINITIALIZED);
    }
    return *FBuffer;
}

void TDirectSoundBuffer::Lock(std::uint32_t offset, std::uint32_t bytes, std::span<std::uint8_t>& region1,
                              std::span<std::uint8_t>& region2, std::uint32_t flags) {
    CheckDirectSoundResult(Buffer().lock(offset, bytes, region1, region2, flags));
}

void TDirectSoundBuffer::Unlock(std::span<std::uint8_t> region1, std::span<std::uint8_t> region2) {
    CheckDirectSoundResult(Buffer().unlock(region1, region2));
}

void TDirectSoundBuffer::Play(std::uint32_t reserved, std::uint32_t priority, std::uint32_t flags) {
    CheckDirectSoundResult(Buffer().play(reserved, priority, flags));
}

void TDirectSoundBuffer::Stop() {
    CheckDirectSoundResult(Buffer().stop());
}

void TDirectSoundBuffer::SetVolume(std::int32_t volume) {
    CheckDirectSoundResult(Buffer().setVolume(volume));
}

void TDirectSoundBuffer::SetPan(std::int32_t pan) {
    CheckDirectSoundResult(Buffer().setPan(pan));
}

void TDirectSoundBuffer::SetCurrentPosition(std::uint32_t offset) {
    CheckDirectSoundResult(Buffer().setCurrentPosition(offset));
}

std::uint32_t TDirectSoundBuffer::GetCurrentPosition() const {
    std::uint32_t play = 0;
    CheckDirectSoundResult(Buffer().getCurrentPosition(&play, nullptr));
    return play;
}

std::uint32_t TDirectSoundBuffer::GetStatus() const {
    std::uint32_t status = 0;
    CheckDirectSoundResult(Buffer().getStatus(&status));
    return status;
}

void TDirectSoundBuffer::SetNotificationPositions(std::span<const std::uint32_t> offsets) {
    // Fetched first, because it throws for a detached buffer, whose FDevice is null.
    AudioBuffer& notify = Buffer();
    // The old thread must end before the new one is built. With the assignment alone, the new
    // thread would register its positions and the old one's destructor would then drop them.
    FNotifyThread.reset();
    FNotifyThread =
        std::make_unique<TNotifyThread>(*this, offsets, notify, FDevice->Handover(),
                                        [](TDirectSoundBuffer& owner, int index) { owner.Dispatch(index); });
}

void TDirectSoundBuffer::Dispatch(int index) {
    // Calling an empty std::function would throw, so a notification without a handler is ignored.
    if (OnNotify) {
        OnNotify(*this, index);
    }
}

}  // namespace nirq
