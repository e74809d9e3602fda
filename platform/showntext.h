#pragma once
// Texts as a person sees them. Scripts reach folders whose names Windows-1252 cannot express
// through bound drive letters (drives.h), and keep writing "Z:\Schollix"; a person who chose
// "~/Загрузки" would not recognise that. Wherever a text is shown (box texts and captions,
// window captions, labels, the records of unattended runs), a bound drive's root is shown as
// the folder it stands for, and the backslashes of the path behind it as slashes:
//
//     "Installiert in Z:\Schollix."  ->  "Installiert in /home/anna/Загрузки/Schollix."
//
// A drive letter counts where a path can begin (at the start, after a blank, a quote or a
// bracket) and is followed by a separator, the text's end or a blank. The path behind it runs
// up to the line's end or a quote; a blank ends it unless the next word holds a backslash too.
// C: and letters that are not bound stay as they are, and so does everything when the drive
// table cannot be read.

#include <QString>
#include <string_view>

namespace nirq {

QString withRealFolders(const QString& text);

// A Windows-1252 text of a script or the host as the screen shows it.
QString shownText(std::string_view ansi);

}  // namespace nirq
