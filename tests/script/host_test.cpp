// The host protocol: registration, the call scope handed to the host, results, by-reference
// arrays, re-entrant calls and the HostLibrary that dispatches by name.
#include "script_fixture.h"

namespace nirq::testing {
namespace {

// A host with a few functions of its own and a log of what reached it.
class Host : public InterpreterTest {
protected:
    // Both hooks are set before a test loads its program, because registration happens during
    // LoadProgram and not when the interpreter is built.
    Host() {
        interpreter.OnInitialize = [this](TCInterpreter& self) {
            ++initialized;
            using T = ScriptType;
            self.RegisterFunction("print", T::Null, {TCInterpreter::MakeParameter("s1", T::String)});
            self.RegisterFunction("length", T::Int, {TCInterpreter::MakeParameter("s1", T::String)});
            // The handler has no branch for f, so its result stays as the interpreter passed it
            // in.
            self.RegisterFunction("f", T::Int, {TCInterpreter::MakeParameter("", T::Null)});
            // The third argument marks the array as by reference and the fourth gives its element
            // type; the table test reads both back.
            self.RegisterFunction("getItems", T::Null,
                                  {TCInterpreter::MakeParameter("a1", T::Array, true, T::String)});
            self.RegisterFunction("click", T::Null, {TCInterpreter::MakeParameter("s1", T::String)});
        };
        interpreter.OnExecuteCustomFunction = [this](TCInterpreter& self, std::string_view code,
                                                     tScope& stack, tErgebnis& result) {
            // Logged before the name is examined, so a call whose argument cannot be read is still
            // counted.
            calls.emplace_back(code);
            scopeSizes.push_back(stack.count());
            if (code == "print") {
                // When s1 is absent, ReadVariable reports a box and the text comes out empty, so
                // print() still adds an entry.
                printedTexts.push_back(BlockToString(self.ReadVariable(stack, "s1", 0).stringValue));
            } else if (code == "length") {
                result = tErgebnis::ofInt(int32_t(self.ReadVariable(stack, "s1", 0).stringValue.size()));
            } else if (code == "getItems") {
                // Index 2 is left out so that a test can see how a gap is treated.
                self.WriteVariable(stack, "a1", tErgebnis::ofString("eins"), 1);
                self.WriteVariable(stack, "a1", tErgebnis::ofString("drei"), 3);
            } else if (code == "click") {
                // what a button of a script-made window does: a nested call of a handler
                tErgebnis handlerResult;
                // The last argument is script source, so the string carries its own quotes; the
                // handler receives Button1 without them. The nested call gets its own result
                // variable and leaves that of click untouched.
                self.CallFunction(BlockToString(self.ReadVariable(stack, "s1", 0).stringValue),
                                  self.GlobalScope(), handlerResult, "\"Button1\"");
            }
        };
    }

    // Loads and then calls main with no arguments. Globals stay in the interpreter afterwards,
    // which is how the tests inspect what main assigned.
    tErgebnis run(std::string_view program) {
        interpreter.LoadProgram(program);
        tErgebnis result;
        interpreter.CallFunction("main", interpreter.GlobalScope(), result, "");
        return result;
    }

    int initialized = 0;
    std::vector<std::string> calls;
    std::vector<std::size_t> scopeSizes;
    std::vector<std::string> printedTexts;
};

TEST_F(Host, HostFunctionsAreEnteredAfterTheScriptsFunctions) {
    interpreter.LoadProgram("a() { }\nb() { }");
    EXPECT_EQ(initialized, 1);
    const auto& table = engine.functions();
    // Two script functions plus the five registered by the fixture, which puts print at index 2
    // and getItems at index 5.
    ASSERT_EQ(table.size(), 7u);
    EXPECT_EQ(table[1].name, "b");
    EXPECT_FALSE(table[1].hostFlag);
    EXPECT_EQ(table[2].name, "print");
    EXPECT_TRUE(table[2].hostFlag);
    EXPECT_EQ(table[2].parameterCount, 0);  // the number of descriptors minus one
    EXPECT_EQ(table[5].parameters[0].typeCode, ScriptType::Array);
    EXPECT_EQ(table[5].parameters[0].elementType, ScriptType::String);
    EXPECT_TRUE(table[5].parameters[0].byRef);
}

TEST_F(Host, TheHandlerGetsTheNameAndOneVariablePerArgument) {
    // Print with a capital letter does not reach the handler, since names are case-sensitive, and
    // it raises no box either: the one box comes from print().
    run("main() { print('abc'); print(); Print('x'); }");
    EXPECT_EQ(calls, (std::vector<std::string>{"print", "print"}));
    // The scope holds the arguments actually passed, not the declared parameters, hence 0 for the
    // second call.
    EXPECT_EQ(scopeSizes, (std::vector<std::size_t>{1, 0}));
    EXPECT_EQ(printedTexts, (std::vector<std::string>{"abc", ""}));
    EXPECT_EQ(messages.boxes, (std::vector<RecordedBox>{{"Variable s1 konnte nicht gelesen werden.",
                                                         "Fehler in Funktion print", MessageIcon::Error}}));
}

TEST_F(Host, AScriptFunctionHidesTheHostFunctionOfTheSameName) {
    // The script's print has an empty body, so an empty call log shows that the host was not
    // reached.
    run("void print(string s1) { }\nmain() { print('abc'); }");
    EXPECT_TRUE(calls.empty());
}

TEST_F(Host, ResultsAreWhatTheHandlerSets) {
    // In the last statement the first = assigns and the second compares. b is set to true
    // beforehand so that FALSE proves the comparison was stored; f() sets no result, which does
    // not equal 1.
    run("int x; bool b;\nmain() { x = length('abc'); b = true; b = f() = 1; }");
    EXPECT_EQ(interpreter.GlobalScope().find("x")->intValue, 3);
    EXPECT_FALSE(interpreter.GlobalScope().find("b")->boolValue);
}

TEST_F(Host, ByReferenceArraysFilledByTheHostReachTheCaller) {
    // The element is filled first so that reading "eins" later proves the host replaced the
    // caller's own value.
    run("string list[];\nmain() { list[1] = 'alt'; getItems(list[]); }");
    tScope& globals = interpreter.GlobalScope();
    // The length is the highest index written, 3, although only two elements have values; the one
    // between reads as null.
    EXPECT_EQ(interpreter.ArrayLength(globals, "list"), 3);
    EXPECT_EQ(describe(interpreter.ReadVariable(globals, "list", 1)), "string eins");
    EXPECT_EQ(describe(interpreter.ReadVariable(globals, "list", 2)), "null");
    EXPECT_EQ(describe(interpreter.ReadVariable(globals, "list", 3)), "string drei");
}

TEST_F(Host, ABodyThatBeginsWithSystemIsHandedToTheHost) {
    // The host receives the name after the dot together with the scope of ausgabe. The parameter
    // has to be called s1, because that is the variable the handler reads.
    run("void ausgabe(string s1) { SYSTEM.print }\nmain() { ausgabe('hallo'); }");
    EXPECT_EQ(calls, std::vector<std::string>{"print"});
    EXPECT_EQ(printedTexts, std::vector<std::string>{"hallo"});
}

TEST_F(Host, AHandlerMayCallTheScriptAgain) {
    // The order is main, click, the host handler, onClick, its print, and then back to main. The
    // final print shows that the outer call continues properly after the nested one.
    run("string clicked;\n"
        "void onClick(string name) { clicked = name; print('in ' + name); }\n"
        "main() { click('onClick'); print('after'); }");
    EXPECT_EQ(describe(interpreter.ReadVariable(interpreter.GlobalScope(), "clicked", 0)), "string Button1");
    EXPECT_EQ(printedTexts, (std::vector<std::string>{"in Button1", "after"}));
}

TEST_F(Host, WithoutAHandlerHostCallsDoNothing) {
    // OnInitialize is still set, so length is registered as usual; only the execution is absent,
    // and the result stays null despite the declared int.
    interpreter.OnExecuteCustomFunction = nullptr;
    const tErgebnis result = run("int main() { return length('abc'); }");
    EXPECT_EQ(describe(result), "null");
    EXPECT_TRUE(messages.boxes.empty());
}

TEST(ExpandLineBreaks, TurnsBackslashNIntoACarriageReturn) {
    EXPECT_EQ(ExpandLineBreaks("a\\nb"), "a\rb");
    EXPECT_EQ(ExpandLineBreaks("a\\"), "a\\");
    // The input is two backslashes, n, backslash, t. Only the backslash directly before n is
    // consumed, so the first one and the \t pair remain as they are.
    EXPECT_EQ(ExpandLineBreaks("\\\\n\\t"), "\\\r\\t");
}

TEST(HostLibraryTest, RegistersNamedFunctionsInTheHostsOrderAndDispatchesByName) {
    BoxRecorder messages;
    TCInterpreter interpreter(messages);
    HostLibrary library;
    std::vector<std::string> ran;
    for (const char* name : {"alpha", "beta", "gamma"}) {
        // name is captured by value because the loop variable changes on each pass, while ran is
        // shared so that one list shows the order of execution.
        library.add(HostFunction{name, ScriptType::Int, {}, [&ran, name](HostCall& call) {
                                     ran.emplace_back(name);
                                     call.returnInt(7);
                                 }});
    }
    // This duplicate has no handler, so if it replaced the first entry, alpha would be missing
    // from ran.
    library.add(HostFunction{"alpha", ScriptType::Null, {}, nullptr});  // the first one stays
    interpreter.OnInitialize = [&library](TCInterpreter& self) {
        // The order differs from that of the library to show which one the table follows. beta is
        // omitted although the library has it, and unknown adds no entry.
        for (std::string_view name : {"gamma", "alpha", "unknown"}) {
            library.registerFunction(self, name);
        }
    };
    interpreter.OnExecuteCustomFunction = library.executor();
    interpreter.LoadProgram("int main() { return alpha() + beta() + gamma(); }");

    const std::vector<tFunctionEntry>& table = interpreter.engine().functions();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[1].name, "gamma");
    EXPECT_EQ(table[2].name, "alpha");
    EXPECT_EQ(table[2].parameters[0].name, "");  // one empty descriptor
    EXPECT_EQ(table[2].parameterCount, 0);
    tErgebnis result;
    interpreter.CallFunction("main", interpreter.GlobalScope(), result, "");
    EXPECT_EQ(describe(result), "null");  // beta is not registered: null + 7 is null
    // gamma runs even though the sum is already null after beta: a null operand does not cut the
    // evaluation short.
    EXPECT_EQ(ran, (std::vector<std::string>{"alpha", "gamma"}));
    EXPECT_EQ(library.names(), (std::vector<std::string_view>{"alpha", "beta", "gamma"}));
}

}  // namespace
}  // namespace nirq::testing
