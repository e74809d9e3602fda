// Variables, arrays and struct variables: storage, lookup and the run-time error boxes.
#include "script_fixture.h"

namespace nirq::testing {
namespace {

using Values = ScriptTest;

// Shown when a struct member without a stored value is read, and also when a struct variable is
// read as a whole.
const RecordedBox kMemberNotSet{"member nicht gesetzt!", "", MessageIcon::None};

// Slots count from 1. Reading a[5] of a two-element array extends it to length 5, and the new
// slots hold null, which inttostr turns into "0".
TEST_F(Values, ReadingBeyondAnArrayGrowsItWithEmptySlots) {
    run("int a[];\n"
        "main() { a[1] = 1; a[2] = 2; print(inttostr(a[5])); }\n");
    tScope& globals = interpreter.GlobalScope();
    EXPECT_EQ(interpreter.ArrayLength(globals, "a"), 5);
    for (int32_t slot = 3; slot <= 5; ++slot) {
        EXPECT_EQ(interpreter.ReadVariable(globals, "a", slot).typeCode, ScriptType::Null) << slot;
    }
    EXPECT_EQ(printed(), std::vector<std::string>{"0"});
}

// Writing text into an int array does not convert it: slot 1 stays an int, slot 3 becomes a
// string, and elementType follows the latest write.
TEST_F(Values, ElementsKeepTheirOwnTypesAndTheArrayTakesTheLastWrittenType) {
    run("int a[];\n"
        "main() { a[1] = 7; a[3] = 'drei'; }\n");
    tScope& globals = interpreter.GlobalScope();
    EXPECT_EQ(describe(interpreter.ReadVariable(globals, "a", 1)), "int 7");
    EXPECT_EQ(describe(interpreter.ReadVariable(globals, "a", 3)), "string drei");
    EXPECT_EQ(globals.find("a")->elementType, ScriptType::String);
}

TEST_F(Values, ASecondDeclarationIsNeverReached) {
    // The name keeps leading to the first x, so the result is 4 + 1 = 5. If the second declaration
    // were found, its zero would give 1.
    const tErgebnis result = run("int main() { int x; x = 4; int x; x = x + 1; return x; }");
    EXPECT_EQ(describe(result), "int 5");
}

// In an expression an unknown name is simply null; a host reading a missing variable gets a
// box whose caption names the most recently called function.
TEST_F(Values, LocalsShadowGlobalsAndUnknownNamesReadAsNull) {
    // init is run in place of main and only sets the global x to 1. It returns nothing, hence the
    // null below.
    const tErgebnis result =
        run("int x;\n"
            "string f() { int x; x = 2; return inttostr(x) + inttostr(missing); }\n"
            "init() { x = 1; }\n",
            "init");
    EXPECT_EQ(describe(result), "null");
    // The local x gives "2" and the unknown name, read as null, gives "0". The plus joins the two
    // texts to "20" and does not add numbers.
    EXPECT_EQ(describe(call("f")), "string 20");
    EXPECT_EQ(interpreter.GlobalScope().find("x")->intValue, 1);
    // This has to be checked before the host's read below, which adds a box of its own.
    EXPECT_TRUE(messages.boxes.empty());

    // The caption names inttostr because it was the last call made inside f; built-in functions
    // count as called functions too.
    EXPECT_EQ(describe(interpreter.ReadVariable(interpreter.GlobalScope(), "missing", 0)), "null");
    EXPECT_EQ(messages.boxes,
              (std::vector<RecordedBox>{{"Variable missing konnte nicht gelesen werden.",
                                         "Fehler in Funktion inttostr", MessageIcon::Error}}));
}

// The name has 26 letters. The declaration stores the first 25, while lookups compare with the
// full name and so find nothing.
TEST_F(Values, NamesLongerThan25CharactersAreStoredButNeverFoundAgain) {
    const tErgebnis result =
        run("int abcdefghijklmnopqrstuvwxyz;\n"
            "int main() { abcdefghijklmnopqrstuvwxyz = 5; return abcdefghijklmnopqrstuvwxyz; }\n");
    EXPECT_EQ(describe(result), "null");
    EXPECT_EQ(globalNames(), std::vector<std::string>{"abcdefghijklmnopqrstuvwxy"});
    // Only the assignment has shown a box so far; reading the same name in the return expression
    // gave null silently. The host's read that follows adds the second box.
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, "Unbekannte Variable: *abcdefghijklmnopqrstuvwxyz *");
    interpreter.ReadVariable(interpreter.GlobalScope(), "abcdefghijklmnopqrstuvwxyz", 0);
    EXPECT_EQ(messages.boxes.back().text, "Variable abcdefghijklmnopqrstuvwxyz konnte nicht gelesen werden.");
}

TEST_F(Values, StructMembersAreCreatedByTheirFirstWrite) {
    const tErgebnis result =
        run("struct Point { int x; int y; }\n"
            "Point p;\n"
            "int main() { p.x = 3; p.x = p.x + 1; p.z = 9; print(inttostr(p.y)); return p.x; }\n");
    EXPECT_EQ(describe(result), "int 4");
    const tVariable& p = *interpreter.GlobalScope().find("p");
    // y is declared in Point but was only read, and reading creates no entry, so only the two
    // written members exist.
    ASSERT_EQ(p.members.size(), 2u);
    EXPECT_EQ(p.members[0].memberName, "x");
    EXPECT_EQ(p.members[1].memberName, "z");
    // z was written but is not a member of Point: it reads back as null.
    EXPECT_EQ(interpreter.ReadVariable(interpreter.GlobalScope(), "p.z", 0).typeCode, ScriptType::Null);
    // The single member box comes from reading p.y and appears before print shows its "0". Reading
    // p.z back as null added no box.
    EXPECT_EQ(messages.boxes, (std::vector<RecordedBox>{kMemberNotSet, {"0", "Ausgabe", MessageIcon::None}}));
}

TEST_F(Values, AStructIsNeverCopiedAsAWhole) {
    run("struct Point { int x; }\n"
        "Point p; Point q;\n"
        "main() { q.x = 1; p = q; }\n");
    // The assignment names no member, so p receives one entry with an empty name, and the value of
    // q.x is not carried over.
    const tVariable& p = *interpreter.GlobalScope().find("p");
    ASSERT_EQ(p.members.size(), 1u);
    EXPECT_EQ(p.members[0].memberName, "");
    EXPECT_EQ(messages.boxes, std::vector<RecordedBox>{kMemberNotSet});  // reading q as a whole
}

TEST_F(Values, WritingAMissingVariableShowsTheWriteBox) {
    interpreter.LoadProgram("");
    interpreter.WriteVariable(interpreter.GlobalScope(), "ghost", tErgebnis::ofInt(1), 0);
    EXPECT_EQ(
        messages.boxes,
        (std::vector<RecordedBox>{{"VAR ghost NICHT GEFUNDEN! (beim schreiben)", "", MessageIcon::None}}));
}

// Each variable first gets a non-zero value of its own type, so the zero found afterwards must
// come from the mismatched write. There is no widening either: writing the int 2 to a float leaves
// 0.0, and writing 1 to a bool leaves FALSE.
TEST_F(Values, AValueOfAnotherTypeLeavesTheZeroOfTheVariablesType) {
    run("int i; string s; bool b; float f;\n"
        "main() { i = 5; s = 'x'; b = true; f = 1.5; i = 'text'; s = 3; b = 1; f = 2; }\n");
    tScope& globals = interpreter.GlobalScope();
    EXPECT_EQ(describe(interpreter.ReadVariable(globals, "i", 0)), "int 0");
    EXPECT_EQ(describe(interpreter.ReadVariable(globals, "s", 0)), "string ");
    EXPECT_EQ(describe(interpreter.ReadVariable(globals, "b", 0)), "bool FALSE");
    EXPECT_EQ(describe(interpreter.ReadVariable(globals, "f", 0)), "float 0.000000");
}

// Unlike an index beyond the end, a negative index does not grow the array: the length stays 1
// after both the write and the read, and the read prints null as "0".
TEST_F(Values, NegativeIndexesReadNullAndWriteNothing) {
    run("int a[];\n"
        "main() { a[1] = 1; a[0 - 1] = 5; print(inttostr(a[0 - 3])); }\n");
    EXPECT_EQ(interpreter.ArrayLength(interpreter.GlobalScope(), "a"), 1);
    EXPECT_EQ(printed(), std::vector<std::string>{"0"});
}

// Changing b[1] after a = b does not reach a, so the two arrays have separate elements. The later
// a = 5 is dropped and leaves both elements and the length of 2 in place.
TEST_F(Values, AWholeArrayWriteCopiesAnArrayValueAndIgnoresOthers) {
    run("int a[]; int b[];\n"
        "main() { b[1] = 1; b[2] = 2; a = b; b[1] = 9; a = 5; }\n");
    tScope& globals = interpreter.GlobalScope();
    EXPECT_EQ(interpreter.ArrayLength(globals, "a"), 2);
    EXPECT_EQ(describe(interpreter.ReadVariable(globals, "a", 1)), "int 1");
    EXPECT_EQ(describe(interpreter.ReadVariable(globals, "a", 2)), "int 2");
}

// Index 101 is the first one beyond the limit of 100. The write to it and the read of a[500] each
// show the memory box, the length stays 1, and the refused read gives null, printed as "0". The
// limit has to be set before the run that depends on it.
TEST_F(Values, AnArrayTooLargeForMemoryKeepsItsLengthAndReadsNull) {
    ScriptLimits limits;
    limits.maxArrayLength = 100;
    interpreter.setLimits(limits);
    run("int a[];\n"
        "main() { a[1] = 7; a[101] = 1; print(inttostr(a[500])); }\n");
    EXPECT_EQ(interpreter.ArrayLength(interpreter.GlobalScope(), "a"), 1);
    const RecordedBox outOfMemory{"Zu wenig Arbeitsspeicher!", "", MessageIcon::Error};
    EXPECT_EQ(messages.boxes,
              (std::vector<RecordedBox>{outOfMemory, outOfMemory, {"0", "Ausgabe", MessageIcon::None}}));
}

TEST_F(Values, AnArrayReadAsAWholeIsACopy) {
    interpreter.LoadProgram("int a[];");
    tScope& globals = interpreter.GlobalScope();
    interpreter.WriteVariable(globals, "a", tErgebnis::ofInt(1), 1);
    // Evaluating a[] gives separate elements, so the host's later write of 2 leaves the 1 in the
    // copy. ReadVariable with index 0 behaves differently, as the next test shows.
    const tErgebnis copy = eval("a[]");
    interpreter.WriteVariable(globals, "a", tErgebnis::ofInt(2), 1);
    ASSERT_EQ(copy.arrayLength, 1);
    EXPECT_EQ(copy.elements->entries[0].intValue, 1);
}

TEST_F(Values, GrowingAnArrayDoesNotChangeATableSharedWithTheHost) {
    interpreter.LoadProgram("int a[];");
    tScope& globals = interpreter.GlobalScope();
    interpreter.WriteVariable(globals, "a", tErgebnis::ofInt(1), 1);
    // Index 0 asks for the whole array, and the result shares its table with the variable. Writing
    // an existing slot changes the shared entry, while writing slot 4 gives the variable a larger
    // table of its own and leaves this one at one entry.
    const tErgebnis shared = interpreter.ReadVariable(globals, "a", 0);
    interpreter.WriteVariable(globals, "a", tErgebnis::ofInt(2), 1);  // in place: the host sees it
    interpreter.WriteVariable(globals, "a", tErgebnis::ofInt(3), 4);  // grows a copy
    EXPECT_EQ(shared.elements->entries.size(), 1u);
    // Script slots count from 1 but entries from 0, so slot 1 is entries[0].
    EXPECT_EQ(shared.elements->entries[0].intValue, 2);
    EXPECT_EQ(interpreter.ArrayLength(globals, "a"), 4);
}

TEST(ValueConversions, TypeNamesBoolTextsAndBlocks) {
    std::string name = "before";
    TypeName(ScriptType::Var, name);
    EXPECT_EQ(name, "var");
    // A type code without a name leaves the caller's string untouched, so "var" from the previous
    // call is still there.
    TypeName(static_cast<ScriptType>(8), name);
    EXPECT_EQ(name, "var");
    TypeName(ScriptType::Float, name);
    EXPECT_EQ(name, "float");
    EXPECT_EQ(BoolToText(false), "FALSE");
    EXPECT_EQ(BlockToString(tStringBlock()), "");
    EXPECT_EQ(StringToBlock("").size(), 0u);
    // The explicit length of 3 carries the text past its zero byte; built from the bare literal,
    // the view would end after "a".
    const tStringBlock block = StringToBlock(std::string_view("a\0b", 3));
    tStringBlock copy = block;
    EXPECT_EQ(BlockToString(copy), std::string("a\0b", 3));
    for (const char* literal : {"TRUE", "true", "True", "FALSE", "false", "False"}) {
        EXPECT_TRUE(IsBoolLiteral(literal)) << literal;
    }
    // Only all upper case, all lower case and a single leading capital are accepted, so mixed
    // forms such as this one are not literals.
    EXPECT_FALSE(IsBoolLiteral("TRue"));
    EXPECT_FALSE(BoolLiteralValue("False"));
}

}  // namespace
}  // namespace nirq::testing
