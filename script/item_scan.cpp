/*
 * Cuts the text of parameters and struct definitions into names, types and pieces.
 * parseStructDefinition isolates the member list and lets splitPieces divide it; parseMember then
 * classifies a member from the type word and name found there, while parseParameter handles one
 * piece of a parameter list by itself. Pieces are views into the caller's text, which must outlive
 * them. No error is reported: an unknown type word becomes Null in a parameter and a struct type
 * in a member.
 */
#include "script/item_scan.h"

#include "script/text_scan.h"

namespace nirq {

std::vector<std::string_view> splitPieces(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        // Without a further separator, end is npos, and passing it as the length takes the rest of
        // the text.
        pieces.push_back(trimText(text.substr(start, end == std::string_view::npos ? end : end - start)));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    // The loop pushes at least one piece, so back() is valid even for empty text, which yields an
    // empty list. One piece at most is dropped: "a; b;;" gives "a", "b" and an empty third.
    if (pieces.back().empty()) {
        pieces.pop_back();
    }
    return pieces;
}

std::string_view afterFirstBlank(std::string_view text) {
    const std::size_t blank = text.find(' ');
    return blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
}

ScriptType keywordType(std::string_view word) {
    if (word == "int") {
        return ScriptType::Int;
    }
    if (word == "float") {
        return ScriptType::Float;
    }
    if (word == "bool") {
        return ScriptType::Bool;
    }
    if (word == "string") {
        return ScriptType::String;
    }
    return ScriptType::Null;
}

// Traced for "ret int a[]": the first word sets byRef, leaving "int a[]"; the blank separates Int
// from "a[]"; the brackets then make it an Array with element type Int and name "a". A piece
// without a blank is taken wholly as the name and keeps the default type.
tParameter parseParameter(std::string_view piece) {
    tParameter parameter;
    if (startsWith(piece, "ret")) {
        parameter.byRef = true;
        piece = trimText(afterFirstBlank(piece));
    }
    const std::size_t blank = piece.find(' ');
    std::string_view name = piece;
    if (blank != std::string_view::npos) {
        parameter.typeCode = keywordType(trimText(piece.substr(0, blank)));
        name = trimText(piece.substr(blank + 1));
    }
    if (contains(name, "[]")) {
        // The element type must be saved before typeCode is overwritten with Array.
        parameter.elementType = parameter.typeCode;
        parameter.typeCode = ScriptType::Array;
        name = textBefore(name, '[');
    }
    parameter.name = name;
    return parameter;
}

tStructMember parseMember(std::string_view typeWord, std::string_view name) {
    tStructMember member;
    // Names longer than kNameLength are cut; substr leaves shorter ones whole.
    member.name = name.substr(0, kNameLength);
    member.typeCode = ScriptType::Struct;
    member.structName = typeWord;
    bool keyword = false;
    // There is no break, so the order of this list decides between several matches: "stringint"
    // matches int first and string afterwards, and ends as String.
    for (const auto& [text, type] :
         {std::pair{"int", ScriptType::Int}, std::pair{"float", ScriptType::Float},
          std::pair{"string", ScriptType::String}, std::pair{"bool", ScriptType::Bool}}) {
        if (contains(typeWord, text)) {
            member.typeCode = type;
            keyword = true;
        }
    }
    // structName was filled in provisionally above and stays only for a member of struct type.
    if (keyword) {
        member.structName.clear();
    }
    return member;
}

// For "P { int x; int y; " the name is "P" and the members are "int x" and "int y", each also
// split into type word and name. Without a brace the member list stays empty and hasBrace tells
// the caller so.
StructText parseStructDefinition(std::string_view definition) {
    StructText text;
    text.name = trimText(textBefore(definition, '{'));
    const std::size_t open = definition.find('{');
    text.hasBrace = open != std::string_view::npos;
    if (!text.hasBrace) {
        return text;
    }
    for (const std::string_view piece : splitPieces(trimText(definition.substr(open + 1)), ';')) {
        text.members.push_back({piece, textBefore(piece, ' '), textBefore(afterFirstBlank(piece), ' ')});
    }
    return text;
}

}  // namespace nirq
