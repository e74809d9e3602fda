// Expressions: operator precedence and splitting, operand recognition, operator results.
#include "script_fixture.h"

namespace nirq::testing {
namespace {

// Runs one expression per table row against a small fixed program and compares the result, written
// as type word plus value, with the expected text. The test loads the program, calls init to fill
// the globals, and only then passes the row's string to eval and the outcome to describe. A row
// therefore pins the type as well as the value, and null is an expected result like the others.
// Message boxes must stay empty, so a bad operand has to show up in the result and not as an
// error.
class ExpressionTest : public ScriptTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ExpressionTest, Evaluates) {
    // Declarations take no initial values, so init assigns them. yes is left unassigned on
    // purpose: its row expects FALSE. With x = 5, list[x - 3] reads index 2 and gives 20.
    interpreter.LoadProgram(
        "int x; string s; bool yes; float half; int list[];\n"
        "int seven() { return 7; }\n"
        "bool no() { return false; }\n"
        "void nothing() { }\n"
        "init() { x = 5; s = 'abc'; half = 0.5; list[1] = 10; list[2] = 20; }\n");
    call("init");
    EXPECT_EQ(describe(eval(GetParam().expression)), GetParam().expected) << GetParam().expression;
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages.boxes.empty()) << messages.boxes.front();
}

// Some rows need tracing. 7 / 2 / 2 is 0.000000 because the first division gives the float 3.5,
// which the second one counts as 0. 1 = '1' and 1 != '1' are both FALSE, so != is not the negation
// of = for mixed types. 0 - 2147483647 - 2 reaches -2147483649 and wraps to 2147483647. x * -1
// gives -1 and not -5: the minus acts as a subtraction with nothing usable on its left.
INSTANTIATE_TEST_SUITE_P(
    Operators, ExpressionTest,
    ::testing::Values(
        // precedence and associativity
        ValueCase{"2 + 3 * 4", "int 14"}, ValueCase{"(2 + 3) * 4", "int 20"},
        ValueCase{"10 - 4 - 3", "int 3"}, ValueCase{"2 * 3 - 4 * 5", "int -14"},
        // division gives a float; a float counts as 0 in arithmetic and ordering
        ValueCase{"7 / 2", "float 3.500000"}, ValueCase{"7 / 2 / 2", "float 0.000000"},
        ValueCase{"2.5 > 1", "bool FALSE"}, ValueCase{"half + 1", "null"}, ValueCase{"half - 1", "int -1"},
        // strings
        ValueCase{"3 * 'ab'", "string ababab"}, ValueCase{"'ab' * 0", "string "},
        ValueCase{"'ab' * (0 - 2)", "string "}, ValueCase{"'a' + 1", "null"},
        ValueCase{"'Step (1)'", "string Step (1)"}, ValueCase{"'x=1' + 'y'", "string x=1y"},
        ValueCase{"\"it's\"", "string it's"}, ValueCase{"s + s", "string abcabc"},
        ValueCase{"'a' - 'b'", "int 0"}, ValueCase{"'", "string "},
        // comparisons and logic
        ValueCase{"1 < 2 & 3 < 4", "bool TRUE"}, ValueCase{"!true = false", "bool TRUE"},
        ValueCase{"!!true", "bool FALSE"}, ValueCase{"'abc' = 'ABC'", "bool FALSE"},
        ValueCase{"'abc' != 'ABC'", "bool TRUE"}, ValueCase{"1 = '1'", "bool FALSE"},
        ValueCase{"1 != '1'", "bool FALSE"}, ValueCase{"true = true", "bool TRUE"},
        ValueCase{"x >= 5 | no()", "bool TRUE"}, ValueCase{"x <= 4", "bool FALSE"},
        ValueCase{"!5", "bool TRUE"}, ValueCase{"x == 5", "bool FALSE"}, ValueCase{"1 | 2 & 3", "bool FALSE"},
        // 32-bit wrap-around
        ValueCase{"2147483647 + 1", "int -2147483648"}, ValueCase{"65536 * 65536", "int 0"},
        ValueCase{"0 - 2147483647 - 2", "int 2147483647"},
        // literals and names
        ValueCase{"TRUE", "bool TRUE"}, ValueCase{"true", "bool TRUE"}, ValueCase{"True", "bool TRUE"},
        ValueCase{"False", "bool FALSE"}, ValueCase{"tRUE", "null"}, ValueCase{"yes", "bool FALSE"},
        ValueCase{"maybe", "null"}, ValueCase{"007", "int 7"}, ValueCase{"5.", "float 5.000000"},
        ValueCase{".5", "float 0.500000"}, ValueCase{"1,5", "float 1.000000"},
        ValueCase{"1.2.3", "float 1.200000"},
        // parentheses
        ValueCase{"((x))", "null"}, ValueCase{"(x)", "int 5"}, ValueCase{"( x ) + 1", "null"},
        ValueCase{"(1) + (2)", "int 3"},
        // calls and arrays
        ValueCase{"seven() * 2", "int 14"}, ValueCase{"seven ()", "null"}, ValueCase{"nothing()", "null"},
        ValueCase{"unknown(1)", "null"}, ValueCase{"nothing() = 1", "bool FALSE"},
        ValueCase{"list[1] + list[2]", "int 30"}, ValueCase{"list[x - 3]", "int 20"},
        ValueCase{"list[]", "array"},
        // empty operands are null and never end the program
        ValueCase{"-5", "int -5"}, ValueCase{"+1", "null"}, ValueCase{"", "null"},
        ValueCase{"x * -1", "int -1"}, ValueCase{"()", "null"}));

}  // namespace
}  // namespace nirq::testing
