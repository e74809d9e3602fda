// Expressions: operator precedence and splitting, operand recognition, operator results.
#include "script_fixture.h"

namespace nirq::testing {
namespace {

struct ExpressionCase {
    const char* expression;
    const char* expected;  // as describe() writes it
};

void PrintTo(const ExpressionCase& c, std::ostream* out) {
    PrintCaseText(c.expression, out);
}

class ExpressionTest : public ScriptTest, public ::testing::WithParamInterface<ExpressionCase> {};

TEST_P(ExpressionTest, Evaluates) {
    interpreter.LoadProgram(
        "int x; string s; bool yes; float half; int list[];\n"
        "int seven() { return 7; }\n"
        "bool no() { return false; }\n"
        "void nothing() { }\n"
        "init() { x = 5; s = 'abc'; half = 0.5; list[1] = 10; list[2] = 20; }\n");
    call("init");
    EXPECT_EQ(describe(eval(GetParam().expression)), GetParam().expected) << GetParam().expression;
    EXPECT_TRUE(messages.boxes.empty()) << messages.boxes.front();
}

INSTANTIATE_TEST_SUITE_P(
    Operators, ExpressionTest,
    ::testing::Values(
        // precedence and associativity
        ExpressionCase{"2 + 3 * 4", "int 14"}, ExpressionCase{"(2 + 3) * 4", "int 20"},
        ExpressionCase{"10 - 4 - 3", "int 3"}, ExpressionCase{"2 * 3 - 4 * 5", "int -14"},
        // division gives a float; a float counts as 0 in arithmetic and ordering
        ExpressionCase{"7 / 2", "float 3.500000"}, ExpressionCase{"7 / 2 / 2", "float 0.000000"},
        ExpressionCase{"2.5 > 1", "bool FALSE"}, ExpressionCase{"half + 1", "null"},
        ExpressionCase{"half - 1", "int -1"},
        // strings
        ExpressionCase{"3 * 'ab'", "string ababab"}, ExpressionCase{"'ab' * 0", "string "},
        ExpressionCase{"'ab' * (0 - 2)", "string "}, ExpressionCase{"'a' + 1", "null"},
        ExpressionCase{"'Step (1)'", "string Step (1)"}, ExpressionCase{"'x=1' + 'y'", "string x=1y"},
        ExpressionCase{"\"it's\"", "string it's"}, ExpressionCase{"s + s", "string abcabc"},
        ExpressionCase{"'a' - 'b'", "int 0"}, ExpressionCase{"'", "string "},
        // comparisons and logic
        ExpressionCase{"1 < 2 & 3 < 4", "bool TRUE"}, ExpressionCase{"!true = false", "bool TRUE"},
        ExpressionCase{"!!true", "bool FALSE"}, ExpressionCase{"'abc' = 'ABC'", "bool FALSE"},
        ExpressionCase{"'abc' != 'ABC'", "bool TRUE"}, ExpressionCase{"1 = '1'", "bool FALSE"},
        ExpressionCase{"1 != '1'", "bool FALSE"}, ExpressionCase{"true = true", "bool TRUE"},
        ExpressionCase{"x >= 5 | no()", "bool TRUE"}, ExpressionCase{"x <= 4", "bool FALSE"},
        ExpressionCase{"!5", "bool TRUE"}, ExpressionCase{"x == 5", "bool FALSE"},
        ExpressionCase{"1 | 2 & 3", "bool FALSE"},
        // 32-bit wrap-around
        ExpressionCase{"2147483647 + 1", "int -2147483648"}, ExpressionCase{"65536 * 65536", "int 0"},
        ExpressionCase{"0 - 2147483647 - 2", "int 2147483647"},
        // literals and names
        ExpressionCase{"TRUE", "bool TRUE"}, ExpressionCase{"true", "bool TRUE"},
        ExpressionCase{"True", "bool TRUE"}, ExpressionCase{"False", "bool FALSE"},
        ExpressionCase{"tRUE", "null"}, ExpressionCase{"yes", "bool FALSE"}, ExpressionCase{"maybe", "null"},
        ExpressionCase{"007", "int 7"}, ExpressionCase{"5.", "float 5.000000"},
        ExpressionCase{".5", "float 0.500000"}, ExpressionCase{"1,5", "float 1.000000"},
        ExpressionCase{"1.2.3", "float 1.200000"},
        // parentheses
        ExpressionCase{"((x))", "null"}, ExpressionCase{"(x)", "int 5"}, ExpressionCase{"( x ) + 1", "null"},
        ExpressionCase{"(1) + (2)", "int 3"},
        // calls and arrays
        ExpressionCase{"seven() * 2", "int 14"}, ExpressionCase{"seven ()", "null"},
        ExpressionCase{"nothing()", "null"}, ExpressionCase{"unknown(1)", "null"},
        ExpressionCase{"nothing() = 1", "bool FALSE"}, ExpressionCase{"list[1] + list[2]", "int 30"},
        ExpressionCase{"list[x - 3]", "int 20"}, ExpressionCase{"list[]", "array"},
        // empty operands are null and never end the program
        ExpressionCase{"-5", "int -5"}, ExpressionCase{"+1", "null"}, ExpressionCase{"", "null"},
        ExpressionCase{"x * -1", "int -1"}, ExpressionCase{"()", "null"}));

}  // namespace
}  // namespace nirq::testing
