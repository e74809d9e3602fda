/*
 * Rethrows the captured exception so that catch clauses can sort it by type; bad_alloc comes first
 * because it is also a std::exception. The pointer must not be null.
 */
#include "platform/errormessage.h"

#include <new>

namespace nirq {

QString errorMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Zu wenig Arbeitsspeicher!");
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("Ein unbekannter Fehler hat das Programm beendet.");
    }
}

}  // namespace nirq
