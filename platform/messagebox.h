#pragma once
// The application's message boxes. Every window of both programs shows its boxes through
// applicationMessages(), so that tests and unattended runs can replace the real boxes.

#include "platform/messages.h"

namespace nirq {

// Shows a modal QMessageBox; its buttons read in the language of the loaded Qt translations.
// Bound drives show as their folders (showntext.h).
class QtMessageBoxSink : public MessageSink {
public:
    MessageAnswer showMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                              MessageButtons buttons) override;
    MessageAnswer showText(const QString& text, std::string_view caption, MessageIcon icon,
                           MessageButtons buttons) override;
};

// The sink in use: a QtMessageBoxSink unless another was installed.
MessageSink& applicationMessages();

// Installs `sink` (not owned; it must outlive its use) or, with nullptr, the real boxes again.
void setApplicationMessages(MessageSink* sink);

// Loads Qt's German texts, so that the buttons of Qt's own boxes and dialogs read "Ja", "Nein",
// "Abbrechen" like the rest of the program. Call once the application object exists.
void useGermanQtTexts();

// Installs `sink` for the lifetime of this object, then the real boxes again.
class ScopedApplicationMessages {
public:
    explicit ScopedApplicationMessages(MessageSink* sink) { setApplicationMessages(sink); }
    ~ScopedApplicationMessages() { setApplicationMessages(nullptr); }
    ScopedApplicationMessages(const ScopedApplicationMessages&) = delete;
    ScopedApplicationMessages& operator=(const ScopedApplicationMessages&) = delete;
};

}  // namespace nirq
