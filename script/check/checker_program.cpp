// The program's items as loading reads them from the cleaned text: struct definitions, global
// declarations and function definitions, each ending with its own end character. Whatever the
// loader makes of a text that is not what its author wrote is reported here.
#include "script/check/checker_program.h"

#include "script/item_scan.h"
#include "script/tables.h"
#include "script/text_scan.h"

namespace nirq::check {
namespace {

using Severity = FindingSeverity;

// Bytes from 0 to 32 count as blank. The cast matters because plain char may be signed, and a
// UTF-8 byte such as 0xC3 would then be negative and pass for a blank.
bool isBlankCharacter(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// The offset of the first line in `body` that begins without indentation and looks like the
// header of a function: one or two names, "(" and later "{". Or npos.
std::size_t nextFunctionHeader(std::string_view body) {
    // The search starts behind the first line break, so the line on which `body` begins is never a
    // match. holdsFunctionHeader relies on this to move forward when it passes in text that starts
    // at a header already seen.
    for (std::size_t start = body.find('\n'); start != std::string_view::npos;
         start = body.find('\n', start)) {
        ++start;
        const std::size_t end = body.find_first_of("\r\n", start);
        const std::string_view line = body.substr(start, end == std::string_view::npos ? end : end - start);
        const std::string_view head = trimText(textBefore(line, '('));
        // With no blank in `head`, rfind gives npos and npos + 1 wraps to 0, so the whole head is
        // the name. For `void run` the blank is at 4 and the name starts at 5.
        const std::string_view name = head.substr(std::min(head.size(), head.rfind(' ') + 1));
        const std::string_view type = trimText(head.substr(0, head.size() - name.size()));
        // An unindented `else if (x) {` has the name `if` and is refused, and so is `while (x) {`.
        // A type of two words fails isPlainName, because a blank is not a name character.
        if (!line.empty() && !isBlankCharacter(line.front()) && contains(line, "(") && contains(line, "{") &&
            isPlainName(name) && (type.empty() || isPlainName(type)) && name != "if" && name != "while") {
            return start;
        }
    }
    return std::string_view::npos;
}

// The name of the function whose header begins the line at `start` of `body`.
std::string_view headerName(std::string_view body, std::size_t start) {
    const std::string_view head = trimText(textBefore(body.substr(start), '('));
    return head.substr(std::min(head.size(), head.rfind(' ') + 1));
}

// Whether `body` holds, at the start of a line, the header of a function named `name`.
bool holdsFunctionHeader(std::string_view body, std::string_view name) {
    // Steps from header to header. nextFunctionHeader gets only the tail from `at`, so its result
    // counts from there and has to be added to `at` to be an offset in `body` again.
    for (std::size_t at = nextFunctionHeader(body); at != std::string_view::npos;) {
        if (headerName(body, at) == name) {
            return true;
        }
        const std::size_t next = nextFunctionHeader(body.substr(at));
        at = next == std::string_view::npos ? next : at + next;
    }
    return false;
}

// Used to choose a message: a name or declaration that spans lines usually means that an earlier ;
// or } is missing and older text was drawn in.
bool hasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Holds the state of one load. run() cuts the text into items and hands each to a define or
// declare method, which reports what is odd about it and adds the result to program_. Most
// mistakes are reported and the item is still added, so that later lookups by name find it.
class Loader {
public:
    Loader(const Source& source, const CheckOptions& options, Findings& findings)
        : source_(source), options_(options), findings_(findings), text_(source.cleaned()) {}

    Program run();

private:
    void defineStruct(std::string_view item, std::size_t p, std::size_t close);
    void declareGlobal(std::string_view declaration);
    void defineFunction(std::string_view header, std::size_t open, std::size_t close);
    // Returns false just when the piece yields no usable name; a bad type is reported but still
    // returns true.
    bool parameter(std::string_view piece, const std::string& function, tParameter& parameter);
    void addHostFunctions();
    void checkEntryFunction();
    void checkItemStart(std::string_view item);

    const Source& source_;
    const CheckOptions& options_;
    bool entrySwallowed_ = false;  // by a function whose { is never closed
    Findings& findings_;
    std::string_view text_;
    Program program_;
    // Counts the script functions accepted so far. program_.functions later also takes in the
    // installer's functions, so its size could not serve for the message about the combined limit.
    std::size_t scriptFunctions_ = 0;
};

// Moves program_ out at the end, so a Loader can run once.
Program Loader::run() {
    std::size_t itemStart = 0;
    for (std::size_t p = 0; p < text_.size(); ++p) {
        // The item so far, including the character at p. It grows by one character per step until
        // one of the three endings below fits.
        const std::string_view item = text_.substr(itemStart, p + 1 - itemStart);
        // The test looks at the last seven characters, not at a whole word, so `mystruct ` starts
        // a definition too, and defineStruct reports the `my`. With a line break instead of the
        // blank after struct, this branch is not taken and the { leads to defineFunction.
        if (item.ends_with("struct ")) {
            checkItemStart(item);
            // Without a } the definition takes the rest of the text: close becomes text_.size(),
            // the loop ends, and itemStart lies past the end, so nothing is left to report as a
            // remainder.
            const std::size_t close = std::min(text_.find('}', p), text_.size());
            defineStruct(item, p, close);
            p = close;
            itemStart = p + 1;
        } else if (text_[p] == ';') {
            checkItemStart(item);
            declareGlobal(trimText(item));
            itemStart = p + 1;
        } else if (text_[p] == '{') {
            checkItemStart(item);
            const std::size_t close = findClosing(text_, p, '{', '}');
            defineFunction(trimText(item.substr(0, item.size() - 1)), p, close);
            // Together with the loop's ++p this resumes two characters after the }, so the
            // character directly behind it belongs to no item. With the } at 40, scanning and the
            // next item both start at 42. defineFunction reports the character at 41 if it
            // matters.
            p = close + 1;
            itemStart = p + 1;
        }
    }
    // What remains has met no ;, { or struct, so no method has seen it yet. Trailing blanks alone
    // are not worth a finding.
    if (itemStart < text_.size()) {
        const std::string_view rest = trimText(text_.substr(itemStart));
        if (!rest.empty()) {
            findings_.error(rest, quoted(rest) +
                                      " ist weder Struktur, Deklaration noch Funktion und wird nicht gelesen "
                                      "(fehlt ein ; oder { am Ende?).");
        }
    }
    // Must come after the script's functions are in. Lookup takes the first match, so a script
    // function hides an installer function of the same name, and the warning about that needs the
    // script function to be present.
    addHostFunctions();
    checkEntryFunction();
    program_.packageFileIds = options_.packageFileIds;
    return std::move(program_);
}

// Text between items belongs to the next one; a "}" there closes nothing.
void Loader::checkItemStart(std::string_view item) {
    const std::string_view text = trimText(item);
    if (startsWith(text, "}")) {
        findings_.error(text.substr(0, 1),
                        "Diese } schlie\u00dft keine {; sie wird Teil des n\u00e4chsten "
                        "Elements (eine } zu viel?).");
    }
}

// `item` ends with "struct "; the definition runs from `p` (the blank) to the "}" at `close`.
void Loader::defineStruct(std::string_view item, std::size_t p, std::size_t close) {
    // 7 is the length of `struct ` and 6 that of the word without its blank. For `int struct ` the
    // text before is `int`, and the message quotes from there to the end of the keyword.
    const std::string_view before = trimText(item.substr(0, item.size() - 7));
    const std::string_view keyword = item.substr(item.size() - 7, 6);
    if (!before.empty()) {
        findings_.error(before,
                        quoted(std::string_view(before.data(), keyword.data() + 6 - before.data())) +
                            ": das Wort struct mit einem Leerzeichen danach beginnt eine "
                            "Strukturdefinition bis zur n\u00e4chsten }; der Text davor geht verloren.");
    }
    if (close == text_.size()) {
        findings_.error(keyword,
                        "Der Strukturdefinition fehlt die schlie\u00dfende }: sie reicht bis zum "
                        "Ende des Programms.");
    }
    // The slice starts with the blank after struct and stops before the }, so the parser sees
    // neither the keyword nor the closing brace.
    const StructText text = parseStructDefinition(text_.substr(p, close - p));
    const std::string_view name = text.name;
    tStructType structType;
    structType.name = name.substr(0, kNameLength);
    // `struct Point p;` has no { after the name, so everything up to the next } is consumed, even
    // one that ends a later function. The type is still built from whatever was parsed.
    if (!text.hasBrace || !isPlainName(name)) {
        findings_.error(keyword,
                        !text.hasBrace || hasLineBreak(name)
                            ? "Nach struct NAME folgt kein {: die Strukturdefinition reicht bis zur "
                              "n\u00e4chsten } (eine Variable wird so nicht deklariert: schreiben Sie "
                              "NAME variable;)."
                            : quoted(name) + " ist kein Name f\u00fcr einen Strukturtyp.");
    } else if (name.size() > kNameLength) {
        findings_.error(name, "Der Name " + quoted(name) +
                                  " ist l\u00e4nger als 25 Zeichen: er wird gek\u00fcrzt, "
                                  "und Deklarationen mit dem ganzen Namen finden ihn nicht.");
    }

    for (const MemberPiece& piece : text.members) {
        const std::string_view typeWord = piece.typeWord;
        const std::string_view memberName = piece.name;
        // An empty piece, such as the one after the last ;, is passed over silently. One with text
        // but no name is reported, and neither becomes a member.
        if (memberName.empty()) {
            if (!piece.piece.empty()) {
                findings_.error(piece.piece, "Dem Element " + quoted(piece.piece) +
                                                 " fehlt der Typ oder der Name; es wird \u00fcbergangen.");
            }
            continue;
        }
        tStructMember member = parseMember(typeWord, memberName);
        if (member.typeCode == ScriptType::Struct) {
            findings_.error(typeWord,
                            "Das Element " + quoted(memberName) + " hat den Typ " + quoted(typeWord) +
                                ": Elemente k\u00f6nnen nur int, string, bool oder float sein (Strukturen "
                                "reichen nur eine Ebene tief).");
        } else if (keywordType(typeWord) == ScriptType::Null) {
            // The local variable typeWord hides the function of that name, so the call needs its
            // namespace.
            const std::string becomes = check::typeWord(member.typeCode);
            findings_.error(typeWord, "Der Typ " + quoted(typeWord) +
                                          " ist kein Typwort, enth\u00e4lt aber " + quoted(becomes) +
                                          ": das Element " + quoted(memberName) + " wird " + becomes + ".");
        }
        if (!isPlainName(memberName) || memberName.size() > kNameLength) {
            findings_.error(memberName, quoted(memberName) + (memberName.size() > kNameLength
                                                                  ? " ist l\u00e4nger als 25 Zeichen."
                                                                  : " ist kein Name f\u00fcr ein Element."));
        }
        // Dropping the type and then the name leaves what the loader ignores: `int a = 3` leaves
        // `= 3`.
        const std::string_view rest = trimText(afterFirstBlank(afterFirstBlank(piece.piece)));
        if (!rest.empty()) {
            findings_.error(rest, quoted(rest) + " nach dem Element " + quoted(memberName) +
                                      " wird \u00fcbergangen (Elemente haben keinen Anfangswert; ein Element "
                                      "je ;).");
        }
        structType.members.push_back(std::move(member));
    }

    // A type refused here or by the next check is absent from program_.structs, so later
    // declarations that use it are reported as having an unknown type.
    if (structType.members.size() > kMaxStructMembers) {
        findings_.error(keyword, "Der Strukturtyp " + quoted(name) + " hat " +
                                     std::to_string(structType.members.size()) +
                                     " Elemente; h\u00f6chstens 25 gehen, er wird nicht geladen.");
        return;
    }
    // Tested before the insertion, hence >=: the twentieth type is still stored and the next one
    // is refused.
    if (program_.structs.size() >= kMaxStructTypes) {
        findings_.error(keyword, "Mehr als 20 Strukturtypen: " + quoted(name) + " wird nicht geladen.");
        return;
    }
    // Compares the shortened name, so two long names that agree in their first 25 characters count
    // as the same type. Both definitions are stored, and findStruct searches from the back to let
    // the newer one win.
    if (program_.findStruct(structType.name)) {
        findings_.warning(keyword, "Den Strukturtyp " + quoted(name) +
                                       " gibt es schon; ab hier gilt diese zweite Definition.");
    }
    program_.structs.push_back(std::move(structType));
}

// `type name;` or `type name[];` at the top level, without its ";".
void Loader::declareGlobal(std::string_view declaration) {
    // Stays Null if neither a type word nor a known structure is found.
    StaticType type = StaticType::of(ScriptType::Null);
    // Each word is searched for anywhere in the declaration and a later hit replaces an earlier
    // one. `print x;` contains `int ` and so gets Int; the check of the first word below is what
    // reports it.
    for (const auto& [text, code] :
         {std::pair{"int ", ScriptType::Int}, std::pair{"string ", ScriptType::String},
          std::pair{"bool ", ScriptType::Bool}, std::pair{"float ", ScriptType::Float}}) {
        if (contains(declaration, text)) {
            type.code = code;
        }
    }
    const std::string_view firstWord = textBefore(declaration, ' ');
    // Runs after the word search so that it can overrule it: with a structure named point, `point
    // p;` first matches `int ` and only here becomes a Struct.
    if (program_.findStruct(firstWord)) {
        type.code = ScriptType::Struct;
        type.structName = firstWord;
    }
    const bool hasBlank = contains(declaration, " ");
    std::string_view name = trimText(textBefore(hasBlank ? afterFirstBlank(declaration) : declaration, ';'));
    // run() passes the declaration with its ; as last character, so it has at least one character
    // and the subtraction cannot wrap.
    const std::string_view text = trimText(std::string_view(declaration.data(), declaration.size() - 1));
    // `int a[];` becomes code Array with element Int and the name `a`. For an array of structures
    // the element code is Struct, but the structure's name is dropped. `int a[5];` does not
    // contain `[]`, keeps `a[5]` as its name and is reported below.
    if (contains(name, "[]")) {
        type.element = type.code;
        type.code = ScriptType::Array;
        type.structName.clear();
        name = textBefore(name, '[');
    }

    if (text.empty()) {
        return;  // a lone ";", as after a struct definition: it declares nothing anyone reaches
    }
    const bool typeWordKnown = keywordType(firstWord) != ScriptType::Null || program_.findStruct(firstWord);
    type.known = typeWordKnown;  // an unknown type is reported here, not again at every use
    if (!typeWordKnown || !isPlainName(name)) {
        std::string explanation;
        // The order of these cases matters. A line break is tested first, because text drawn in
        // from earlier lines may hold =, commas or brackets that have nothing to do with the
        // mistake.
        if (hasLineBreak(text)) {
            explanation = " (fehlt davor ein ; oder eine }?)";
        } else if (contains(name, "=")) {
            explanation =
                ": globale Variablen bekommen keinen Anfangswert, der Name w\u00e4re " + quoted(name) + ".";
        } else if (contains(name, ",")) {
            explanation = ": je Deklaration eine Variable, der Name w\u00e4re " + quoted(name) + ".";
        } else if (contains(name, "[")) {
            explanation = ": Arrays werden ohne Gr\u00f6\u00dfe deklariert (NAME[]), der Name w\u00e4re " +
                          quoted(name) + ".";
        } else if (!typeWordKnown) {
            explanation = ": " + quoted(firstWord) +
                          " ist kein Typ (int, string, bool, float oder ein vorher definierter Strukturtyp).";
        } else {
            explanation = ".";
        }
        findings_.error(text, quoted(text) + " ist keine Deklaration der Form TYP NAME;" + explanation);
    } else if (name.size() > kNameLength) {
        findings_.error(name, "Der Name " + quoted(name) +
                                  " ist l\u00e4nger als 25 Zeichen: die Variable ist "
                                  "deklariert, wird aber nie gefunden.");
    } else if (program_.findGlobal(name)) {
        findings_.warning(name, "Die globale Variable " + quoted(name) +
                                    " gibt es schon; diese zweite Deklaration erreicht nichts.");
    }
    // Stored even after an error, so that uses of the name find a variable; `known` tells them
    // whether its type can be relied on. The name is cut to kNameLength, which is why a longer one
    // is not found under its full spelling.
    program_.globals.push_back(Variable{std::string(name.substr(0, kNameLength)), type});
}

// The header without its "{"; the body runs from `open` to the "}" at `close`.
void Loader::defineFunction(std::string_view header, std::size_t open, std::size_t close) {
    Function function;
    const std::string_view resultWord = textBefore(header, ' ');
    // The result type is whatever stands before the first blank. `run(int a)` is therefore split
    // into the type `run(int` and the rest `a)`, which the first check below reports.
    function.result = keywordType(resultWord);
    const std::string_view rest = contains(header, " ") ? afterFirstBlank(header) : header;
    const std::size_t parenthesis = rest.find('(');
    const std::size_t closing = rest.find(')');
    std::string_view parameterText;
    // The parameter text is taken only if the ) follows the ( or is missing; otherwise the length
    // below would wrap around. In `f(int a)` the brackets are at 1 and 7, giving 7 - 1 - 1 = 5
    // characters, `int a`. Without a ) the text runs to the end of the header.
    if (parenthesis != std::string_view::npos &&
        (closing == std::string_view::npos || closing > parenthesis)) {
        parameterText = trimText(rest.substr(
            parenthesis + 1, closing == std::string_view::npos ? closing : closing - parenthesis - 1));
    }
    const std::string_view name = trimText(textBefore(rest, '('));
    function.name = name;
    function.header = header;
    // A finding needs some text to point at, and the header may be empty, so the { stands in for
    // it.
    const std::string_view brace = text_.substr(open, 1);
    function.body = trimText(text_.substr(open + 1, std::min(close, text_.size()) - open - 1));

    // Says whether the name can be relied on. It controls the warning about a second definition
    // and nothing else: a function with a bad header is still stored.
    bool headerOk = true;
    if (contains(header, " ") && contains(resultWord, "(")) {
        findings_.error(header,
                        "Im Kopf " + quoted(header) +
                            " steht vor dem ersten Leerzeichen kein Ergebnistyp: alles davor gilt als "
                            "Typ, und die Funktion hei\u00dft " +
                            quoted(name) + ". Schreiben Sie einen Typ oder void davor.");
        headerOk = false;
    } else if (parenthesis == std::string_view::npos) {
        findings_.error(header.empty() ? brace : header,
                        header.empty() ? "Vor dieser { steht kein Funktionskopf (ein Block { } ist keine "
                                         "Anweisung au\u00dferhalb von if und while)."
                                       : quoted(header) +
                                             " ist kein Funktionskopf der Form TYP NAME(PARAMETER) "
                                             "(fehlt davor ein ; oder eine }?).");
        headerOk = false;
    } else if (name.empty()) {
        findings_.error(header,
                        "Im Kopf " + quoted(header) +
                            " steht ein Leerzeichen vor der (: das Wort davor gilt als Ergebnistyp, und "
                            "die Funktion hat keinen Namen.");
        headerOk = false;
    } else if (!isPlainName(name)) {
        findings_.error(header,
                        hasLineBreak(name)
                            ? "Der Funktionskopf " + quoted(header) +
                                  " reicht \u00fcber mehrere Zeilen: der Text davor geh\u00f6rt zu ihm "
                                  "(fehlt davor ein ; oder eine }?)."
                            : quoted(name) + " ist kein Funktionsname.");
        headerOk = false;
    } else if (closing == std::string_view::npos) {
        findings_.error(header, "Dem Funktionskopf " + quoted(header) + " fehlt die schlie\u00dfende ).");
    } else if (!trimText(rest.substr(closing + 1)).empty()) {
        findings_.warning(rest.substr(closing + 1), quoted(trimText(rest.substr(closing + 1))) +
                                                        " zwischen ) und { wird \u00fcbergangen.");
    }
    // findClosing gives the text's size when no } matches. The scan in run() then ends too, so
    // this happens for at most one function, the last one read.
    if (close == text_.size()) {
        function.closed = false;
        const std::size_t inner = nextFunctionHeader(function.body);
        // The entry function among the swallowed ones is missing for the host, but that is this
        // one mistake: it is named here and not reported again.
        entrySwallowed_ = !options_.entryFunction.empty() && name != options_.entryFunction &&
                          holdsFunctionHeader(function.body, options_.entryFunction);
        findings_.error(brace, "Die { der Funktion " + quoted(name) +
                                   " wird nie geschlossen: ihr Rumpf reicht bis zum Ende des Programms" +
                                   (inner == std::string_view::npos
                                        ? std::string(" (fehlt eine }?).")
                                        : " und schlie\u00dft die Funktion in Zeile " +
                                              std::to_string(source_.lineOf(source_.origin(
                                                  source_.offsetOf(function.body.substr(inner))))) +
                                              " ein" +
                                              (entrySwallowed_ ? ", auch " + quoted(options_.entryFunction) +
                                                                     ", die es damit nicht gibt"
                                                               : std::string()) +
                                              " (fehlt davor eine }?)."));
    } else if (close + 1 < text_.size() && static_cast<unsigned char>(text_[close + 1]) > 32 &&
               text_[close + 1] != ';') {
        findings_.error(text_.substr(close + 1, 1),
                        "Das Zeichen " + quoted(text_.substr(close + 1, 1)) +
                            " direkt nach der } einer Funktion wird \u00fcbersprungen; setzen Sie einen "
                            "Zeilenumbruch dazwischen.");
    }

    const std::vector<std::string_view> pieces = splitPieces(parameterText, ',');
    // Leaves before scriptFunctions_ is raised, so a function refused here takes no place among
    // the 200. Calls to it and the entry check will not find it.
    if (pieces.size() > kMaxParameters) {
        findings_.error(header, "Die Funktion " + quoted(name) + " hat " + std::to_string(pieces.size()) +
                                    " Parameter; h\u00f6chstens 10 gehen, sie wird nicht geladen.");
        return;
    }
    for (const std::string_view piece : pieces) {
        function.parameters.emplace_back();
        // parameter() stands on the left of && so that it runs for each piece; the other way
        // round, the first bad one would silence findings about the rest.
        headerOk = parameter(piece, function.name, function.parameters.back()) && headerOk;
    }
    if (scriptFunctions_ >= kMaxFunctions) {
        findings_.error(header, "Mehr als 200 Funktionen: " + quoted(name) + " wird nicht geladen.");
        return;
    }
    ++scriptFunctions_;
    if (headerOk) {
        // Looked up before the insertion, or the function would find itself. The second definition
        // is stored all the same and uses up a place.
        if (program_.findFunction(function.name)) {
            findings_.warning(header, "Die Funktion " + quoted(name) +
                                          " gibt es schon; Aufrufe erreichen nur die erste Definition.");
        }
    }
    program_.functions.push_back(std::move(function));
}

// One piece of a parameter list: "[ret] type name" or "[ret] type name[]".
bool Loader::parameter(std::string_view piece, const std::string& function, tParameter& parameter) {
    // parseParameter alone decides what the parameter is. The rest of the method splits the piece
    // again just to explain results the author may not expect.
    parameter = parseParameter(piece);
    std::string_view rest = piece;
    // byRef can be set although the first word is not exactly `ret`, if it merely begins with
    // those letters. That word is dropped either way, so the type is looked for behind it.
    if (parameter.byRef) {
        if (textBefore(piece, ' ') != "ret") {
            findings_.error(piece, "Der Parameter " + quoted(piece) +
                                       " beginnt mit ret und gilt deshalb als Referenzparameter; sein erstes "
                                       "Wort f\u00e4llt weg.");
        }
        rest = trimText(afterFirstBlank(piece));
    }
    const std::string_view typeText =
        contains(rest, " ") ? trimText(textBefore(rest, ' ')) : std::string_view();
    if (!isPlainName(parameter.name)) {
        findings_.error(piece,
                        quoted(piece) + " ist kein Parameter der Form TYP NAME in " + quoted(function) + ".");
        return false;
    }
    // An array whose element type is unknown is as useless as a parameter without a type. The name
    // is good, though, so the function still counts as having a sound header.
    if (parameter.typeCode == ScriptType::Null ||
        (parameter.typeCode == ScriptType::Array && parameter.elementType == ScriptType::Null)) {
        findings_.error(piece,
                        "Der Parameter " + quoted(parameter.name) + " von " + quoted(function) +
                            (typeText.empty() ? " hat keinen Typ" : " hat den Typ " + quoted(typeText)) +
                            ": Parameter sind int, string, bool oder float (auch als Array); Werte, "
                            "die ihm \u00fcbergeben werden, gehen verloren.");
    }
    return true;
}

void Loader::addHostFunctions() {
    std::vector<std::string_view> refused;
    for (const HostSignature& signature : options_.hostFunctions) {
        // The limit covers script and installer functions together. With 198 from the script and
        // five from the installer, two are added and three refused. Once the list is full it stays
        // full, so the first refused name marks where the gap begins.
        if (program_.functions.size() >= kMaxFunctions) {
            refused.push_back(signature.name);
            continue;
        }
        Function host;
        host.name = signature.name;
        host.host = true;
        host.result = signature.result;
        for (const HostParameter& parameter : signature.parameters()) {
            tParameter& described = host.parameters.emplace_back();
            described.typeCode = parameter.type;
            described.elementType = parameter.elementType;
            described.name = parameter.name;
            described.byRef = parameter.byRef;
        }
        // The search runs before the insertion and skips a match that is itself an installer
        // function. The hidden one is added anyway, but findFunction will reach the script's.
        if (const Function* script = program_.findFunction(host.name); script && !script->host) {
            findings_.warning(script->header, "Die Funktion " + quoted(host.name) +
                                                  " verdeckt die gleichnamige Funktion des Installers.");
        }
        program_.functions.push_back(std::move(host));
    }
    if (!refused.empty()) {
        // This concerns the program as a whole and has no line of its own, so it is reported at
        // offset 0.
        findings_.atSource(0, Severity::Error,
                           "Das Programm hat " + std::to_string(scriptFunctions_) +
                               " Funktionen; zusammen mit denen des Installers sind das mehr als 200, und " +
                               std::to_string(refused.size()) + " Funktionen des Installers (ab " +
                               quoted(refused.front()) + ") fehlen dann.");
    }
}

void Loader::checkEntryFunction() {
    if (options_.entryFunction.empty() || entrySwallowed_) {
        return;
    }
    const Function* entry = program_.findFunction(options_.entryFunction);
    // An installer function of that name does not count, as the entry function must come from the
    // script. Functions refused for their number of parameters or by the limit are missing here
    // too.
    if (!entry || entry->host) {
        std::vector<std::string_view> names;
        for (const Function& function : program_.functions) {
            if (!function.host) {
                names.push_back(function.name);
            }
        }
        const std::string hint = nearestName(options_.entryFunction, names);
        findings_.atSource(0, Severity::Error,
                           "Es gibt keine Funktion " + quoted(options_.entryFunction) +
                               ": der Installer ruft sie auf, und ohne sie geschieht nichts" +
                               (hint.empty() ? "." : " (gemeint: " + quoted(hint) + "?)."));
    } else if (!entry->parameters.empty()) {
        findings_.warning(entry->header,
                          "Die Funktion " + quoted(entry->name) +
                              " wird ohne Argumente aufgerufen; ihre Parameter gibt es dann nicht.");
    }
}

}  // namespace

// The question mark is what the caller gets if TypeName leaves the word unchanged.
std::string typeWord(ScriptType type) {
    std::string word = "?";
    TypeName(type, word);
    return word;
}

// Gives an array as its element type, such as `int-Array`, and a structure by its own name. A
// structure without a name falls through to the general word for its code.
std::string typeWord(const StaticType& type) {
    if (type.code == ScriptType::Array) {
        return typeWord(type.element) + "-Array";
    }
    if (type.code == ScriptType::Struct && !type.structName.empty()) {
        return type.structName;
    }
    return typeWord(type.code);
}

// The wording is meant to stand inside the German messages, so a string yields a phrase and not a
// literal. Structures, arrays and Null have no single zero value and give `nichts`.
const char* zeroOf(ScriptType type) {
    switch (type) {
        case ScriptType::Int:
            return "0";
        case ScriptType::String:
            return "der leere Text";
        case ScriptType::Bool:
            return "false";
        case ScriptType::Float:
            return "0.0";
        default:
            return "nichts";
    }
}

// The first match wins, which is what makes a second definition, or an installer function hidden
// by the script, unreachable.
const Function* Program::findFunction(std::string_view name) const {
    for (const Function& function : functions) {
        if (function.name == name) {
            return &function;
        }
    }
    return nullptr;
}

// Searches backwards, unlike the lookups for functions and globals, so a repeated structure name
// means its latest definition.
const tStructType* Program::findStruct(std::string_view name) const {
    for (auto it = structs.rbegin(); it != structs.rend(); ++it) {
        if (it->name == name) {
            return &*it;
        }
    }
    return nullptr;
}

// Goes through all definitions of the name, not just the latest. A later one replaces the type of
// a member it repeats, but a member found only in an older definition still counts as declared.
// `declared` separates a missing member from one whose type is Null.
ScriptType Program::memberType(std::string_view structName, std::string_view member, bool& declared) const {
    ScriptType type = ScriptType::Null;
    declared = false;
    for (const tStructType& structType : structs) {
        if (structType.name != structName) {
            continue;
        }
        for (const tStructMember& candidate : structType.members) {
            if (candidate.name == member) {
                type = candidate.typeCode;
                declared = true;
            }
        }
    }
    return type;
}

// The first declaration wins, so a repeated one stays in the list without being reached.
const Variable* Program::findGlobal(std::string_view name) const {
    for (const Variable& variable : globals) {
        if (variable.name == name) {
            return &variable;
        }
    }
    return nullptr;
}

bool isNameCharacter(char c) {
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters, so names with umlauts pass without
    // being decoded.
    return isAsciiLetterOrDigit(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// Digits may stand anywhere, even in front, as long as something else is present: `2x` is a name,
// `25` and the empty text are not.
bool isPlainName(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    bool allDigits = true;
    for (const char c : text) {
        if (!isNameCharacter(c)) {
            return false;
        }
        allDigits = allDigits && isDigit(c);
    }
    return !allDigits;
}

// A fresh Loader for each call keeps the counters and flags of one program from reaching the next.
Program loadProgram(const Source& source, const CheckOptions& options, Findings& findings) {
    return Loader(source, options, findings).run();
}

}  // namespace nirq::check
