#pragma once
// Names for screen readers of the script's controls. A control with a caption is named by it,
// as Qt does by itself. A control without one (an edit, a list box, a progress bar) is named by
// the label beside it: to its left on the same line, or just above it. Whatever is left without
// a name (an image, a panel, an empty label, a form without a title) is named by the name the
// script gave it, so that nothing reaches a screen reader unnamed.

#include <QWidget>

#include "installer/controltable.h"

namespace nirq {

// Names every control of the table that lies in `form` (the form included), as the form and
// its controls stand now: called whenever the form is shown.
void nameControlsForScreenReaders(ControlTable& table, QWidget& form);

// Names one control as above, except by a label beside it (for which its form must be laid
// out): after its caption changed.
void nameControlForScreenReaders(const TControlEntry& entry);

}  // namespace nirq
