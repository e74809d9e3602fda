#pragma once
// The error that ends a whole script run: it leaves every running call and reaches the code
// that started the outermost CallFunction. Host functions throw it for their own fatal
// failures too (a file that cannot be written, say).

#include <exception>
#include <string>

namespace nirq {

class ScriptError : public std::exception {
public:
    // `message` is Windows-1252 text, ready to be shown to the user.
    explicit ScriptError(std::string message) : message_(std::move(message)) {}

    const std::string& message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace nirq
