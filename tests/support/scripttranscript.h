#pragma once
// Everything a script run shows, as one text: the boxes, each function's value or the error
// that ended its run, the steps counted, and the globals at the end. The equivalence test and
// the script fuzz target run a program on the interpreter's scanning path and on its planned
// path and compare the two transcripts.
//
// The run loads the program with the text functions registered (Pause does not sleep, the
// decimal separator is "."), then calls every script function without arguments, in table
// order, each in GlobalScope. DEBUG writes into NIRQ_PREFIX: keep a TemporaryHome alive.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"
#include "script/engine.h"
#include "script/text_functions.h"

namespace nirq::testing {

// Keeps the first `limit` bytes of what it is given and a digest of the rest, so that runs that
// show a great many long boxes stay cheap to compare.
class TranscriptText {
public:
    explicit TranscriptText(std::size_t limit = std::size_t{64} << 10) : limit_(limit) {}

    void add(std::string_view piece) {
        const std::size_t kept = std::min(piece.size(), limit_ - text_.size());
        text_.append(piece.substr(0, kept));
        if (kept < piece.size()) {
            digest_ = (digest_ ^ std::hash<std::string_view>{}(piece.substr(kept))) * 1099511628211ull;
            ++pieces_;
        }
    }
    // The text kept, and the digest of the rest.
    std::string finish() const {
        return text_ + "\n#digest " + std::to_string(digest_) + " of " + std::to_string(pieces_) + "\n";
    }

private:
    std::size_t limit_;
    std::string text_;
    uint64_t digest_ = 14695981039346656037ull;
    uint64_t pieces_ = 0;
};

class TranscriptMessages : public MessageSink {
public:
    explicit TranscriptMessages(TranscriptText& out) : out_(out) {}
    MessageAnswer showMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                              MessageButtons buttons) override {
        out_.add("[");
        out_.add(caption);
        out_.add("|");
        out_.add(std::to_string(static_cast<int>(icon)));
        out_.add("] ");
        out_.add(text);
        out_.add("\n");
        return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }

private:
    TranscriptText& out_;
};

inline std::string transcriptValue(const tScalar& value) {
    std::string text;
    TypeName(value.typeCode, text);
    switch (value.typeCode) {
        case ScriptType::Int:
            return text + " " + std::to_string(value.intValue);
        case ScriptType::String:
            return text + " '" + std::string(value.stringValue.view()) + "'";
        case ScriptType::Bool:
            return text + " " + std::string(BoolToText(value.boolValue));
        case ScriptType::Float:
            return text + " " + std::to_string(value.floatValue);
        default:
            return text;
    }
}

inline std::string transcriptValue(const tErgebnis& value) {
    std::string text = transcriptValue(static_cast<const tScalar&>(value));
    if (value.typeCode == ScriptType::Array) {
        text += "[" + std::to_string(value.arrayLength) + "]";
    }
    return text;
}

inline std::string scriptTranscript(std::string_view program, ExecutionPath path,
                                    const ScriptLimits& limits) {
    TranscriptText out;
    TranscriptMessages messages(out);
    TCInterpreter interpreter(messages);
    interpreter.setLimits(limits);
    ScriptEngine& engine = interpreter.engine();
    engine.setExecutionPath(path);
    TextFunctions textFunctions(messages);
    textFunctions.setPause([](std::chrono::milliseconds) {});
    textFunctions.setDecimalSeparator('.');
    HostLibrary library;
    library.add(textFunctions.functions());
    library.attach(interpreter);

    interpreter.LoadProgram(program);
    std::vector<std::string> names;
    for (const tFunctionEntry& function : engine.functions()) {
        if (!function.hostFlag) {
            names.push_back(function.name);
        }
    }
    for (const std::string& name : names) {
        out.add("call " + name + "\n");
        tErgebnis result;
        try {
            interpreter.CallFunction(name, interpreter.GlobalScope(), result, "");
            out.add("=> " + transcriptValue(result) + "\n");
        } catch (const ScriptError& error) {
            out.add("! " + error.message() + " @ line " + std::to_string(interpreter.statementLine()) + "\n");
        }
    }
    out.add("steps " + std::to_string(engine.steps()) + "\n");
    for (const tVariable& variable : interpreter.GlobalScope()) {
        out.add(std::string(variable.name) + " = " + transcriptValue(static_cast<const tScalar&>(variable)));
        if (variable.elements) {
            for (int32_t i = 0;
                 i < variable.arrayLength && i < static_cast<int32_t>(variable.elements->entries.size());
                 ++i) {
                out.add(" " + transcriptValue(variable.elements->entries[static_cast<std::size_t>(i)]));
            }
        }
        for (const tMember& member : variable.members) {
            out.add(" ." + member.memberName + "=" + std::to_string(member.intValue) + "|'" +
                    std::string(member.stringValue.view()) + "'|" + std::to_string(member.boolValue) + "|" +
                    std::to_string(member.floatValue));
        }
        out.add("\n");
    }
    return out.finish();
}

}  // namespace nirq::testing
