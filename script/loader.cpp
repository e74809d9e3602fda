// Loading a program: struct definitions, global declarations and function definitions are
// read from the cleaned text in one scan; each item ends with its own end character.
#include "script/engine.h"
#include "script/expression_tree.h"
#include "script/item_scan.h"
#include "script/plan.h"
#include "script/run_guards.h"

namespace nirq {

void ScriptEngine::LoadProgram(std::string_view programText) {
    if (callDepth_ > 0) {
        throw ScriptError("Ein Programm kann nicht geladen werden, w\xE4hrend ein Aufruf l\xE4uft.");
    }
    forgetProgram();
    program_ = StripComments(programText);
    const std::string_view text = program_;
    constexpr std::string_view kStruct = "struct ";
    std::size_t itemStart = 0;
    for (std::size_t p = 0; p < text.size(); ++p) {
        // Only a blank, ";" or "{" ends a part of an item.
        while (p < text.size() && text[p] != ' ' && text[p] != ';' && text[p] != '{') {
            ++p;
        }
        if (p == text.size()) {
            break;
        }
        const std::string_view item = text.substr(itemStart, p + 1 - itemStart);
        if (text[p] == ' ' && item.ends_with(kStruct)) {
            const std::size_t close = std::min(text.find('}', p), text.size());
            defineStruct(text.substr(p, close - p));
            p = close;
            itemStart = p + 1;
        } else if (text[p] == ';') {
            declareGlobal(trimText(item));
            itemStart = p + 1;
        } else if (text[p] == '{') {
            const std::size_t close = findClosing(text, p, '{', '}');
            defineFunction(trimText(item.substr(0, item.size() - 1)), text.substr(p + 1, close - p - 1));
            // The character right after the closing brace is skipped as well.
            p = close + 1;
            itemStart = p + 1;
        }
    }

    if (host_.OnInitialize) {
        host_.OnInitialize(host_);
    }
}

// Plans and splits point into the old program; variables and parameters into the names.
void ScriptEngine::forgetProgram() {
    bodyPlans_.clear();
    blockPlans_.clear();
    expressionCache_.clear();
    globalScope_.clear();
    functions_.clear();
    functionIndex_.clear();
    clearNames();
    currentFunction_ = {};
    currentStatement_ = nullptr;
}

void ScriptEngine::reset() {
    if (callDepth_ > 0) {
        throw ScriptError(
            "Ein Interpreter kann nicht zur\xFC"
            "ckgesetzt werden, w\xE4hrend ein Aufruf l\xE4uft.");
    }
    forgetProgram();
    program_.clear();
    structTypes_.clear();
    structNameLengths_ = 0;
    steps_ = 0;
    planCheckpoint();
}

// `struct Name { type member; ... }`, given from the blank after "struct" up to the "}".
void ScriptEngine::defineStruct(std::string_view definition) {
    tStructType structType;
    const StructText text = parseStructDefinition(definition);
    structType.name = text.name.substr(0, kNameLength);
    for (const MemberPiece& member : text.members) {
        if (member.name.empty()) {
            if (!member.piece.empty()) {
                showLoadError("Im Strukturtyp \"" + structType.name + "\" fehlt bei \"" +
                              std::string(member.piece) +
                              "\" der Typ oder der Name; das Element wird \xFC"
                              "bergangen.");
            }
            continue;
        }
        structType.members.push_back(parseMember(member.typeWord, member.name));
    }

    if (structType.members.size() > kMaxStructMembers) {
        showLoadError("Der Strukturtyp \"" + structType.name + "\" hat mehr als " +
                      std::to_string(kMaxStructMembers) + " Elemente und wird nicht geladen.");
        return;
    }
    if (structTypes_.size() >= kMaxStructTypes) {
        showLoadError("Das Programm hat mehr als " + std::to_string(kMaxStructTypes) + " Strukturtypen; \"" +
                      structType.name + "\" wird nicht geladen.");
        return;
    }
    // A name that the cut to its length leaves with a blank at its end is never found.
    if (!structType.name.empty() && static_cast<unsigned char>(structType.name.back()) > 32) {
        structNameLengths_ |= uint32_t{1} << structType.name.size();
    }
    structTypes_.push_back(std::move(structType));
}

// `type name;` or `type name[];` at the top level. A declaration without a known type word
// declares a variable of type Null.
void ScriptEngine::declareGlobal(std::string_view declaration) {
    tErgebnis value;
    for (const auto& [text, type] :
         {std::pair{"int ", ScriptType::Int}, std::pair{"string ", ScriptType::String},
          std::pair{"bool ", ScriptType::Bool}, std::pair{"float ", ScriptType::Float}}) {
        if (contains(declaration, text)) {
            value.typeCode = type;
        }
    }
    const std::string_view firstWord = textBefore(declaration, ' ');
    if (FindStructType(firstWord) != 0) {
        value.typeCode = ScriptType::Struct;
        value.structName = firstWord;
    }

    const bool hasBlank = contains(declaration, " ");
    std::string_view name = trimText(textBefore(hasBlank ? afterFirstBlank(declaration) : declaration, ';'));
    if (contains(name, "[]")) {
        value.elementType = value.typeCode;
        value.typeCode = ScriptType::Array;
        value.structName.clear();
        name = textBefore(name, '[');
    }
    DeclareVariable(globalScope_, name, value, true);
}

// `[type] name(parameters) { body }`: the header without its "{", and the body between the
// braces.
void ScriptEngine::defineFunction(std::string_view header, std::string_view body) {
    tFunctionEntry entry;
    const std::string_view resultWord = textBefore(header, ' ');
    entry.resultType =
        resultWord == "string" || resultWord == "bool" || resultWord == "int" || resultWord == "float"
            ? keywordType(resultWord)
            : ScriptType::Null;
    const std::string_view rest = contains(header, " ") ? afterFirstBlank(header) : header;

    const std::size_t open = rest.find('(');
    const std::size_t close = rest.find(')');
    std::string_view parameterText;
    if (open != std::string_view::npos && (close == std::string_view::npos || close > open)) {
        parameterText =
            trimText(rest.substr(open + 1, close == std::string_view::npos ? close : close - open - 1));
    }
    entry.name = trimText(textBefore(rest, '('));
    entry.parameterText = parameterText;
    body = trimText(body);
    entry.body = body;

    const std::vector<std::string_view> pieces = splitPieces(parameterText, ',');
    entry.parameterCount = static_cast<int32_t>(pieces.size());
    if (pieces.size() > kMaxParameters) {
        showLoadError("Die Funktion \"" + entry.name + "\" hat mehr als " + std::to_string(kMaxParameters) +
                      " Parameter und wird nicht geladen.");
        return;
    }
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        entry.parameters[k] = parseParameter(pieces[k]);
    }
    addFunction(std::move(entry));
}

}  // namespace nirq
