/*
 * Turns an errno value into a Windows-1252 text. The switch picks a German UTF-16 literal, and a
 * number without a case goes through strerror; both ways end in qstringToAnsi, so the caller gets
 * one encoding. The number is a parameter, so callers must save errno before a later call
 * overwrites it.
 */
#include "platform/systemerror.h"

#include <QString>
#include <cerrno>
#include <cstring>

#include "platform/codepage.h"

namespace nirq {

std::string systemErrorText(int errorNumber) {
    const char16_t* text = nullptr;
    switch (errorNumber) {
        case EACCES:
        case EPERM:
            text = u"Zugriff verweigert";
            break;
        case ENOSPC:
        case EDQUOT:
            text = u"Nicht genügend Speicherplatz auf dem Datenträger";
            break;
        case EROFS:
            text = u"Der Datenträger ist schreibgeschützt";
            break;
        case ENOENT:
            text = u"Der Ordner existiert nicht";
            break;
        case ENOTDIR:
            text = u"Ein Teil des Pfades ist kein Ordner";
            break;
        case EISDIR:
            text = u"Am Ziel steht ein Ordner";
            break;
        case ENAMETOOLONG:
            text = u"Der Name ist zu lang";
            break;
        case ELOOP:
            text = u"Zu viele symbolische Verknüpfungen (eine Schleife?)";
            break;
        case EIO:
            text = u"Ein-/Ausgabefehler";
            break;
        case ENOTEMPTY:
            text = u"Der Ordner ist nicht leer";
            break;
        case EMFILE:
        case ENFILE:
            text = u"Zu viele geöffnete Dateien";
            break;
        case ENOMEM:
            text = u"Zu wenig Arbeitsspeicher";
            break;
        default:
            // strerror answers in the locale's encoding, hence fromLocal8Bit first. Returning here
            // also means that `text` is not null behind the switch.
            return qstringToAnsi(QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
    return qstringToAnsi(QString::fromUtf16(text));
}

}  // namespace nirq
