#pragma once
// Everything a script run shows, as one text: the boxes, each function's value or the error
// that ended its run, the steps counted, and the globals at the end. The equivalence test and
// the script fuzz target run a program on the interpreter's scanning path and on its planned
// path and compare the two transcripts.
//
// The run loads the program with the text functions registered (Pause does not sleep, the
// decimal separator is "."), then calls every script function without arguments, in table
// order, each in GlobalScope. DEBUG writes into NIRQ_PREFIX: keep a TemporaryHome alive.
// A TranscriptRunner keeps its interpreter for many programs, as the fuzz target does.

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
        const std::size_t kept = std::min(piece.size(), limit_ - std::min(limit_, text_.size()));
        text_.append(piece.substr(0, kept));
        if (kept < piece.size()) {
            digest_ = (digest_ ^ std::hash<std::string_view>{}(piece.substr(kept))) * 1099511628211ull;
            ++pieces_;
        }
    }
    // The text kept, and the digest of the rest; valid until the next clear().
    const std::string& finish() {
        text_ += "\n#digest " + std::to_string(digest_) + " of " + std::to_string(pieces_) + "\n";
        return text_;
    }
    // Empty again, keeping the room.
    void clear() {
        text_.clear();
        digest_ = kDigestStart;
        pieces_ = 0;
    }

private:
    static constexpr uint64_t kDigestStart = 14695981039346656037ull;
    std::size_t limit_;
    std::string text_;
    uint64_t digest_ = kDigestStart;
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
        if (interpreter_ && icon == MessageIcon::Error) {
            // A run-time error box names the line of its statement, as the hosts show it.
            out_.add(" @ line " + std::to_string(interpreter_->statementLine()));
        }
        out_.add("\n");
        return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
    }
    void setInterpreter(const TCInterpreter* interpreter) { interpreter_ = interpreter; }

private:
    TranscriptText& out_;
    const TCInterpreter* interpreter_ = nullptr;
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

// An interpreter on one path with the text functions registered, kept for many programs: each
// run starts from the state of a new interpreter without building one.
class TranscriptRunner {
public:
    TranscriptRunner(ExecutionPath path, const ScriptLimits& limits) {
        messages_.setInterpreter(&interpreter_);
        interpreter_.setLimits(limits);
        interpreter_.engine().setExecutionPath(path);
        textFunctions_.setPause([](std::chrono::milliseconds) {});
        textFunctions_.setDecimalSeparator('.');
        library_.add(textFunctions_.functions());
        library_.attach(interpreter_);
    }
    TranscriptRunner(const TranscriptRunner&) = delete;
    TranscriptRunner& operator=(const TranscriptRunner&) = delete;

    // The transcript of a run of `program`; valid until the next run.
    const std::string& run(std::string_view program) {
        ScriptEngine& engine = interpreter_.engine();
        out_.clear();
        engine.reset();
        textFunctions_.resetRandom();
        interpreter_.LoadProgram(program);
        // The table does not move while functions run; hosts register only while loading.
        const std::vector<tFunctionEntry>& functions = engine.functions();
        const std::size_t count = functions.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!functions[i].hostFlag) {
                call(functions[i].name);
            }
        }
        out_.add("steps " + std::to_string(engine.steps()) + "\n");
        for (const tVariable& variable : interpreter_.GlobalScope()) {
            addVariable(variable);
        }
        // What the run allocated is released within the run, as a new interpreter's would be;
        // libFuzzer takes more allocations than releases for a leak and runs the input again.
        engine.reset();
        return out_.finish();
    }

private:
    void call(std::string_view name) {
        out_.add("call ");
        out_.add(name);
        out_.add("\n");
        tErgebnis result;
        try {
            interpreter_.CallFunction(name, interpreter_.GlobalScope(), result, "");
            out_.add("=> " + transcriptValue(result) + "\n");
        } catch (const ScriptError& error) {
            out_.add("! " + error.message() + " @ line " + std::to_string(interpreter_.statementLine()) +
                     "\n");
        }
    }

    void addVariable(const tVariable& variable) {
        out_.add(std::string(variable.name) + " = " + transcriptValue(static_cast<const tScalar&>(variable)));
        if (variable.elements) {
            for (int32_t i = 0;
                 i < variable.arrayLength && i < static_cast<int32_t>(variable.elements->entries.size());
                 ++i) {
                out_.add(" " + transcriptValue(variable.elements->entries[static_cast<std::size_t>(i)]));
            }
        }
        for (const tMember& member : variable.members) {
            out_.add(" ." + member.memberName + "=" + std::to_string(member.intValue) + "|'" +
                     std::string(member.stringValue.view()) + "'|" + std::to_string(member.boolValue) + "|" +
                     std::to_string(member.floatValue));
        }
        out_.add("\n");
    }

    TranscriptText out_;
    TranscriptMessages messages_{out_};
    TCInterpreter interpreter_{messages_};
    TextFunctions textFunctions_{messages_};
    HostLibrary library_;
};

inline std::string scriptTranscript(std::string_view program, ExecutionPath path,
                                    const ScriptLimits& limits) {
    TranscriptRunner runner(path, limits);
    return runner.run(program);
}

}  // namespace nirq::testing
