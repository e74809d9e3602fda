// The text, number and diagnostic functions, called from scripts.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "script_fixture.h"
#include "support/temporaryhome.h"

namespace nirq::testing {
namespace {

// Each case is one expression evaluated on its own; describe() writes the result as type and
// value, so a right value of the wrong type fails as well.
class TextFunctionTable : public ScriptTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(TextFunctionTable, Gives) {
    interpreter.LoadProgram("");
    EXPECT_EQ(describe(eval(GetParam().expression)), GetParam().expected) << GetParam().expression;
    // Arguments out of range, such as a start beyond the text in substr or a negative range in
    // random, must give their value without showing a box.
    EXPECT_TRUE(messages.boxes.empty());
}

// substr counts from 1, so start 6 of 'abcdef' gives f, and a start below 1 reads from the
// beginning. floattostr rounds halves away from zero (1 / 8 with two digits gives 0.13), while
// round takes them to the even neighbour (2.5 gives 2). round(4294967297.0) keeps the low 32 bits
// of 2^32 + 1, which is 1. rgb puts red in the lowest byte: 1 + 2 * 256 + 3 * 65536 = 197121. The
// literal with \xDF is split because the following e would otherwise count as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Functions, TextFunctionTable,
    ::testing::Values(
        ValueCase{"length('')", "int 0"},
        ValueCase{"length('Gr\xFC\xDF"
                  "e')",
                  "int 5"},
        ValueCase{"substr('abcdef', 0, 3)", "string abc"}, ValueCase{"substr('abcdef', 7, 1)", "string "},
        ValueCase{"substr('abcdef', 6, 1)", "string f"},
        ValueCase{"substr('abcdef', 2, 100)", "string bcdef"},
        ValueCase{"substr('abcdef', 0 - 5, 2)", "string ab"}, ValueCase{"substr('abcdef', 3, 0)", "string "},
        ValueCase{"replace('aab', 'ab', 'b')", "string b"},
        ValueCase{"replace('abc', '', 'x')", "string abc"},
        ValueCase{"replace('a.b.c', '.', ', ')", "string a, b, c"},
        // the replacement contains the search text: one pass instead of no end
        ValueCase{"replace('a-b', 'b', 'bb')", "string a-bb"},
        ValueCase{"replace('xx', 'x', 'xx')", "string xxxx"}, ValueCase{"inttostr(0 - 42)", "string -42"},
        ValueCase{"inttostr(2147483647)", "string 2147483647"},
        ValueCase{"floattostr(7 / 2, 2)", "string 3.50"}, ValueCase{"floattostr(1 / 8, 2)", "string 0.13"},
        ValueCase{"floattostr(2 / 3, 0)", "string 1"},
        ValueCase{"floattostr((0 - 1) / 1000, 2)", "string 0.00"},
        ValueCase{"floattostr((0 - 5) / 2, 1)", "string -2.5"},
        ValueCase{"floattostr(1 / 3, 20)", "string 0.333333333333333000"},
        ValueCase{"floattostr(1000000000 / 1, 3)", "string 1000000000.000"},
        ValueCase{"floattostr(2.5, 0 - 1)", "string 3"}, ValueCase{"floattostr(0.05, 1)", "string 0.1"},
        ValueCase{"floattostr(9.996, 2)", "string 10.00"},
        ValueCase{"floattostr(1000000000000000.0, 2)", "string 1E15"},
        ValueCase{"floattostr(123456789012345678.0, 2)", "string 1.23456789012346E17"},
        ValueCase{"round(0.5)", "int 0"}, ValueCase{"round(1.5)", "int 2"}, ValueCase{"round(2.5)", "int 2"},
        ValueCase{"round(3.5)", "int 4"}, ValueCase{"round((0 - 5) / 2)", "int -2"},
        ValueCase{"round(7 / 3)", "int 2"}, ValueCase{"round(99999999999999999999.0)", "int 0"},
        ValueCase{"round(4294967297.0)", "int 1"}, ValueCase{"booltostr(false)", "string FALSE"},
        ValueCase{"booltostr(1 < 2)", "string TRUE"}, ValueCase{"rgb(255, 0, 0)", "int 255"},
        ValueCase{"rgb(0, 0, 255)", "int 16711680"}, ValueCase{"rgb(256, 0, 0)", "int 0"},
        ValueCase{"rgb(1, 2, 3)", "int 197121"},
        ValueCase{"MD5('')", "string D41D8CD98F00B204E9800998ECF8427E"},
        ValueCase{"MD5('abc')", "string 900150983CD24FB0D6963F7D28E17F72"}, ValueCase{"random(1)", "int 0"},
        ValueCase{"random(0)", "int 0"}, ValueCase{"random(0 - 7)", "int 0"}));

using TextFunctionsTest = ScriptTest;

TEST_F(TextFunctionsTest, PrintShowsItsTextInABoxWithoutIcon) {
    run("main() { print('Hallo'); }");
    EXPECT_EQ(messages.boxes, (std::vector<RecordedBox>{{"Hallo", "Ausgabe", MessageIcon::None}}));
}

// state := state * 134775813 + 1, value := upper half of state * range.
TEST_F(TextFunctionsTest, RandomFollowsItsFixedSequenceFromZero) {
    // The state must be unsigned 32 bit, because the sequence relies on wrapping modulo 2^32. The
    // first step gives state 1 and value 100 >> 32 = 0; the second gives state 134775814 and value
    // 13477581400 >> 32 = 3.
    uint32_t state = 0;
    std::vector<int32_t> expected;
    for (int i = 0; i < 5; ++i) {
        state = state * 134775813u + 1u;
        // Widening to 64 bits before multiplying keeps the upper half of the product, which is the
        // drawn value.
        expected.push_back(static_cast<int32_t>((uint64_t{state} * 100u) >> 32));
    }
    std::vector<int32_t> drawn;
    for (int i = 0; i < 5; ++i) {
        drawn.push_back(text.random(100));
    }
    EXPECT_EQ(drawn, expected);
    // A new object starts again at the first value, so the state belongs to the object and is not
    // shared between instances.
    TextFunctions again(messages);
    EXPECT_EQ(again.random(100), expected[0]);
}

TEST_F(TextFunctionsTest, PauseWaitsAndGivesTypeNull) {
    interpreter.LoadProgram("");
    // The record starts as an int, so the Null checked below can only come from the call.
    tErgebnis result = tErgebnis::ofInt(5);
    interpreter.CallFunction("Pause", interpreter.GlobalScope(), result, "(250)");
    EXPECT_EQ(result.typeCode, ScriptType::Null);
    EXPECT_EQ(paused, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(250)});
}

// Members are initialised in the order of their declaration, and prefix is computed from home, so
// home has to stay above it. The constructor body runs after both.
class DebugFile : public ScriptTest {
protected:
    DebugFile() { std::filesystem::create_directories(prefix); }
    TemporaryHome home;
    const std::filesystem::path prefix = home.prefix();
};

TEST_F(DebugFile, WritesNameAndTypeOfEachGlobal) {
    // DEBUG is called inside f, where a local exists, to show that only globals reach the file. An
    // array is listed as "array", without its element type.
    run("int count; string names[];\nf() { int local; DEBUG(); }\nmain() { f(); }");
    // Binary mode hands the CR LF pairs over unchanged, so the comparison below sees the exact
    // bytes.
    std::ifstream in(prefix / "drive_c" / "debug.txt", std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "count\r\nint\r\nnames\r\narray\r\n");
}

TEST_F(DebugFile, AFileThatCannotBeWrittenEndsTheRun) {
    std::filesystem::create_directories(prefix / "drive_c" / "debug.txt");  // a folder in the way
    try {
        run("main() { DEBUG(); print('not reached'); }");
        FAIL() << "DEBUG wrote over a folder";
    } catch (const ScriptError& error) {
        // Only the fixed start of the message is compared; the text after the colon is left open.
        EXPECT_TRUE(error.message().starts_with("Die Datei c:\\debug.txt kann nicht erstellt werden: "))
            << error.message();
    }
    // The print after DEBUG did not run, so the error ended the script and not just the one call.
    EXPECT_TRUE(printed().empty());
}

TEST(ReplaceText, EndsTheRunWhenReplacementsDoNotComeToAnEnd) {
    // "ab" -> "bba" never contains "ab" but keeps forming a new one with its neighbours.
    EXPECT_THROW(replaceText(std::string(200, 'a') + "b", "ab", "bba", 1 << 16), ScriptError);
    // A b that moves past an a is doubled, so the single b passes three a's and becomes eight.
    // That takes 7 replacements, each adding one character: 4 + 7 = 11. By the same rule the 200
    // a's above would need 2^200 b's, which no limit of 1 << 16 admits.
    EXPECT_EQ(replaceText("aaab", "ab", "bba", 1 << 16), "bbbbbbbbaaa");
}

}  // namespace
}  // namespace nirq::testing
