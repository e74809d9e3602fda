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
    explicit ScriptError(std::string message);

    // Windows-1252, as the script's texts are.
    const std::string& message() const noexcept { return message_; }
    // The message in UTF-8, as what() is for every error that reaches an event handler's guard.
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    std::string message_;
    std::string utf8_;
};

}  // namespace nirq
