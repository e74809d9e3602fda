#pragma once
// A budget for what the script's windows hold, so that no script takes the machine's memory
// through them (forty forms of 4096 x 4096 pixels would take 2.5 GiB) or keeps the installer
// busy for minutes laying out a caption of megabytes. It counts the pixels of forms (their
// client area) and of pictures, and the text of captions, edits, hyperlink addresses and list
// entries. The figures lie far beyond any real wizard: ten pages of 640 x 480 take 3 million
// pixels, a licence text 50 KiB.

#include <QWidget>
#include <cstdint>

#include "installer/controltable.h"

namespace nirq {

struct WindowUse {
    int64_t pixels = 0;
    int64_t text = 0;  // bytes (characters of Windows-1252)

    WindowUse& operator+=(const WindowUse& other) {
        pixels += other.pixels;
        text += other.text;
        return *this;
    }
};

// 32 Mi pixels: 128 MiB at four bytes a pixel, two forms of the largest size.
inline constexpr int64_t kWindowPixelBudget = int64_t{32} << 20;
// 1 MiB of text: a label of that size takes about a second to lay out and 50 MiB to show.
inline constexpr int64_t kWindowTextBudget = int64_t{1} << 20;
// What a list entry costs beyond its text (an item object of about 200 bytes), counted as text.
inline constexpr int64_t kListEntryText = 64;

// What `control`, of the kind given, holds now.
WindowUse useOf(const QWidget& control, KindOfControl kind);
// The part of it that SetCaption replaces: the caption or the edit's text.
int64_t captionTextOf(const QWidget& control, KindOfControl kind);

// Throws std::bad_alloc, which the installer shows as "Zu wenig Arbeitsspeicher!", when the
// windows, holding `now`, would exceed the budget once `released` goes and `added` comes. A
// change that adds no more than it releases always passes.
void requireRoom(const WindowUse& now, const WindowUse& released, const WindowUse& added);

}  // namespace nirq
