// Errors that end a whole run, and the bounds that keep a run inside the process's means.
#include "script/engine.h"
#include "script_fixture.h"

namespace nirq::testing {
namespace {

struct FatalCase {
    const char* program;      // defines main
    const char* messagePart;  // found in the error's message
    std::vector<std::string> printedBefore;
};

void PrintTo(const FatalCase& c, std::ostream* out) {
    PrintCaseText(c.program, out);
}

class RunEndingErrors : public ScriptTest, public ::testing::WithParamInterface<FatalCase> {
protected:
    RunEndingErrors() {
        ScriptLimits limits;
        limits.maxStringLength = 1 << 20;
        interpreter.setLimits(limits);
    }
};

TEST_P(RunEndingErrors, LeaveEveryCallAndReachTheCaller) {
    try {
        run(GetParam().program);
        FAIL() << "no error: " << GetParam().program;
    } catch (const ScriptError& error) {
        EXPECT_NE(error.message().find(GetParam().messagePart), std::string::npos) << error.message();
    }
    EXPECT_EQ(printed(), GetParam().printedBefore);
    // The interpreter is usable again afterwards.
    EXPECT_EQ(describe(run("int main() { return 1 + 1; }")), "int 2");
}

INSTANTIATE_TEST_SUITE_P(
    Errors, RunEndingErrors,
    ::testing::Values(
        FatalCase{"int f(int n) { return 10 / n; }\nmain() { print('a'); f(0); print('b'); }",
                  "Division durch Null (in Funktion \"f\")",
                  {"a"}},
        // operands are resolved before any operator is applied
        FatalCase{"int g() { print('g'); return 1; }\nmain() { return 1 / 0 + g(); }",
                  "Division durch Null",
                  {"g"}},
        FatalCase{"main() { return 2147483648; }", "Die Zahl 2147483648 ist zu gro\xDF", {}},
        FatalCase{"main() { int a[]; a[99999999999] = 1; }", "Die Zahl 99999999999", {}},
        // the right-hand side runs before the empty index is found
        FatalCase{"main() { int a[]; a[] = print('rhs'); }", "Zuweisung an \"a[]\"", {"rhs"}},
        FatalCase{"int f(int n) { return f(n + 1); }\nmain() { f(1); }",
                  "Zu viele verschachtelte Funktionsaufrufe (mehr als 256)",
                  {}},
        FatalCase{"string s;\nmain() { s = 'x' * 2000000000; }", "Zu wenig Arbeitsspeicher", {}},
        FatalCase{
            "string s;\nmain() { s = replace('x' * 300000, 'x', 'yyyy'); }", "Zu wenig Arbeitsspeicher", {}},
        FatalCase{
            "string s;\nmain() { s = 'ab'; while (true) { s = s + s; } }", "Zu wenig Arbeitsspeicher", {}}));

// The line of the statement where an error ended the run, on both of the interpreter's paths:
// inside a called function, after a call returned, in a loop's condition on a later pass, and
// inside a host function.
TEST_F(ScriptTest, TheStatementLineOfAnErrorThatEndedTheRun) {
    library.add(HostFunction{"fail", ScriptType::Null, {}, [](HostCall&) { throw ScriptError("host"); }});
    const struct {
        const char* program;
        int line;
    } cases[] = {
        {"int f(int n) {\n  int x;\n  x = 10 / n;\n  return x;\n}\nmain() {\n  f(2);\n  f(0);\n}", 3},
        {"int zero() {\n  return 0;\n}\nmain() {\n  int x;\n  x = 10 / zero();\n}", 6},
        {"main() {\n  int i;\n  i = 2;\n  while (i > 0 | 10 / i = 1) {\n    i = i - 1;\n  }\n}", 4},
        {"main() {\n  print('a');\r\n  fail();\n}", 3},
        {"main() {\n  // a comment\n  return 2147483648;\n}", 3},
        // a missing ";" joins the lines up to the next ";" into one statement: its first line
        {"main() {\n  int x;\n  print('a')\n  x = 10 / 0;\n}", 3},
        {"main() {\n  int x;\n  x = 1\n  if (x > 0) {\n    x = 10 / 0;\n  }\n}", 3},
    };
    for (const ExecutionPath path : {ExecutionPath::Planned, ExecutionPath::Scanning}) {
        interpreter.engine().setExecutionPath(path);
        for (const auto& c : cases) {
            EXPECT_THROW(run(c.program), ScriptError) << c.program;
            EXPECT_EQ(interpreter.statementLine(), c.line) << c.program;
        }
    }
    interpreter.LoadProgram("main() { }");
    EXPECT_EQ(interpreter.statementLine(), 0);
}

TEST_F(ScriptTest, AnErrorInANestedCallFromTheHostReachesTheOutermostCaller) {
    int handlerCalls = 0;
    library.add(HostFunction{"click", ScriptType::Null, {}, [&handlerCalls](HostCall& call) {
                                 ++handlerCalls;
                                 tErgebnis result;
                                 call.interpreter.CallFunction("handler", call.interpreter.GlobalScope(),
                                                               result, "\"Button1\"");
                             }});
    EXPECT_THROW(run("void handler(string name) { int x; x = 1 / 0; }\nmain() { click(); print('after'); }"),
                 ScriptError);
    EXPECT_EQ(handlerCalls, 1);
    EXPECT_TRUE(printed().empty());
}

TEST_F(ScriptTest, LoadingDuringARunIsRefused) {
    library.add(HostFunction{
        "reload", ScriptType::Null, {}, [](HostCall& call) { call.interpreter.LoadProgram("main() { }"); }});
    EXPECT_THROW(run("main() { reload(); }"), ScriptError);
}

TEST_F(ScriptTest, TheStepBudgetEndsEndlessLoops) {
    ScriptLimits limits;
    limits.maxSteps = 1000;
    interpreter.setLimits(limits);
    EXPECT_THROW(run("main() { while (true) { } }"), ScriptError);
}

// A host's stop request reaches a loop that calls no host function, on both paths, also when a
// step budget is set; the error it throws ends the run.
TEST_F(ScriptTest, TheInterruptionCheckEndsALoopWithoutHostCalls) {
    for (const uint64_t budget : {uint64_t{0}, uint64_t{1'000'000}}) {
        for (const ExecutionPath path : {ExecutionPath::Scanning, ExecutionPath::Planned}) {
            ScriptLimits limits;
            limits.maxSteps = budget;
            interpreter.setLimits(limits);
            engine.setExecutionPath(path);
            int checks = 0;
            const uint64_t stepsBefore = engine.steps();
            interpreter.setInterruptionCheck([&checks] {
                if (++checks == 3) {
                    throw ScriptError("Abgebrochen.");
                }
            });
            try {
                run("main() { int i; while (true) { i = i + 1; } }");
                ADD_FAILURE() << "no error";
            } catch (const ScriptError& error) {
                EXPECT_EQ(error.message(), "Abgebrochen.");
            }
            EXPECT_EQ(checks, 3);
            EXPECT_LE(engine.steps() - stepsBefore, 3 * 4096);
        }
    }
    // Without a stop request the check changes nothing.
    interpreter.setInterruptionCheck([] {});
    run("main() { int i; while (i < 20000) { i = i + 1; } print(inttostr(i)); }");
    EXPECT_EQ(printed().back(), "20000");
}

// Every kind of nesting, driven past the default nesting limit with calls allowed to nest
// deeper than that, ends the run with the nesting error on both paths: the default limit fits
// the stack, also under AddressSanitizer.
std::string repeated(std::string_view text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) {
        result += text;
    }
    return result;
}

struct NestingCase {
    const char* kind;
    std::string program;  // defines main
};

void PrintTo(const NestingCase& c, std::ostream* out) {
    *out << c.kind;
}

constexpr int kBeyondTheLimit = 1500;

class DeepNesting : public ScriptTest, public ::testing::WithParamInterface<NestingCase> {};

TEST_P(DeepNesting, EndsTheRunInsteadOfTheProcess) {
    ScriptLimits limits;
    limits.maxCallDepth = 100 * kBeyondTheLimit;
    interpreter.setLimits(limits);
    for (const ExecutionPath path : {ExecutionPath::Scanning, ExecutionPath::Planned}) {
        engine.setExecutionPath(path);
        try {
            run(GetParam().program);
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& error) {
            EXPECT_TRUE(error.message().starts_with("Zu tief verschachtelte Aufrufe")) << error.message();
        }
        EXPECT_EQ(describe(run("int main() { return 1 + 1; }")), "int 2");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DeepNesting,
    ::testing::Values(
        NestingCase{"ifs", "main() { " + repeated("if(true){", kBeyondTheLimit) + "print('x');" +
                               repeated("}", kBeyondTheLimit) + " }"},
        NestingCase{"whiles", "int i;\nmain() { " + repeated("while(i < 1){", kBeyondTheLimit) + "i = 1;" +
                                  repeated("}", kBeyondTheLimit) + " }"},
        NestingCase{"recursion", "int f(int n) { int r; r = f(n + 1); return r; }\nmain() { f(1); }"},
        NestingCase{"recursion in blocks",
                    "int f(int n) { if (true) { while (true) { f(n + 1); } } }\nmain() { f(1); }"},
        NestingCase{"recursion through host calls",
                    "int f(int n) { print(inttostr(f(n + 1))); return n; }\nmain() { f(1); }"},
        NestingCase{"recursion handed to the scan",
                    "int f(int n) { y = 1; int y; y = f(n + 1); return y; }\nmain() { f(1); }"},
        NestingCase{"calls in arguments", "int f(int n) { return n; }\nmain() { f(" +
                                              repeated("f(", kBeyondTheLimit) + "1" +
                                              repeated(")", kBeyondTheLimit) + "); }"},
        NestingCase{"host calls in arguments", "main() { print(" +
                                                   repeated("inttostr(length(", kBeyondTheLimit) + "'x'" +
                                                   repeated("))", kBeyondTheLimit) + "); }"},
        NestingCase{"operators", "int main() { return 1" + repeated("+1", kBeyondTheLimit) + "; }"},
        NestingCase{"parentheses", "int main() { return " + repeated("(1+", kBeyondTheLimit) + "1" +
                                       repeated(")", kBeyondTheLimit) + "; }"},
        // split once at the first level, combined again at every deeper one
        NestingCase{"deep expression in recursion", "int f(int n) { int r; r = 1" + repeated("+1", 600) +
                                                        "; r = f(n + 1); return r; }\n"
                                                        "main() { f(1); }"}));

TEST_F(ScriptTest, RecursionWithinTheCallLimitRuns) {
    const tErgebnis result =
        run("int depth(int n) { int r; r = n; if (n < 255) { r = depth(n + 1); } return r; }\n"
            "int main() { return depth(1); }");
    EXPECT_EQ(describe(result), "int 255");
}

}  // namespace
}  // namespace nirq::testing
