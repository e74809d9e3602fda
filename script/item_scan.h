#pragma once
// How loading reads the pieces of a program's items: the member list of a struct definition,
// the parameter list of a function header, and their type words. The interpreter's loading and
// the script checker read items with these, so that both read them alike.

#include <string_view>
#include <vector>

#include "script/tables.h"
#include "script/values.h"

namespace nirq {

// Splits at every `separator`, trims each piece and drops a last empty piece.
std::vector<std::string_view> splitPieces(std::string_view text, char separator);

// The text after the first blank, or nothing when there is none.
std::string_view afterFirstBlank(std::string_view text);

// The type a word that is exactly a type keyword names (int, float, bool, string); else Null.
ScriptType keywordType(std::string_view word);

// A parameter piece: "[ret] type name" or "[ret] type name[]". A piece that begins with the
// letters "ret" is by reference and loses its first word.
tParameter parseParameter(std::string_view piece);

// A struct definition as it stands after the word "struct": `Name { type member; ... ` up to
// the "}".
struct MemberPiece {
    std::string_view piece;     // trimmed
    std::string_view typeWord;  // the piece before its first blank
    std::string_view name;      // its second word; empty when the piece has none
};
struct StructText {
    std::string_view name;  // before the "{", trimmed
    bool hasBrace = false;
    std::vector<MemberPiece> members;  // the pieces between ";", a last empty one dropped
};
StructText parseStructDefinition(std::string_view definition);

// The type of a struct member from its type word: a word that contains a type keyword takes it
// (a later one in int, float, string, bool winning); any other word makes a struct member.
tStructMember parseMember(std::string_view typeWord, std::string_view name);

}  // namespace nirq
