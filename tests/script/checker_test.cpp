// The script checker against the installer's host functions: broken scripts with the exact
// findings (line, column, severity) it must give, and clean scripts that give none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "installer/scriptcheck.h"
#include "script_fixture.h"

namespace nirq::testing {
namespace {

// "LINE:COLUMN error|warning TEXT", so that a failure shows every finding readably.
std::vector<std::string> findingsOf(std::string_view script, const std::vector<std::string>* ids = nullptr) {
    // Findings keep the order the checker gives them in, and the tests below compare by position.
    // With `ids` left null the checker is told nothing of the package's files and judges the
    // script alone.
    std::vector<std::string> lines;
    for (const Finding& finding : CheckPackageScript(script, ids)) {
        lines.push_back(std::to_string(finding.line) + ":" + std::to_string(finding.column) +
                        (finding.severity == FindingSeverity::Error ? " error " : " warning ") +
                        finding.text);
    }
    return lines;
}

// A broken script and what the checker must find: "LINE:COLUMN severity" followed by a piece
// of the finding's text.
struct BrokenScript {
    // Points at a string literal, so nothing is owned or freed here. Lines and columns in the
    // expectations count from 1 in this text: in "main() {\n  print('a')\n}\n" the p of print
    // stands at 2:3.
    const char* script;
    // One entry for each finding, in the checker's order. The part up to the second blank is
    // compared as a whole; the rest only has to occur somewhere in the finding. Two findings at
    // the same place need two entries, as with the two at 1:1 for "main () { }".
    std::vector<std::string> expected;
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the namespace of
// BrokenScript. Without it a failing case would be shown as the raw bytes of the struct. Only the
// script is printed; the test itself shows the findings.
void PrintTo(const BrokenScript& c, std::ostream* out) {
    PrintCaseText(c.script, out);
}

// Holds no state; it only ties the parameter type to the test below. Each INSTANTIATE_TEST_SUITE_P
// that names this class runs that test once per BrokenScript, so a new case needs only a new entry
// in one of the lists.
class BrokenScripts : public ::testing::TestWithParam<BrokenScript> {};

// A surplus finding fails a case just as a missing one does, so follow-up findings caused by a
// single mistake have to be listed too.
TEST_P(BrokenScripts, GiveExactlyTheseFindings) {
    const std::vector<std::string> actual = findingsOf(GetParam().script);
    const std::vector<std::string>& expected = GetParam().expected;
    // Decided before any element is read: with lists of different length the loop does not run,
    // and otherwise i is a valid index for both.
    bool same = actual.size() == expected.size();
    for (std::size_t i = 0; same && i < actual.size(); ++i) {
        // The inner find gives the first blank, the outer one the second. In "2:3 error erwartet 1
        // Argument" these are at 3 and 9, so place is the nine characters "2:3 error". With no
        // second blank, find gives npos and place is the whole entry.
        const std::string place = expected[i].substr(0, expected[i].find(' ', expected[i].find(' ') + 1));
        // The text begins one past the blank, at 10 in that example. For an entry of only place
        // and severity that index would lie beyond the end of the string, where substr throws;
        // std::min holds it at the end, and the empty piece then fits any text.
        const std::string piece = expected[i].substr(std::min(expected[i].size(), place.size() + 1));
        // The blank added to place makes the severity match as a whole word, and starts_with keeps
        // "2:3" from being found inside "12:3".
        same = actual[i].starts_with(place + " ") && actual[i].find(piece) != std::string::npos;
    }
    EXPECT_TRUE(same) << ::testing::PrintToString(actual) << "\nexpected\n"
                      << ::testing::PrintToString(expected);
}

// Calls, function headers and the function table.
INSTANTIATE_TEST_SUITE_P(
    Functions, BrokenScripts,
    ::testing::Values(
        BrokenScript{"main() {\n  createlink('a', 'b');\n}\n",
                     {"2:3 error (gemeint: \u201EcreateLink\u201C?)"}},
        BrokenScript{"main() {\n  print('a', 'b');\n  InstallFile('x');\n}\n",
                     {"2:3 error erwartet 1 Argument, hier stehen 2",
                      "3:3 error erwartet 2 Argumente, hier stehen 1"}},
        BrokenScript{"main() {\n  print ('a');\n}\n",
                     {"2:3 error Zwischen \u201Eprint\u201C und ( steht ein Leerzeichen"}},
        BrokenScript{"int helfer() { return 1; }\n", {"1:1 error Es gibt keine Funktion \u201Emain\u201C"}},
        BrokenScript{"Main() { }\n", {"1:1 error (gemeint: \u201EMain\u201C?)"}},
        BrokenScript{
            "main () { }\n",
            {"1:1 error Es gibt keine Funktion \u201Emain\u201C", "1:1 error Leerzeichen vor der ("}},
        BrokenScript{
            "int f(int a) { return a; }\nmain() { f(1, 2); f(); }\n",
            {"2:10 error hier stehen 2", "2:19 error die fehlenden Parameter gibt es in der Funktion nicht"}},
        BrokenScript{"void f(int a, b, Punkt p) { }\nmain() { }\n",
                     {"1:15 error Parameter \u201Eb\u201C",
                      "1:18 error Parameter \u201Ep\u201C von \u201Ef\u201C hat den Typ \u201EPunkt\u201C"}},
        BrokenScript{"void f(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j, int k) { "
                     "}\nmain() { }\n",
                     {"1:1 error h\u00f6chstens 10 gehen"}},
        BrokenScript{"main() { }\nmain() { }\n", {"2:1 warning Aufrufe erreichen nur die erste Definition"}},
        BrokenScript{"void print(string s) { }\nmain() { }\n",
                     {"1:1 warning verdeckt die gleichnamige Funktion des Installers"}},
        BrokenScript{"main(string s) { }\n",
                     {"1:1 error Es gibt keine Funktion \u201Emain\u201C",
                      "1:1 error die Funktion hei\u00dft \u201Es)\u201C"}},
        BrokenScript{"void a() { }main() { }\n",
                     {"1:1 error (gemeint: \u201Eain\u201C?)",
                      "1:13 error Das Zeichen \u201Em\u201C direkt nach der }"}},
        BrokenScript{"main() {\n  SetClickHandler('knopf', 'weiter');\n}\nvoid weitr(string name) { }\n",
                     {"2:28 error der Klick ruft nichts auf (gemeint: \u201Eweitr\u201C?)"}}));

// Braces, parentheses, quotes and the end of a statement.
INSTANTIATE_TEST_SUITE_P(
    Structure, BrokenScripts,
    ::testing::Values(
        BrokenScript{"main() {\n  InstallFile('xml.binfiles.file[1].bin', '/liesmich.txt')\n"
                     "  InstallFile('xml.binfiles.file[2].bin', '/hallo.png');\n}\n",
                     {"2:59 error Hier fehlt wohl ein ;"}},
        // one missing } is one finding: main, swallowed by the open body, is named there
        BrokenScript{"void a() {\n  if (true) {\n    print('a');\n\n}\nmain() { a(); }\n",
                     {"1:10 error schlie\u00dft die Funktion in Zeile 6 ein, auch \u201Emain\u201C"}},
        BrokenScript{"main() {\n  print('a');\n}\n}\nvoid b() { }\n",
                     {"4:1 error Diese } schlie\u00dft keine {"}},
        BrokenScript{"main() {\n  print('a'));\n  print(('b');\n}\n",
                     {"2:3 error Die runden Klammern", "3:3 error Die runden Klammern"}},
        BrokenScript{"main() {\n  print('a; b');\n}\n",
                     {"2:11 error Dieses ; in einer Zeichenkette beendet die Anweisung"}},
        BrokenScript{"main() {\n  print('{');\n}\n",
                     {"1:8 error wird nie geschlossen",
                      "2:10 error Geschweifte Klammern z\u00e4hlen auch in Zeichenketten"}},
        BrokenScript{"main() {\n  if (getCaption('e') = '(') { print('x'); }\n}\n",
                     {"2:6 error Klammern in Zeichenketten z\u00e4hlen mit"}},
        BrokenScript{"main() {\n  print('a')\n}\n", {"2:3 error fehlt das ;"}},
        // a missing ; before an assignment or a block: one finding at the line where the
        // statement began, and the statements after it are checked as written
        BrokenScript{
            "main() {\n  int x;\n  print('a')\n  x = 1;\n  x = 'b';\n}\n",
            {"3:13 error Hier fehlt wohl ein ;", "5:7 error \u201Ex\u201C ist int, der Wert string"}},
        BrokenScript{
            "void f(int b) {\n  print('a')\n  while (b < 1) {\n    b = b + 1;\n  }\n}\nmain() { f(0); }\n",
            {"2:13 error Hier fehlt wohl ein ;"}},
        BrokenScript{"int zaehler\nmain() { }\n",
                     {"1:1 error reicht \u00fcber mehrere Zeilen",
                      "1:1 error Es gibt keine Funktion \u201Emain\u201C"}},
        BrokenScript{"main() { }\nx = 1;\n", {"2:1 error keine Deklaration der Form TYP NAME"}},
        BrokenScript{"main() { }\nprint('a')\n", {"2:1 error weder Struktur, Deklaration noch Funktion"}},
        BrokenScript{"main() {\n  { print('a'); }\n}\n", {"2:3 error Ein Block { } ist keine Anweisung"}},
        BrokenScript{"main() {\n  int x; x = 1;\n  (x);\n}\n",
                     {"3:3 error \u201E(\u201C wird \u00fcbersprungen"}}));

// String literals.
INSTANTIATE_TEST_SUITE_P(
    Strings, BrokenScripts,
    ::testing::Values(BrokenScript{"main() {\n  print('Er sagte \"Hallo, Welt\"');\n}\n",
                                   {"2:25 error , trennt dort Argumente"}},
                      BrokenScript{"main() {\n  print(\"it's\");\n}\n",
                                   {"2:12 error Das ' in dieser Zeichenkette beendet"}},
                      BrokenScript{"main() {\n  print(\"siehe 'http://x'\");\n}\n",
                                   {"2:22 error // beginnt dort einen Kommentar"}},
                      BrokenScript{"main() {\n  print('a  b');\n}\n", {"2:11 warning Mehrere Leerzeichen"}},
                      BrokenScript{"main() {\n  print('Zeile\nZeile');\n}\n",
                                   {"2:9 warning reicht \u00fcber das Zeilenende"}},
                      BrokenScript{"main() {\n  print('offen);\n}\n", {"2:9 error wird nie geschlossen"}},
                      // a quote left open in its line shifts every literal after it: one finding
                      BrokenScript{"main() {\n  print('a);\n  print('b');\n  print('c  d');\n  x = 1;\n"
                                   "  print(\"e\");\n}\n",
                                   {"2:9 error in ihrer Zeile nicht geschlossen: es fehlt wohl ein '"}},
                      BrokenScript{"main() {\n  print('abc' 'def');\n}\n",
                                   {"2:9 error als eine einzige Zeichenkette"}},
                      // a text over two lines that closes is no open quote
                      BrokenScript{"main() {\n  print('Zeile\nZeile', 'x');\n}\n",
                                   {"2:3 error erwartet 1 Argument, hier stehen 2",
                                    "2:9 warning reicht \u00fcber das Zeilenende"}}));

// Statements that the scan reads otherwise than they look.
INSTANTIATE_TEST_SUITE_P(
    Statements, BrokenScripts,
    ::testing::Values(
        BrokenScript{"main() {\n  int integer;\n  integer = 1;\n  ger = 2;\n}\n",
                     {"3:3 error \u201Einteger\u201C beginnt mit \u201Eint\u201C und wird deshalb als "
                      "Deklaration gelesen"}},
        BrokenScript{"main() {\n  int returnWert;\n  returnWert = 1;\n  iffy();\n}\n",
                     {"3:3 error als return-Anweisung gelesen", "4:3 error als if-Anweisung gelesen"}},
        BrokenScript{"struct Punkt { int x; }\nmain() {\n  int Punktzahl;\n  Punktzahl = 3;\n}\n",
                     {"4:3 error beginnt mit dem Strukturtyp \u201EPunkt\u201C"}},
        BrokenScript{"main() {\n  if (false) { print('a'); } else if (true) { print('b'); }\n}\n",
                     {"2:35 error else if gibt es nicht"}},
        BrokenScript{"main() {\n  if (true) { print('a'); }\n\telse { print('b'); }\n}\n",
                     {"3:2 error Vor diesem else steht ein Tabulator"}},
        BrokenScript{"main() {\n  if (true) print('a');\n}\n",
                     {"2:13 error Nach if muss ein Block in { } folgen"}},
        BrokenScript{"int f(int a) {\n  if (a > 1) {\n    return 1;\n  }\n  return 2;\n  "
                     "print('danach');\n}\nmain() { }\n",
                     {"3:5 error return in einem if-, else- oder while-Block",
                      "5:3 warning die Anweisungen danach laufen trotzdem"}},
        BrokenScript{
            "main() {\n  int x = 5;\n  int a, b;\n  string s[10];\n}\n",
            {"2:9 error Der Anfangswert wird \u00fcbergangen", "3:7 error Je Deklaration eine Variable",
             "4:10 error Arrays werden ohne Gr\u00f6\u00dfe deklariert"}},
        BrokenScript{"main() {\n  int i;\n  while (i < 3) {\n    int n;\n    i = i + 1;\n  }\n}\n",
                     {"4:9 warning wird in einer Schleife deklariert"}},
        BrokenScript{
            "main() {\n  for (i = 0; i < 3; i = i + 1) { print('x'); }\n  break;\n}\n",
            {"2:3 error \u201Efor\u201C gibt es nicht", "3:3 error \u201Ebreak\u201C gibt es nicht"}},
        BrokenScript{"main() {\n  int x;\n  x;\n  1 + 2;\n}\n",
                     {"3:3 warning bewirkt nichts", "4:3 warning bewirkt nichts"}}));

// Variables, values and operators.
INSTANTIATE_TEST_SUITE_P(
    Values, BrokenScripts,
    ::testing::Values(
        BrokenScript{
            "main() {\n  x = 1;\n  print(y);\n}\n",
            {"2:3 error Unbekannte Variable \u201Ex\u201C", "3:9 error Unbekannter Name \u201Ey\u201C"}},
        BrokenScript{"main() {\n  int x;\n  x = 1;\n}\nf() {\n  = 3;\n}\n",
                     {"6:3 error Vor dem = steht keine Variable: die"}},
        BrokenScript{"main() {\n  int anzahl;\n  anzahl = anzahll + 1;\n}\n",
                     {"3:12 error (gemeint: \u201Eanzahl\u201C?)"}},
        BrokenScript{"main() {\n  int n;\n  print('Anzahl: ' + n);\n}\n",
                     {"3:20 error string + int ergibt null"}},
        BrokenScript{"main() {\n  float f;\n  f = 1;\n  int i;\n  i = 7 / 2;\n  bool b;\n  b = 1;\n}\n",
                     {"3:7 error \u201Ef\u201C wird 0.0", "5:7 error \u201Ei\u201C wird 0",
                      "7:7 error \u201Eb\u201C wird false"}},
        BrokenScript{"main() {\n  print(5);\n  print(inttostr('5'));\n}\n",
                     {"2:9 error an kommt der leere Text", "3:18 error an kommt 0"}},
        BrokenScript{
            "main() {\n  int x;\n  if (x == 1) { }\n  if (x = 1 && x < 2) { }\n  if (x) { }\n}\n",
            {"3:9 error == gibt es nicht", "4:13 error && gibt es nicht", "5:7 error Die Bedingung ist int"}},
        BrokenScript{"main() {\n  bool b;\n  b = !!true;\n  b = 2.5 > 1;\n  b = 'a' = 1;\n}\n",
                     {"3:7 error nur das letzte", "4:11 error float z\u00e4hlt dabei als 0",
                      "5:11 error string = int ergibt immer false"}},
        BrokenScript{"main() {\n  int x;\n  x = 2 * -3;\n  x = 1 / 0;\n  x = 99999999999;\n  x = ((1));\n}\n",
                     {"3:9 error (0 - 5)", "4:7 error \u201Ex\u201C ist int, der Wert float",
                      "4:9 error Division durch 0", "5:7 error zu gro\u00df", "6:7 error Doppelte Klammern"}},
        BrokenScript{"main() {\n  print(());\n}\n", {"2:9 error Leere Klammern ergeben null"}},
        // int arithmetic keeps the low 32 bits: a constant expression beyond them is a warning
        BrokenScript{"main() {\n  int x;\n  x = 3 * 1024 * 1024 * 1024;\n  x = 2147483647 + 1;\n"
                     "  x = 0 - 2147483647 - 2;\n  x = 1024 * 1024 * 1024 + 1023 * 1024 * 1024;\n}\n",
                     {"3:7 warning ergibt 3221225472", "4:7 warning ergibt 2147483648",
                      "5:7 warning ergibt -2147483649"}},
        BrokenScript{
            "main() {\n  int a[];\n  a[0] = 1;\n  a[] = 2;\n  a = 5;\n}\n",
            {"3:3 error Arrays z\u00e4hlen ab 1", "4:3 error Einem ganzen Array", "5:7 error ist ein Array"}},
        BrokenScript{"struct Punkt { int x; }\nmain() {\n  Punkt p;\n  Punkt q;\n  p.z = 1;\n  q = p;\n}\n",
                     {"5:3 error hat kein Element \u201Ez\u201C", "6:3 error nur elementweise",
                      "6:7 error nicht als Ganzes gelesen"}},
        BrokenScript{"void tausche(ret int a, ret int b) { }\nmain() {\n  int x;\n  tausche(x, 3);\n}\n",
                     {"4:14 error ist ein Referenzparameter"}},
        BrokenScript{"main() {\n  string liste[];\n  int zahlen[];\n  getStartmenuItems(liste);\n"
                     "  SetListBoxArray('l', zahlen[]);\n}\n",
                     {"4:21 error NAME[]", "5:24 error jedes Element kommt als der leere Text an"}}));

// Globals and struct types.
INSTANTIATE_TEST_SUITE_P(
    Items, BrokenScripts,
    ::testing::Values(BrokenScript{"int x = 5;\nmain() { }\n", {"1:1 error keinen Anfangswert"}},
                      BrokenScript{"Artikel a;\nstruct Artikel { string name; }\nmain() { }\n",
                                   {"1:1 error vorher definierter Strukturtyp"}},
                      BrokenScript{"struct Punkt p;\nmain() { }\n",
                                   {"1:1 error Es gibt keine Funktion \u201Emain\u201C",
                                    "1:1 error Nach struct NAME folgt kein {"}},
                      BrokenScript{
                          "struct S { int; point p; Punkt q; }\nmain() { }\n",
                          {"1:12 error fehlt der Typ oder der Name",
                           "1:17 error enth\u00e4lt aber \u201Eint\u201C",
                           "1:26 error Elemente k\u00f6nnen nur int, string, bool oder float sein"}}));

// With the package's files at hand (nqsp build), literal ids and package paths are checked
// against the ids it packs. The installer compares ids byte for byte.
TEST(ScriptChecker, LiteralFileIdsAndPathsAgainstThePackagesFiles) {
    // Their order gives the numbers in package paths, counted from 1: xml.binfiles.file[1] is
    // liesmich.txt and file[2] is bilder/logo.bmp. That is why file[3] is refused below, and why
    // file[1].bin is proposed for "liesmich.txt".
    const std::vector<std::string> ids{"liesmich.txt", "bilder/logo.bmp"};
    // A script function that looks up a file's number by its id. It compares its parameter
    // `kennung` with ids read from the package, so a literal passed to it counts as an id:
    // nummer('LIESMICH.txt') must be reported at the call, although nummer is no host function.
    // The loop counts down, so the lowest number wins if an id occurs twice.
    const std::string scan =
        "int nummer(string kennung) {\n  int i;\n  int n;\n  i = getTokenNumber('xml.binfiles.file');\n"
        "  while (i > 0) {\n    if (getStringFromXML('xml.binfiles.file[' + inttostr(i) + '].id') = kennung) "
        "{\n"
        "      n = i;\n    }\n    i = i - 1;\n  }\n  return n;\n}\n";
    // What a literal may be depends on where it stands: SetPictureFromXML wants an id, InstallFile
    // a package path, and each is refused where the other belongs. A difference in case is an
    // error, a backslash for a slash only a warning. Columns point at the first character after
    // the opening quote: in "  SetPictureFromXML('b', 'bilder/Logo.bmp');" that quote is at 26 and
    // the finding at 27.
    const struct {
        std::string statement;  // in main, at line 15 of the script
        std::string expected;   // empty: no finding
    } cases[] = {
        {"SetPictureFromXML('b', 'bilder/logo.bmp');", ""},
        {"SetPictureFromXML('b', 'bilder/Logo.bmp');",
         "15:27 error Die Kennung \u201Ebilder/Logo.bmp\u201C gibt es im Paket nicht (gemeint: "
         "\u201Ebilder/logo.bmp\u201C?): Kennungen unterscheiden Gro\u00df- und Kleinschreibung."},
        {"SetPictureFromXML('b', 'bilder\\logo.bmp');",
         "15:27 warning (gemeint: \u201Ebilder/logo.bmp\u201C?)"},
        {"SetPictureFromXML('b', 'bilder/logo.bnp');", "15:27 error (gemeint: \u201Ebilder/logo.bmp\u201C?)"},
        {"SetPictureFromXML('b', 'xml.binfiles.file[2].bin');",
         "15:27 error erwartet hier eine Kennung, keinen Paketpfad (gemeint: \u201Ebilder/logo.bmp\u201C?)"},
        {"InstallFile('xml.binfiles.file[2].bin', '/tmp/x');", ""},
        {"InstallFile('xml.binfiles.file[3].bin', '/tmp/x');",
         "15:16 error Das Paket hat 2 Dateien: \u201Exml.binfiles.file[3].bin\u201C bezeichnet nichts"},
        {"InstallFile('liesmich.txt', '/tmp/x');",
         "15:16 error erwartet einen Paketpfad, keine Kennung (gemeint: "
         "\u201Exml.binfiles.file[1].bin\u201C?)"},
        {"print(inttostr(getFileSizeFromXML('xml.binfiles.file[1].size')));",
         "15:38 error bezeichnet nichts"},
        {"print(getStringFromXML('xml.program.text'));", ""},
        {"print(inttostr(nummer('LIESMICH.txt')));", "15:26 error (gemeint: \u201Eliesmich.txt\u201C?)"},
        {"if (getStringFromXML('xml.binfiles.file[1].id') = 'liesmich.text') { }",
         "15:54 error Die Kennung \u201Eliesmich.text\u201C gibt es im Paket nicht"},
    };
    for (const auto& c : cases) {
        const std::string script = scan + "main() {\n  CreateImage('b');\n  " + c.statement + "\n}\n";
        const std::vector<std::string> found = findingsOf(script, &ids);
        if (c.expected.empty()) {
            EXPECT_EQ(found, std::vector<std::string>{}) << c.statement;
            continue;
        }
        // ASSERT rather than EXPECT, because found[0] is read next and must exist. It leaves the
        // whole test, so the cases after a failing one do not run.
        ASSERT_EQ(found.size(), 1u) << c.statement << "\n" << ::testing::PrintToString(found);
        // Cut as in BrokenScripts: "15:27 error Die Kennung" gives the eleven characters "15:27
        // error", and the text starts at 12. There is no std::min here, so an entry that is not
        // empty must go on after the severity, or substr below throws.
        const std::string place = c.expected.substr(0, c.expected.find(' ', c.expected.find(' ') + 1));
        EXPECT_TRUE(found[0].starts_with(place + " ")) << found[0];
        EXPECT_NE(found[0].find(c.expected.substr(place.size() + 1)), std::string::npos) << found[0];
    }
    // Without the package's files, nothing is known of them.
    EXPECT_EQ(findingsOf(scan + "main() {\n  InstallFile('liesmich.txt', '/tmp/x');\n}\n"),
              std::vector<std::string>{});
}

// A script file as the package holds it: UTF-8 (valid, with bytes beyond ASCII, or with a BOM)
// becomes Windows-1252; anything else stays byte for byte. A character Windows-1252 lacks stops
// it with its line and column, counted in characters.
TEST(ScriptChecker, ScriptFilesInUtf8BecomeWindows1252) {
    // There are three outcomes: bytes kept as they are, UTF-8 turned into one byte per character,
    // and a stop with one finding. A BOM settles the encoding: after it a lone \xFC is an error,
    // while without it such a file is taken as Windows-1252 and kept.
    const struct {
        // A hex escape takes in all hex digits that follow, so "\xDF" and the e after it are
        // written in two literals; in one, the e would join the escape. New cases need the same
        // split before a digit or a letter from a to f.
        std::string bytes;
        // In the converted cases the two bytes \xC3\xBC become \xFC, the three bytes \xE2\x82\xAC
        // become \x80, and a BOM is dropped. Line ends stay, \r\n included. Where a finding is
        // expected this is empty and not compared.
        std::string text;     // what the package holds
        // Empty means that a text must come back. Columns count characters: in the case with the
        // arrow, ü is at column 10 and the arrow at 11, while counting bytes would give 12.
        std::string finding;  // or the one finding
    } cases[] = {
        {"main() { print('Gr\xFC\xDF"
         "e'); }",
         "main() { print('Gr\xFC\xDF"
         "e'); }",
         ""},
        {"main() { print('\xC3\xBC'); }\n", "main() { print('\xFC'); }\n", ""},
        {"\xEF\xBB\xBFmain() { }\n", "main() { }\n", ""},
        {"main() { }", "main() { }", ""},
        // valid UTF-8 only by accident would need pairs like \xC3\xBC; a lone \xC3 is Windows-1252
        {"main() { print('\xC3 x'); }", "main() { print('\xC3 x'); }", ""},
        {"main() {\r\n  print('\xE2\x82\xAC \xE2\x80\x9E');\r\n}", "main() {\r\n  print('\x80 \x84');\r\n}",
         ""},
        {"main() {\n  print('\xC3\xBC\xE2\x86\x92');\n}\n", "",
         "2:11 error Das Zeichen \u201E\u2192\u201C (U+2192)"},
        {"\xEF\xBB\xBFmain() {\n  print('\xFC');\n}\n", "", "2:10 error UTF-8-Kennung (BOM)"},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so a text from an earlier one cannot pass for the result of
        // this one.
        std::optional<std::string> text;
        const std::vector<Finding> findings = CheckScriptFile(c.bytes, text);
        if (c.finding.empty()) {
            ASSERT_TRUE(text) << c.bytes;
            EXPECT_EQ(*text, c.text);
            continue;
        }
        // A file that cannot be converted yields no text at all, so the optional alone tells the
        // two outcomes apart.
        EXPECT_FALSE(text) << c.bytes;
        ASSERT_EQ(findings.size(), 1u) << c.bytes;
        const std::string shown = std::to_string(findings[0].line) + ":" +
                                  std::to_string(findings[0].column) + " error " + findings[0].text;
        // " error " has 7 characters and stands at index 4 in "2:11 error Das Zeichen", so place
        // is the first 11 characters. Unlike in the tests above it includes the trailing blank,
        // which is why the text below starts at place.size() with no 1 added.
        const std::string place = c.finding.substr(0, c.finding.find(" error ") + 7);
        EXPECT_TRUE(shown.starts_with(place)) << shown;
        EXPECT_NE(shown.find(c.finding.substr(place.size())), std::string::npos) << shown;
    }
}

// Each script goes beyond one limit and is otherwise in order, so exactly one finding is due: 26
// members where 25 go, 21 struct types where 20 go, and more functions than leave room for the
// installer's own. That the types and functions are never used must not add a finding.
TEST(ScriptChecker, TablesThatOverflow) {
    std::string members = "struct Gross {";
    for (int i = 1; i <= 26; ++i) {
        members += " int m" + std::to_string(i) + ";";
    }
    std::string structs;
    for (int i = 1; i <= 21; ++i) {
        structs += "struct S" + std::to_string(i) + " { int x; }\n";
    }
    std::string functions;
    for (int i = 1; i <= 135; ++i) {
        // The names have to differ: a second definition of the same name is a warning and would
        // add findings.
        functions += "void f" + std::to_string(i) + "() { }\n";
    }
    EXPECT_EQ(findingsOf(members + " }\nmain() { }\n"),
              std::vector<std::string>{
                  "1:1 error Der Strukturtyp \u201EGross\u201C hat 26 Elemente; h\u00f6chstens 25 "
                  "gehen, er wird nicht geladen."});
    EXPECT_EQ(findingsOf(structs + "main() { }\n"),
              std::vector<std::string>{
                  "21:1 error Mehr als 20 Strukturtypen: \u201ES21\u201C wird nicht geladen."});
    // 135 functions and main leave room for 64 of the installer's 66.
    const std::vector<std::string> full = findingsOf(functions + "main() { }\n");
    // main is the 136th function. Together with the 64 that still fit this makes 200 places, where
    // all 66 of the installer's would need 202. The finding stands at 1:1 and not at one function,
    // as it concerns the total.
    ASSERT_EQ(full.size(), 1u);
    EXPECT_NE(full[0].find("1:1 error Das Programm hat 136 Funktionen"), std::string::npos) << full[0];
}

TEST(ScriptChecker, FormatsFindingsForEditorsAndFailsOnErrorsOrWithStrictOnWarnings) {
    const Finding error{3, 7, FindingSeverity::Error, "Text"};
    const Finding warning{1, 2, FindingSeverity::Warning, "Hinweis"};
    // File, line, column and severity are each followed by a colon, then comes the text. Compilers
    // such as GCC write their messages this way, so editors that read those can jump to the place.
    // findingsOf uses a form of its own, without the file name.
    EXPECT_EQ(FormatFinding("setup.nqs", error), "setup.nqs:3:7: error: Text");
    EXPECT_EQ(FormatFinding("setup.nqs", warning), "setup.nqs:1:2: warning: Hinweis");
    // One error is enough to fail, even behind a warning, so a look at the first finding would not
    // do. The warning alone passes without strict and fails with it, and an empty list passes even
    // with strict.
    EXPECT_TRUE(FailsCheck({warning, error}, false));
    EXPECT_FALSE(FailsCheck({warning}, false));
    EXPECT_TRUE(FailsCheck({warning}, true));
    EXPECT_FALSE(FailsCheck({}, true));
}

// Every example script, the tour and the demo's setup script among them.
TEST(ScriptChecker, ExamplesGiveNoFindings) {
    // Counts the scripts checked, since a loop over a folder without any would pass without
    // testing a thing.
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(NIRQ_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".nqs") {
            continue;
        }
        // Read in binary so that line ends and bytes beyond ASCII reach the checker as they are in
        // the file.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream script;
        script << in.rdbuf();
        // No ids are passed, so file ids and package paths in the examples are not compared with
        // any package. After a failure the loop goes on, and the path tells which script it was.
        EXPECT_EQ(findingsOf(script.str()), std::vector<std::string>{}) << entry.path();
        ++checked;
    }
    EXPECT_GE(checked, 2);
}

}  // namespace
}  // namespace nirq::testing
