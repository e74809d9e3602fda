#pragma once
// Message boxes as modules without windows raise them: through a MessageSink that the program
// provides (a real box in the programs, a recorder in tests and unattended runs).

#include <string>
#include <string_view>

class QString;

namespace nirq {

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Texts are Windows-1252 bytes. Returns the button the user chose.
    virtual MessageAnswer showMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                                      MessageButtons buttons) = 0;
    // A text the host made that may name what Windows-1252 cannot express (a native path, a
    // system's message). Sinks that show or record Unicode keep it whole; by default it goes to
    // showMessage with "?" for each character Windows-1252 lacks.
    virtual MessageAnswer showText(const QString& text, std::string_view caption, MessageIcon icon,
                                   MessageButtons buttons);
    // A line for records of boxes only, after the box it belongs to ("[CAPTION] TEXT" there);
    // sinks that show their boxes to a person leave it out.
    virtual void note(std::string_view /*text*/, std::string_view /*caption*/) {}
};

// One box as one line of text, "[CAPTION] TEXT" in UTF-8 without a line end; carriage return
// and line feed inside caption or text are written as \r and \n. Used wherever boxes are
// recorded instead of shown (the script runner, unattended installations).
std::string messageLine(std::string_view text, std::string_view caption);
std::string messageLine(const QString& text, const QString& caption);

}  // namespace nirq
