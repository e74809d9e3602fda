// nqscript FILE [FUNCTION]: runs a script function for package authors and black-box tests.
//
// Loads FILE (bytes as they stand), registers the text, number and diagnostic functions,
// calls FUNCTION (default "main") with no arguments, and writes to standard output every
// message box as "[CAPTION] TEXT" and at the end "=> TYPE VALUE". Exit status: 0 when the
// call returned, 1 when an error ended the run (its message on standard error), 2 when the
// file cannot be read.
#include <QString>
#include <cstdio>
#include <string>

#include "console_messages.h"
#include "platform/codepage.h"
#include "script/interpreter.h"
#include "script/text_functions.h"

namespace {

std::string utf8(std::string_view ansi) {
    return nirq::ansiToQString(ansi).toUtf8().toStdString();
}

// The file's bytes as they stand; false when it cannot be read (missing, a folder, an error).
bool readFile(const char* path, std::string& bytes) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        return false;
    }
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        bytes.append(buffer, got);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

std::string valueText(const nirq::tErgebnis& value) {
    using nirq::ScriptType;
    switch (value.typeCode) {
        case ScriptType::Int:
            return std::to_string(value.intValue);
        case ScriptType::String:
            return utf8(value.stringValue.view());
        case ScriptType::Bool:
            return std::string(nirq::BoolToText(value.boolValue));
        case ScriptType::Float: {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.15g", value.floatValue);
            return buffer;
        }
        default:
            return {};
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "Aufruf: nqscript DATEI [FUNKTION]\n");
        return 2;
    }
    std::string program;
    if (!readFile(argv[1], program)) {
        std::fprintf(stderr, "nqscript: %s kann nicht gelesen werden.\n", argv[1]);
        return 2;
    }
    const std::string function = argc == 3 ? argv[2] : "main";

    nirq::ConsoleMessages messages(stdout);
    nirq::TCInterpreter interpreter(messages);
    nirq::TextFunctions textFunctions(messages);
    nirq::HostLibrary library;
    library.add(textFunctions.functions());
    library.attach(interpreter);

    nirq::tErgebnis result;
    try {
        interpreter.LoadProgram(program);
        interpreter.CallFunction(function, interpreter.GlobalScope(), result, "");
    } catch (const nirq::ScriptError& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", utf8(error.message()).c_str());
        return 1;
    }
    std::string type;
    nirq::TypeName(result.typeCode, type);
    std::printf("=> %s %s\n", type.c_str(), valueText(result).c_str());
    return 0;
}
