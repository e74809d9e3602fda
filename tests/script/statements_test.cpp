// Statements and calls: recognition by prefix, the quirks scripts rely on, parameters.
#include "script_fixture.h"

namespace nirq::testing {
namespace {

using Statements = ScriptTest;
using Strings = std::vector<std::string>;

struct BodyCase {
    const char* program;  // defines main
    const char* result;   // as describe() writes it
    Strings printed;
};

void PrintTo(const BodyCase& c, std::ostream* out) {
    PrintCaseText(c.program, out);
}

class StatementTable : public ScriptTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(StatementTable, RunsMain) {
    EXPECT_EQ(describe(run(GetParam().program)), GetParam().result) << GetParam().program;
    EXPECT_EQ(printed(), GetParam().printed) << GetParam().program;
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, StatementTable,
    ::testing::Values(
        BodyCase{"int main() { int x; x = 2; x = x * 3; return x; }", "int 6", {}},
        // return sets the value and does not leave the function
        BodyCase{"int main() { return 1; print('after'); }", "int 1", {"after"}},
        // return inside a block sets the block's result, not the function's
        BodyCase{"int main() { if (true) { return 1; } return 2; }", "int 2", {}},
        BodyCase{"int main() { if (true) { return 1; } }", "null", {}},
        BodyCase{"int main() { int i; while (i < 5) { i = i + 1; return i; } }", "null", {}},
        // if and else
        BodyCase{"main() { int x; x = 1; if (x = 1) { print('a'); } else { print('b'); } }", "null", {"a"}},
        BodyCase{"main() { if (false) { print('a'); } print('c'); }", "null", {"c"}},
        BodyCase{"main() { if (false) { print('a'); }\r\n else { print('b'); } }", "null", {"b"}},
        // else if: the words before the brace are skipped, the block runs whenever the
        // first condition is false
        BodyCase{"main() { if (false) { print('a'); } else if (false) { print('b'); } }", "null", {"b"}},
        // a condition that is not a bool counts as false
        BodyCase{"main() { if (1) { print('a'); } else { print('b'); } }", "null", {"b"}},
        // a variable declared in a loop keeps its value from pass to pass
        BodyCase{
            "int main() { int i; while (i < 3) { int n; n = n + 10; i = i + 1; } return n; }", "int 30", {}},
        // quoted "=" and ";" rules
        BodyCase{"main() { print('a = b'); }", "null", {"a = b"}},
        BodyCase{"main() { print('a;b'); print('c'); }", "null", {"c"}},
        // text after the last ";" and a statement without ";" never run
        BodyCase{"main() { print('a'); print('b') }", "null", {"a"}},
        // after an assignment the next statement begins at a letter or digit
        BodyCase{"main() { int x; x = 1; (print('p')); }", "null", {""}},
        // blanks collapse everywhere, inside quotes too
        BodyCase{"main() { print('a    b'); }", "null", {"a b"}},
        // declarations take no initial value and start at zero
        BodyCase{"string main() { string t; t = 'x'; string s; return s + '|'; }", "string |", {}},
        BodyCase{"int main() { int x = 5; return x; }", "int 0", {}},
        // statement recognition by prefix: `integer = 1;` declares "ger"
        BodyCase{"int main() { int integer; integer = 1; ger = 4; return ger; }", "int 4", {}},
        BodyCase{"main() { string list[]; list[2] = 'b'; print(inttostr(length(list[2]))); }", "null", {"1"}},
        // a statement that begins with a struct type's name is a declaration
        BodyCase{"struct P { int x; }\nint main() { P p; p.x = 3; return p.x; }", "int 3", {}},
        // calls: argument splitting and nesting
        BodyCase{"int add(int a, int b) { return a + b; }\nint main() { return add( 1 ,2 ); }", "int 3", {}},
        BodyCase{"string f(string a, string b) { return b + a; }\nstring main() { return f('x,y', ('(')); }",
                 "string (x,y",
                 {}},
        BodyCase{"int f() { return 1; }\nint f() { return 2; }\nint main() { return f(); }", "int 1", {}},
        BodyCase{"int fib(int n) { int r; r = n; if (n > 1) { r = fib(n - 1) + fib(n - 2); } return r; }\n"
                 "int main() { return fib(10); }",
                 "int 55",
                 {}},
        // a missing argument is not declared; reading it finds a global of that name
        BodyCase{"int a;\nint f(int a) { return a; }\nint main() { a = 9; return f(); }", "int 9", {}},
        // surplus arguments are evaluated and then ignored
        BodyCase{"int f(int a) { return a; }\nint say() { print('said'); return 1; }\n"
                 "int main() { return f(1, say(), 3, 4, 5, 6, 7, 8, 9, 10, 11, say()); }",
                 "int 1",
                 {"said", "said"}}));

TEST_F(Statements, WhileEvaluatesItsConditionOnceMoreThanItRunsTheBody) {
    run("int i; int checks; int passes;\n"
        "bool check() { checks = checks + 1; return i < 3; }\n"
        "main() { while (check()) { i = i + 1; passes = passes + 1; } }\n");
    tScope& globals = interpreter.GlobalScope();
    EXPECT_EQ(globals.find("i")->intValue, 3);
    EXPECT_EQ(globals.find("passes")->intValue, 3);
    EXPECT_EQ(globals.find("checks")->intValue, 4);
}

TEST_F(Statements, AssignmentToAnUnknownNameShowsTheBufferThenRunsAsExpression) {
    run("main() { y = print('side effect'); }");
    EXPECT_EQ(messages.boxes, (std::vector<RecordedBox>{{"Unbekannte Variable: *y *",
                                                         "Fehler in Funktion main", MessageIcon::Error},
                                                        {"side effect", "Ausgabe", MessageIcon::None}}));
}

TEST_F(Statements, ByReferenceParametersAreWrittenBack) {
    run("int x; int y;\n"
        "void sw(ret int a, ret int b) { int t; t = a; a = b; b = t; }\n"
        "main() { x = 1; y = 2; sw(x, y); }\n"
        "literal() { sw(x, 3); }\n");
    tScope& globals = interpreter.GlobalScope();
    EXPECT_EQ(globals.find("x")->intValue, 2);
    EXPECT_EQ(globals.find("y")->intValue, 1);
    call("literal");
    EXPECT_EQ(globals.find("x")->intValue, 3);
    EXPECT_EQ(messages.texts(), Strings{"VAR 3 NICHT GEFUNDEN! (beim schreiben)"});
}

TEST_F(Statements, ByReferenceArraysHandTheirElementsBack) {
    run("string list[]; string five[];\n"
        "void fill(ret string a[]) { a[1] = 'x'; a[2] = 'y'; }\n"
        "main() { fill(list[]); five[5] = 'e'; five[1] = 'a'; fill(five[]); }\n");
    tScope& globals = interpreter.GlobalScope();
    EXPECT_EQ(interpreter.ArrayLength(globals, "list"), 2);
    EXPECT_EQ(describe(interpreter.ReadVariable(globals, "list", 2)), "string y");
    EXPECT_EQ(interpreter.ArrayLength(globals, "five"), 5);
    EXPECT_EQ(describe(interpreter.ReadVariable(globals, "five", 1)), "string x");
    EXPECT_EQ(describe(interpreter.ReadVariable(globals, "five", 5)), "string e");
}

TEST_F(Statements, ByValueArraysAreCopiesConvertedToTheElementType) {
    run("int numbers[]; string seen;\n"
        "void change(int a[]) { a[1] = 100; seen = inttostr(a[1] + a[2] + a[3]); }\n"
        "main() { numbers[1] = 1; numbers[2] = 'two'; numbers[3] = 3; change(numbers[]); }\n");
    EXPECT_EQ(describe(interpreter.ReadVariable(interpreter.GlobalScope(), "numbers", 1)), "int 1");
    EXPECT_EQ(describe(interpreter.ReadVariable(interpreter.GlobalScope(), "seen", 0)), "string 103");
}

TEST_F(Statements, ReturnWithoutValueLeavesTheCallersRecord) {
    interpreter.LoadProgram("f() { }\ng() { return; }");
    tErgebnis result = tErgebnis::ofInt(42);
    interpreter.CallFunction("f", interpreter.GlobalScope(), result, "");
    EXPECT_EQ(describe(result), "int 42");
    interpreter.CallFunction("g", interpreter.GlobalScope(), result, "");
    EXPECT_EQ(describe(result), "null");
    interpreter.CallFunction("unknown", interpreter.GlobalScope(), result, "");
    EXPECT_EQ(describe(result), "null");
}

TEST_F(Statements, CurrentFunctionNamesTheLastCalledFunction) {
    run("int f() { return 1; }\nmain() { f(); }\n");
    EXPECT_EQ(interpreter.currentFunction(), "f");
}

}  // namespace
}  // namespace nirq::testing
