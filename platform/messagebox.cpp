/*
 * Shows message boxes with Qt and keeps the pointer that decides where they go.
 * applicationMessages looks at that pointer at each call, so a newly installed sink gets the next
 * box, while a reference kept from earlier still leads to the old one. Byte texts are converted
 * and then take the same path as Unicode ones.
 */
#include "platform/messagebox.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include "platform/codepage.h"
#include "platform/showntext.h"

namespace nirq {
namespace {

QMessageBox::Icon toQtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::None:
            break;
    }
    // Without a default label above, compilers can warn when a new icon is not handled.
    return QMessageBox::NoIcon;
}

MessageSink* installedSink = nullptr;

}  // namespace

MessageAnswer QtMessageBoxSink::showMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                                            MessageButtons buttons) {
    return showText(ansiToQString(text), caption, icon, buttons);
}

MessageAnswer QtMessageBoxSink::showText(const QString& text, std::string_view caption, MessageIcon icon,
                                         MessageButtons buttons) {
    QMessageBox box(toQtIcon(icon), shownText(caption), withRealFolders(text),
                    buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    QApplication::activeWindow());
    const int answer = box.exec();
    // With a single button, every way of closing the box counts as OK.
    if (buttons == MessageButtons::Ok) {
        return MessageAnswer::Ok;
    }
    return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

MessageSink& applicationMessages() {
    static QtMessageBoxSink realBoxes;
    return installedSink ? *installedSink : realBoxes;
}

void setApplicationMessages(MessageSink* sink) {
    installedSink = sink;
}

void useGermanQtTexts() {
    static QTranslator* texts = nullptr;  // lives as long as the application uses it
    // Set before loading, so a second call does nothing even when the first found no texts.
    if (texts != nullptr) {
        return;
    }
    texts = new QTranslator(QCoreApplication::instance());
    // The parts form a name such as qtbase_de.qm; when no such file is found, Qt's built-in texts
    // stay.
    if (texts->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(texts);
    }
}

}  // namespace nirq
