#pragma once
// What screen readers learn of the owner-drawn widgets: the push button TNQButton is a button
// named by its caption that can be pressed, the caption bar TLabel90 a text named by its
// caption, the hyperlink THyperLink a link named by its text that can be pressed. Qt's own
// widgets describe themselves.

#include <QAccessible>

class QWidget;

namespace nirq {

// Makes a plain widget known to screen readers by `role` (a window as a dialog, a frame as a
// panel, a drawn line as a separator) rather than as an unnamed filler. Call it before
// anything asks about the widget.
void setAccessibleRole(QWidget& widget, QAccessible::Role role);

// Makes Qt ask this module for the widgets above. Each of them calls it when it is made; more
// calls change nothing.
void installWidgetAccessibility();

}  // namespace nirq
