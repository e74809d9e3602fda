// Cleaning the program text and loading its struct types, globals and functions.
#include "script_fixture.h"

namespace nirq::testing {
namespace {

// Checks how program text is cleaned by StripComments and what LoadProgram then builds from it:
// the engine's struct types and functions, and the interpreter's global scope. The cleaning table
// works on plain strings without an interpreter, while the loading tests read the tables back by
// position, so program order is part of what they fix. One test also runs main on truncated
// programs. Items that are rejected have to leave the rest of the program loaded, and the exact
// message texts are compared in the order they arise.
struct CleanCase {
    const char* source;
    const char* cleaned;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show a case; without
// it the struct would be printed as raw bytes.
void PrintTo(const CleanCase& c, std::ostream* out) {
    PrintCaseText(c.source, out);
}

class StripCommentsTable : public ::testing::TestWithParam<CleanCase> {};

TEST_P(StripCommentsTable, Cleans) {
    EXPECT_EQ(StripComments(GetParam().source), GetParam().cleaned);
}

// Runs of spaces shrink to one even inside quotes, while tabs and line ends are kept. In the row
// with it's, counting that apostrophe would make the quote after print( a closing one, and the //
// behind it would be cut as a comment.
INSTANTIATE_TEST_SUITE_P(Texts, StripCommentsTable,
                         ::testing::Values(CleanCase{"x = 1; // a // b\r\ny = 2;", "x = 1; \r\ny = 2;"},
                                           CleanCase{"print('a  b');", "print('a b');"},
                                           CleanCase{"print('http://x');", "print('http://x');"},
                                           CleanCase{"a   b\t\tc", "a b\t\tc"}, CleanCase{"///\nx", "\nx"},
                                           // a comment ends the quoted state: the quote in it is forgotten
                                           CleanCase{"// it's\nprint('//');", "\nprint('//');"},
                                           // without a comment a quote stays open across lines
                                           CleanCase{"s = 'a\n//b';", "s = 'a\n//b';"},
                                           CleanCase{"a / /b", "a / /b"}));

using Loading = InterpreterTest;

TEST_F(Loading, ReadsStructTypesGlobalsAndFunctionsInProgramOrder) {
    interpreter.LoadProgram(
        "struct Node { int x; }\n"
        "struct Point { int x; string label; Node next; float w; bool on; }\n"
        "int count; string names[]; Point p; float ratio;\n"
        "int add(int a, ret int b, string list[], Point q, c) { return a; }\n"
        "main() { }\n");
    ASSERT_EQ(engine.structTypes().size(), 2u);
    const tStructType& point = engine.structTypes()[1];
    EXPECT_EQ(point.name, "Point");
    ASSERT_EQ(point.members.size(), 5u);
    EXPECT_EQ(point.members[1].name, "label");
    EXPECT_EQ(point.members[1].typeCode, ScriptType::String);
    EXPECT_EQ(point.members[2].typeCode, ScriptType::Struct);
    EXPECT_EQ(point.members[2].structName, "Node");
    EXPECT_EQ(point.members[3].typeCode, ScriptType::Float);

    std::vector<std::string> globals;
    // Name and type are joined into one string so that a single comparison covers order, names and
    // types.
    for (const tVariable& variable : interpreter.GlobalScope()) {
        std::string type;
        TypeName(variable.typeCode, type);
        globals.push_back(std::string(variable.name) + ":" + type);
    }
    EXPECT_EQ(globals, (std::vector<std::string>{"count:int", "names:array", "p:struct", "ratio:float"}));
    EXPECT_EQ(interpreter.GlobalScope().find("names")->elementType, ScriptType::String);
    EXPECT_EQ(interpreter.GlobalScope().find("p")->structName, "Point");

    ASSERT_EQ(engine.functions().size(), 2u);
    const tFunctionEntry& add = engine.functions()[0];
    EXPECT_EQ(add.name, "add");
    EXPECT_EQ(add.resultType, ScriptType::Int);
    // For a script function this is the number of parameters written, unlike a registered host
    // function, where one descriptor gives 0.
    EXPECT_EQ(add.parameterCount, 5);
    // The body is stored without its braces and the blanks next to them.
    EXPECT_EQ(add.body, "return a;");
    EXPECT_EQ(add.parameters[1].name, "b");
    EXPECT_TRUE(add.parameters[1].byRef);
    EXPECT_EQ(add.parameters[2].typeCode, ScriptType::Array);
    EXPECT_EQ(add.parameters[2].elementType, ScriptType::String);
    EXPECT_EQ(add.parameters[3].typeCode, ScriptType::Null);  // struct parameters have no type
    // A parameter without a type word is kept and still counts towards the five.
    EXPECT_EQ(add.parameters[4].name, "c");
    EXPECT_EQ(engine.functions()[1].name, "main");
    EXPECT_EQ(engine.functions()[1].resultType, ScriptType::Null);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(Loading, ItemQuirksScriptsMeet) {
    interpreter.LoadProgram(
        "int x = 5;\n"
        "struct S { int point; }; \n"
        "main () { }\n"
        "struct S v;\n");
    // no initial values: the name is "x = 5"; the ";" after a struct's "}" declares ""
    EXPECT_EQ(globalNames(), (std::vector<std::string>{"x = 5", ""}));
    // a member whose type word is unknown but contains "int" is an int
    EXPECT_EQ(engine.structTypes()[0].members[0].typeCode, ScriptType::Int);
    // `main ()`: "main" is read as the result word and the name is empty
    ASSERT_EQ(engine.functions().size(), 1u);
    // The text before the blank is taken as the result word, so a call to "main" would not find
    // this entry by name.
    EXPECT_EQ(engine.functions()[0].name, "");
    // `struct S v;` is a struct definition of a type named "S v;"
    ASSERT_EQ(engine.structTypes().size(), 2u);
    // The line therefore adds no global, which is why v is missing from the names checked above.
    EXPECT_EQ(engine.structTypes()[1].name, "S v;");
}

TEST_F(Loading, TheCharacterAfterAFunctionsBraceIsSkipped) {
    // Here the skipped character is the x, so "int a;" stays intact. Normally it is the line
    // break, as after g.
    interpreter.LoadProgram("f() { }xint a;\ng() { }\n");
    EXPECT_EQ(interpreter.GlobalScope().begin()->name, "a");
    EXPECT_EQ(interpreter.GlobalScope().begin()->typeCode, ScriptType::Int);
    // With nothing in between, the i of int is lost and the type word is no longer recognised.
    // Loading replaced the earlier globals, so begin() is the new variable.
    interpreter.LoadProgram("f() { }int a;");
    EXPECT_EQ(interpreter.GlobalScope().begin()->typeCode, ScriptType::Null);  // "nt a;"
}

using LoadingAndRunning = ScriptTest;

TEST_F(LoadingAndRunning, MissingClosingCharactersStopAtTheEndOfTheText) {
    // The main point is that loading and running return for each text. Only the first and third
    // reach a print, giving a and b. The second has no main, and as a load replaces the functions,
    // the main of the first text does not run again.
    for (const char* program :
         {"main() { print('a'); ", "struct P { int x;", "main() { if (true) { print('b');",
          "main() { while (false", "main() { int", "main() { x = ", "main() { return"}) {
        interpreter.LoadProgram(program);
        tErgebnis result;
        interpreter.CallFunction("main", interpreter.GlobalScope(), result, "");
    }
    EXPECT_EQ(printed(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(Loading, TablesThatWouldOverflowRejectTheItemWithAMessage) {
    std::string program;
    // One more than the table holds: S1 to S20 fill it and S21 is refused.
    for (int i = 1; i <= 21; ++i) {
        program += "struct S" + std::to_string(i) + " { int x; }\n";
    }
    program += "struct Big {";
    // Big has 26 members, one too many. It arrives when the type table is already full, yet the
    // message names its members, so that limit is checked first.
    for (int i = 1; i <= 26; ++i) {
        program += " int m" + std::to_string(i) + ";";
    }
    program +=
        " }\nint many(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j, int k) { }\n";
    // The refused function many, with its 11 parameters, takes no slot, so f1 to f200 all fit and
    // f201 is the first to be turned away.
    for (int i = 1; i <= 201; ++i) {
        program += "f" + std::to_string(i) + "() { }\n";
    }
    interpreter.LoadProgram(program);
    EXPECT_EQ(engine.structTypes().size(), 20u);
    EXPECT_EQ(engine.functions().size(), 200u);
    EXPECT_EQ(engine.functions().back().name, "f200");
    // Host functions share the table with those of the script, so registration fails here too;
    // besides returning false it adds the fifth message.
    EXPECT_FALSE(interpreter.RegisterFunction("print", ScriptType::Null, {}));
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{
                  "Das Programm hat mehr als 20 Strukturtypen; \"S21\" wird nicht geladen.",
                  "Der Strukturtyp \"Big\" hat mehr als 25 Elemente und wird nicht geladen.",
                  "Die Funktion \"many\" hat mehr als 10 Parameter und wird nicht geladen.",
                  "Die Funktionstabelle ist voll (200 Funktionen); \"f201\" wird nicht aufgenommen.",
                  "Die Funktionstabelle ist voll (200 Funktionen); \"print\" wird nicht aufgenommen."}));
}

TEST_F(Loading, AMemberWithoutTypeOrNameIsSkippedWithAMessage) {
    // The lone ";" is passed over silently, while lonely is reported. Neither leaves a gap, so y
    // directly follows x at index 1.
    interpreter.LoadProgram("struct P { int x; lonely; ; int y; }");
    ASSERT_EQ(engine.structTypes()[0].members.size(), 2u);
    EXPECT_EQ(engine.structTypes()[0].members[1].name, "y");
    // The message is in Windows-1252, where \xFC is one byte. The literal is split after it
    // because a hex escape takes in every hex digit that follows, and the b and e of the next
    // letters would count as such.
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"Im Strukturtyp \"P\" fehlt bei \"lonely\" der Typ oder "
                                        "der Name; das Element wird \xFC"
                                        "bergangen."}));
}

TEST_F(Loading, ASecondLoadKeepsStructTypesAndReplacesEverythingElse) {
    interpreter.LoadProgram("struct P { int x; }\nint a;\nf() { }");
    // This text has no struct and no function, so the type still present can only be P from the
    // first load, and the one global is b.
    interpreter.LoadProgram("int b;");
    EXPECT_EQ(engine.structTypes().size(), 1u);
    EXPECT_EQ(interpreter.GlobalScope().count(), 1u);
    EXPECT_TRUE(engine.functions().empty());
}

}  // namespace
}  // namespace nirq::testing
