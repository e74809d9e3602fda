#pragma once
// The text to show for an error that ended a run or a handler.

#include <QString>
#include <exception>

namespace nirq {

// what() read as UTF-8 (as what() is for every error of the suite), "Zu wenig Arbeitsspeicher!"
// when memory ran out, and a general sentence for anything that is no std::exception.
QString errorMessage(const std::exception_ptr& error);

}  // namespace nirq
