// File ids and package paths that a script writes as literals, checked against the files the
// package holds: the id that SetPictureFromXML shows, the path that InstallFile,
// getFileSizeFromXML and getStringFromXML read, and the ids a script compares with the ids it
// reads from the package (directly, or through a function of its own such as
// dateiNummer('logo.bmp')). The installer compares ids byte for byte, so an id that differs in
// case or separator finds nothing.
#include <algorithm>
#include <cctype>

#include "script/check/checker_body.h"
#include "script/text_scan.h"

namespace nirq::check {
namespace {

// Doubles as the function name in findings about comparisons, where packageComparison has no
// callee to pass on.
constexpr std::string_view kReadText = "getStringFromXML";
constexpr std::string_view kFilePrefix = "xml.binfiles.file";

// The text of a piece that is one string literal, without its quotes.
std::optional<std::string_view> literalText(std::string_view piece) {
    piece = trimText(piece);
    // The size test also rejects a lone quote character, which would otherwise count as both
    // opening and closing quote and make the length below wrap around.
    if (piece.size() < 2 || !isQuote(piece.front()) || piece.back() != piece.front()) {
        return std::nullopt;
    }
    const std::string_view content = piece.substr(1, piece.size() - 2);
    // An argument such as 'a' + 'b' starts and ends with the same quote but is an expression, so a
    // quote of either kind inside means the value is not known here.
    if (content.find_first_of("'\"") != std::string_view::npos) {
        return std::nullopt;
    }
    return content;
}

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which bytes above 127 may have as plain char.
std::string lowered(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return result;
}

std::string withSlashes(std::string_view text) {
    std::string result(text);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

// Whether `text` is a call getStringFromXML(...) whose path ends in ".id": a read of a file id.
bool readsFileId(std::string_view text) {
    text = trimText(text);
    if (!text.starts_with(kReadText) || !text.ends_with(")")) {
        return false;
    }
    // Blanks between the name and its parenthesis are allowed. Once this text starts with "(", it
    // also ends with ")", so it holds at least two characters and the cut by two below cannot wrap
    // around.
    const std::string_view inside = trimText(text.substr(kReadText.size()));
    if (!inside.starts_with("(")) {
        return false;
    }
    const std::string_view path = trimText(inside.substr(1, inside.size() - 2));
    // The path may be an expression, since only its tail counts: in 'xml.binfiles.file[' + i +
    // '].id' the last four characters are .id and the quote, and the three before the quote are
    // compared without regard to case.
    return path.size() > 4 && isQuote(path.back()) && lowered(path.substr(path.size() - 4, 3)) == ".id";
}

// The name right before `end` in `text` (after blanks), or empty.
std::string_view nameBefore(std::string_view text, std::size_t end) {
    while (end > 0 && text[end - 1] == ' ') {
        --end;
    }
    std::size_t start = end;
    while (start > 0 && isNameCharacter(text[start - 1])) {
        --start;
    }
    return text.substr(start, end - start);
}

// Counterpart of nameBefore. It gives an empty view when the first character after the blanks is
// no name character, for instance the quote of a literal.
std::string_view nameAfter(std::string_view text, std::size_t from) {
    while (from < text.size() && text[from] == ' ') {
        ++from;
    }
    std::size_t end = from;
    while (end < text.size() && isNameCharacter(text[end])) {
        ++end;
    }
    return text.substr(from, end - from);
}

// The names that the body compares (= or !=) with a file id it reads from the package.
std::vector<std::string_view> namesComparedWithIds(std::string_view body) {
    // The views point into the body, so they must not outlive it. Entries may be empty or
    // repeated; the caller only looks up parameter names in them.
    std::vector<std::string_view> names;
    for (std::size_t at = body.find(kReadText); at != std::string_view::npos;
         at = body.find(kReadText, at + 1)) {
        const std::size_t open = body.find('(', at);
        // No parenthesis from here on means that no later occurrence can have one either, so the
        // whole search ends.
        if (open == std::string_view::npos) {
            break;
        }
        const std::size_t close = intendedClosing(body, open, '(', ')');
        if (close >= body.size() || !readsFileId(body.substr(at, close + 1 - at))) {
            continue;
        }
        std::size_t after = close + 1;
        while (after < body.size() && body[after] == ' ') {
            ++after;
        }
        // The operator may stand on either side of the call, so the text after it is examined
        // first and the text before it next. A call with operators on both sides can add two
        // names.
        if (body.substr(after).starts_with("!=")) {
            names.push_back(nameAfter(body, after + 2));
        } else if (after < body.size() && body[after] == '=') {
            names.push_back(nameAfter(body, after + 1));
        }
        std::size_t before = at;
        while (before > 0 && body[before - 1] == ' ') {
            --before;
        }
        // Reading backwards meets the = first, so the character before it decides: != drops two
        // characters before the name is read, = drops one, and <= or >= is an ordering that says
        // nothing about a matching id.
        if (before > 0 && body[before - 1] == '=') {
            const bool notEqual = before > 1 && body[before - 2] == '!';
            const bool ordering = before > 1 && (body[before - 2] == '<' || body[before - 2] == '>');
            if (!ordering) {
                names.push_back(nameBefore(body, before - (notEqual ? 2 : 1)));
            }
        }
    }
    return names;
}

// A literal path into the files of the package: "xml.binfiles.file[N].ATTRIBUTE", N from 1
// ("file" alone is file[1]). False for a text of another form.
bool parseFilePath(std::string_view path, long long& number, std::string& attribute) {
    // The outputs count only when the result is true, as number may already be set when a later
    // check fails. For example, xml.binfiles.file[2].BIN gives 2 and "bin".
    if (!path.starts_with(kFilePrefix)) {
        return false;
    }
    std::string_view rest = path.substr(kFilePrefix.size());
    number = 1;
    if (rest.starts_with("[")) {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos) {
            return false;
        }
        const std::string_view index = trimText(rest.substr(1, close - 1));
        // Nine digits at most keep std::stoll from throwing on a huge index. An index of 0 passes,
        // so callers must check the range themselves.
        if (index.empty() || index.size() > 9 || !std::all_of(index.begin(), index.end(), isDigit)) {
            return false;
        }
        number = std::stoll(std::string(index));
        rest = rest.substr(close + 1);
    }
    // Exactly one dot may follow the index. This also turns away longer names such as
    // xml.binfiles.files.id, where an s follows the prefix.
    if (!rest.starts_with(".") || rest.find('.', 1) != std::string_view::npos) {
        return false;
    }
    attribute = lowered(rest.substr(1));
    return true;
}

}  // namespace

void BodyChecker::packageArguments(const Function& function, const std::vector<std::string_view>& pieces) {
    // An argument that is missing or not a plain literal gives nullopt, so it is left unchecked.
    const auto literal = [&](std::size_t k) -> std::optional<std::string_view> {
        return k < pieces.size() ? literalText(pieces[k]) : std::nullopt;
    };
    if (function.host) {
        if (function.name == "SetPictureFromXML" && literal(1)) {
            packageFileId(*literal(1), function.name);
        } else if ((function.name == "InstallFile" || function.name == "getFileSizeFromXML" ||
                    function.name == "getStringFromXML") &&
                   literal(0)) {
            packagePath(*literal(0), function.name);
        }
        return;
    }
    // A script's own function has no fixed position for an id. A parameter counts as one when the
    // body compares it directly with an id it reads, and the literal passed in that position is
    // then checked.
    const std::vector<std::string_view> compared = namesComparedWithIds(function.body);
    for (std::size_t k = 0; k < pieces.size() && k < function.parameters.size(); ++k) {
        const std::string& name = function.parameters[k].name;
        if (literal(k) && std::find(compared.begin(), compared.end(), name) != compared.end()) {
            packageFileId(*literal(k), function.name);
        }
    }
}

void BodyChecker::packageComparison(std::string_view left, std::string_view right) {
    // A call never passes as a literal, so at most one branch applies, and two reads compared with
    // each other report nothing.
    if (readsFileId(left) && literalText(right)) {
        packageFileId(*literalText(right), kReadText);
    } else if (readsFileId(right) && literalText(left)) {
        packageFileId(*literalText(left), kReadText);
    }
}

// Reports at most one finding. The checks run from the most specific explanation to the vaguest:
// exact match, package path, separator, case, then the nearest name.
void BodyChecker::packageFileId(std::string_view literal, std::string_view function) {
    const std::vector<std::string>& ids = *program_.packageFileIds;
    if (std::find(ids.begin(), ids.end(), literal) != ids.end()) {
        return;
    }
    const std::string shown = quoted(literal);
    long long number = 0;
    std::string attribute;
    if (parseFilePath(literal, number, attribute)) {
        // The lower bound is tested before the cast, and the result guards the access ids[number -
        // 1] in the message.
        const bool exists = number >= 1 && static_cast<std::size_t>(number) <= ids.size();
        findings_.error(literal, quoted(function) + " erwartet hier eine Kennung, keinen Paketpfad" +
                                     (exists ? " (gemeint: " + quoted(ids[number - 1]) + "?)." : "."));
        return;
    }
    const std::string slashed = withSlashes(literal);
    for (const std::string& id : ids) {
        // With the id bilder/logo.bmp, the literal bilder\logo.bmp ends here as a warning;
        // Bilder\logo.bmp differs in case too and falls through to the error below.
        if (slashed != literal && id == slashed) {
            findings_.warning(
                literal, "In der Kennung " + shown +
                             " trennt \\ die Ordner, in den Kennungen des Pakets / (gemeint: " + quoted(id) +
                             "?); der Installer vergleicht Byte f\u00fcr Byte und findet sie so "
                             "nicht.");
            return;
        }
    }
    for (const std::string& id : ids) {
        if (lowered(id) == lowered(slashed)) {
            findings_.error(literal, "Die Kennung " + shown +
                                         " gibt es im Paket nicht (gemeint: " + quoted(id) +
                                         "?): Kennungen unterscheiden Gro\u00df- und Kleinschreibung.");
            return;
        }
    }
    const std::string hint = nearestName(literal, std::vector<std::string_view>(ids.begin(), ids.end()));
    findings_.error(literal, "Die Kennung " + shown + " gibt es im Paket nicht" +
                                 (hint.empty() ? "." : " (gemeint: " + quoted(hint) + "?)."));
}

void BodyChecker::packagePath(std::string_view literal, std::string_view function) {
    const std::vector<std::string>& ids = *program_.packageFileIds;
    // Selects the wording of the consequence and also decides at the end whether an unrecognised
    // text is reported at all.
    const bool ends = function == "InstallFile";
    const std::string consequence = ends ? ", und " + quoted(function) + " beendet dort das Skript."
                                         : ", und " + quoted(function) + " liest dort nichts.";
    long long number = 0;
    std::string attribute;
    if (parseFilePath(literal, number, attribute)) {
        // Paths count from 1, so with two files both file[0] and file[3] are reported, and with an
        // empty package every index is.
        if (number < 1 || static_cast<std::size_t>(number) > ids.size()) {
            findings_.error(literal, "Das Paket hat " + std::to_string(ids.size()) +
                                         (ids.size() == 1 ? " Datei" : " Dateien") + ": " + quoted(literal) +
                                         " bezeichnet nichts" + consequence);
        } else if (attribute != "id" && attribute != "bin") {
            findings_.error(literal, "Eine Datei im Paket hat die Attribute id und bin: " + quoted(literal) +
                                         " bezeichnet nichts" + consequence);
        }
        return;
    }
    if (literal.starts_with("xml.")) {
        return;  // another part of the package, which the script may read
    }
    const std::string slashed = lowered(withSlashes(literal));
    for (std::size_t n = 0; n < ids.size(); ++n) {
        // Both sides are folded for case and separator, because the aim is to recognise an id
        // given in place of a path. If logo.bmp is the second id, the hint names
        // xml.binfiles.file[2].bin.
        if (lowered(withSlashes(ids[n])) == slashed) {
            findings_.error(literal,
                            quoted(function) + " erwartet einen Paketpfad, keine Kennung (gemeint: " +
                                quoted("xml.binfiles.file[" + std::to_string(n + 1) + "].bin") + "?).");
            return;
        }
    }
    // For the two reading functions, a literal that is neither a path nor an id passes without a
    // finding.
    if (ends) {
        findings_.error(literal, quoted(literal) +
                                     " ist kein Paketpfad wie xml.binfiles.file[1].bin: er bezeichnet "
                                     "nichts" +
                                     consequence);
    }
}

}  // namespace nirq::check
