// The planned path gives exactly what the scanning path gives: the same boxes in the same
// order, the same values and errors, the same number of steps and the same globals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "script_fixture.h"
#include "support/scripttranscript.h"
#include "support/temporaryhome.h"

namespace nirq::testing {
namespace {

struct PathCase {
    const char* program;
};

void PrintTo(const PathCase& c, std::ostream* out) {
    PrintCaseText(c.program, out);
}

void expectSameOnBothPaths(std::string_view program, const ScriptLimits& limits = {}) {
    const TemporaryHome home;
    const std::string scanned = scriptTranscript(program, ExecutionPath::Scanning, limits);
    const std::string planned = scriptTranscript(program, ExecutionPath::Planned, limits);
    EXPECT_EQ(planned, scanned) << program;
}

class BothPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(BothPaths, GiveTheSameTranscript) {
    expectSameOnBothPaths(GetParam().program);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, BothPaths,
    ::testing::Values(
        // an assignment whose target is declared later in the loop: the first pass fails
        PathCase{"main() { int i; while (i < 3) { y = i + 10; print(inttostr(y)); i = i + 1; int y; } }"},
        // the same function fails on one call and assigns on the next
        PathCase{"void f(int n) { if (n > 0) { int x; } x = n; print(inttostr(x)); }\n"
                 "main() { f(0); f(2); f(0); }"},
        PathCase{"main() { y = print('side effect'); int=5; x == 1; int integer; integer = 1; ger = 2; }"},
        PathCase{"int int;\nmain() { int=5; print(inttostr(int)); }"},
        PathCase{"int fib(int n) { int r; r = n; if (n > 1) { r = fib(n - 1) + fib(n - 2); } return r; }\n"
                 "int main() { return fib(12); }"},
        PathCase{"int x; int y; string list[]; string five[];\n"
                 "void sw(ret int a, ret int b) { int t; t = a; a = b; b = t; }\n"
                 "void fill(ret string a[]) { a[1] = 'x'; a[2] = 'y'; }\n"
                 "main() { x = 1; y = 2; sw(x, y); sw(x, 3); fill(list[]); five[5] = 'e'; fill(five[]); }"},
        PathCase{"int f() { print('f'); return 0; }\nmain() { int x; x = 10 / f(); print('after'); }"},
        PathCase{"int g() { print('g'); return 1; }\nint main() { return 1 / 0 + g(); }"},
        // the call depth bound, with output before it
        PathCase{"int f(int n) { print(inttostr(n)); return f(n + 1); }\nmain() { f(1); }"},
        // too many operands for the slots on the stack, and a tree too deep to combine unmeasured
        PathCase{
            "int one() { print('1'); return 1; }\n"
            "int main() { int a; a = 2; return a + one() + a * 3 + one() - a + one() + a + one() + a + one()"
            " + a + one() + a + one() + a + one() + a + one() + 'x' + a; }"},
        PathCase{
            "int main() { return 1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1; }"},
        PathCase{"bool main() { return !!true = false | 1 < 2 & 'a' != 'b' & 2.5 > 1; }"},
        // arrays: whole-array reads and writes, elements of other types, growth by reading
        PathCase{"int a[]; int b[]; string s[];\n"
                 "int sum(int v[]) { int i; int t; while (i < length(v[]) + 3) { i = i + 1; t = t + v[i]; } "
                 "return t; }\n"
                 "main() { b[1] = 1; b[2] = 'two'; b[3] = 3; a = b; a[0 - 1] = 4; print(inttostr(sum(b[])));"
                 " print(inttostr(a[7])); s[b[1] + 1] = 'x'; a[1] = b[]; print(inttostr(a[1])); a[] = 1; }"},
        // structs: members written, unset, undeclared, and a struct written as a whole
        PathCase{"struct P { int x; string n; }\nP p; P q;\n"
                 "int main() { p.x = 3; p.x = p.x + 1; p.z = 9; p = q; q.n = 'a' + p.n; print(q.n);"
                 " return p.x + p.y; }"},
        PathCase{"struct P { int x; }\nint main() { P p; p.x = 5; if (p.x = 5) { return p.x; } return p; }"},
        // return does not leave a function; a return inside a block sets the block's result
        PathCase{"int main() { return 1; print('after'); if (true) { return 2; } while (false) { } }"},
        PathCase{"int main() { int i; while (i < 5) { i = i + 1; return i; } }"},
        // statements that lose their first characters, text after the last ";"
        PathCase{"main() { int x; x = 1; (print('p')); print('a'); print('b') }"},
        PathCase{
            "main() { if (false) { print('a'); } else if (false) { print('b'); } if (1) { print('c'); } }"},
        PathCase{"main() { print('a;b'); print('c'); print('x=1' + 'y'); }"},
        PathCase{"main() { int x; x = 2147483648; }"},
        PathCase{"string f(string a, string b) { return b + a; }\nstring main() { return f('x,y', ('(')); }"},
        PathCase{"int a;\nint f(int a) { return a; }\nint main() { a = 9; return f() + f(1, 2, 3); }"},
        // a statement right after a "return", "}" or ";" that begins with "=" and fails its check
        PathCase{"main() { return 1;=y = 2; if (true) { }=z = 3; }"},
        // more arguments than the function table has parameters for
        PathCase{"int g;\nint f() { g = g + 5; return g; }\n"
                 "main() { print(inttostr(f(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12))); print(inttostr(g)); }"},
        PathCase{"f() { SYSTEM.print }\nmain() { f('hallo'); if (true) { SYSTEM.print } }"},
        PathCase{"string s;\nmain() { s = 'ab'; while (length(s) < 100) { s = s + s; } "
                 "print(inttostr(length(s))); }"}));

// The box of a target that is no variable names the line where its statement began, on both
// paths: a missing ";" joins two lines into one statement, and an "=" with nothing before it
// begins its statement itself, also as the first statement of a function called from further
// down or from the host.
TEST(BothPathsOnErrorBoxes, NameTheLineWhereTheStatementBegan) {
    struct LineCase {
        const char* program;
        const char* box;
    };
    const LineCase cases[] = {
        {"main() {\n  int x;\n  print('a')\n  x = 1;\n}\n",
         "Unbekannte Variable: *print('a')\n x * @ line 3\n"},
        {"// a comment\nmain() {\n  = c;\n}\n", "Unbekannte Variable: ** @ line 3\n"},
        {"void f() {\n\n= 2; }\nmain() {\n\n  f();\n}\n", "Unbekannte Variable: ** @ line 3\n"},
    };
    const TemporaryHome home;
    for (const LineCase& c : cases) {
        for (const ExecutionPath path : {ExecutionPath::Scanning, ExecutionPath::Planned}) {
            const std::string transcript = scriptTranscript(c.program, path, {});
            EXPECT_NE(transcript.find(c.box), std::string::npos) << c.program << "\n---\n" << transcript;
        }
    }
}

TEST(BothPathsAtTheirBounds, StopAtTheSameStep) {
    ScriptLimits limits;
    limits.maxSteps = 57;
    expectSameOnBothPaths("int i;\nmain() { while (true) { i = i + 1; print(inttostr(i)); } }", limits);
    expectSameOnBothPaths(
        "int fib(int n) { int r; r = n; if (n > 1) { r = fib(n - 1) + fib(n - 2); } return r; }\n"
        "int main() { return fib(10); }",
        limits);
}

// The nesting limit counts the same levels on both paths: wherever it cuts a run, both stop
// at the same point, after the same boxes and the same steps.
TEST(BothPathsAtTheirBounds, StopAtTheSameNestingLevel) {
    const char* const programs[] = {
        "int f(int n) { print(inttostr(n)); if (n > 0) { return f(n - 1) + 1; } return 0; }\n"
        "int main() { return f(12); }",
        "main() { int i; while (i < 2) { i = i + 1; if (true) { if (i = 2) { print('deep' + inttostr(1 + 2 * "
        "(3 + i)));"
        " } } } }",
        "int a[]; int f(int x) { print('f'); return x; }\n"
        "int main() { a[1] = 2; print('start'); return f(f(f(a[f(1)] + 1 + (2 + (3 + 4))))); }",
        // an assignment that fails on the planned path hands the block to the scan
        "int f(int n) { if (n > 0) { y = n; int y; print(inttostr(y)); y = f(n - 1); } int r; return r; }\n"
        "int main() { return f(6); }",
        // a deep expression split at a shallow level and combined at deeper ones
        "int g(int n) { int r; r = 1 + (2 * (3 + (4 * (5 + n)))); if (n > 0) { r = r + g(n - 1); } return r; "
        "}\n"
        "int main() { return g(8); }",
    };
    for (const char* program : programs) {
        for (int limit = 1; limit <= 40; ++limit) {
            SCOPED_TRACE("maxNesting " + std::to_string(limit));
            ScriptLimits limits;
            limits.maxNesting = limit;
            expectSameOnBothPaths(program, limits);
        }
    }
}

TEST(BothPathsAtTheirBounds, EndDeepNestingAtTheSamePoint) {
    std::string ifs = "main() { print('before'); ";
    std::string sum = "int main() { print('before'); return 1";
    for (int i = 0; i < 5000; ++i) {
        ifs += "if(true){";
        sum += "+1";
    }
    for (const std::string& program : {ifs + std::string(5000, '}') + " }", sum + "; }"}) {
        const TemporaryHome home;
        const std::string scanned = scriptTranscript(program, ExecutionPath::Scanning, {});
        EXPECT_NE(scanned.find("Zu tief verschachtelte Aufrufe"), std::string::npos) << scanned;
        EXPECT_EQ(scriptTranscript(program, ExecutionPath::Planned, {}), scanned);
    }
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The tour and every seed of the script fuzz target. Interpreters kept from one program to the
// next, as the fuzz target keeps them, give what new ones give.
TEST(BothPathsOnFiles, TheTourAndTheFuzzCorpus) {
    const TemporaryHome home;
    ScriptLimits limits;
    limits.maxSteps = 10000;
    limits.maxArrayLength = 4096;
    limits.maxStringLength = 32 * 1024;
    const std::filesystem::path source = NIRQ_SOURCE_DIR;
    std::vector<std::filesystem::path> files{source / "examples" / "tour.nqs"};
    for (const auto& entry :
         std::filesystem::directory_iterator(source / "fuzz" / "corpus" / "script_fuzzer")) {
        files.push_back(entry.path());
    }
    TranscriptRunner keptScanning(ExecutionPath::Scanning, limits);
    TranscriptRunner keptPlanned(ExecutionPath::Planned, limits);
    for (int round = 0; round < 2; ++round) {
        for (const std::filesystem::path& file : files) {
            SCOPED_TRACE(file.string());
            const std::string program = fileText(file);
            const std::string scanned = scriptTranscript(program, ExecutionPath::Scanning, limits);
            EXPECT_EQ(scriptTranscript(program, ExecutionPath::Planned, limits), scanned);
            EXPECT_EQ(keptScanning.run(program), scanned);
            EXPECT_EQ(keptPlanned.run(program), scanned);
        }
    }
}

}  // namespace
}  // namespace nirq::testing
