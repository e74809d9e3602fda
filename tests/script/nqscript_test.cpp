// The script runner's output format and exit status, which package authors and black-box tests
// rely on.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Holds what one launch of the runner left behind. The status stays -1 until runCommand has
// collected the exit code.
struct RunnerResult {
    std::string output;
    int status = -1;
};

// Tests write script files into a folder of their own, launch the real nqscript program through
// the shell and compare its text and exit code. The process id in the folder's name keeps test
// processes running side by side apart, and the destructor clears the folder so the next test
// starts empty.
class Runner : public ::testing::Test {
protected:
    Runner()
        : folder_(std::filesystem::temp_directory_path() / ("nqscript-test-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(folder_);
    }
    ~Runner() override { std::filesystem::remove_all(folder_); }

    RunnerResult run(const std::string& program, const std::string& arguments = "") {
        const std::filesystem::path file = folder_ / "script.nqs";
        // The temporary stream closes at the end of this statement, so the script is completely on
        // disk before the runner opens it. Binary mode keeps bytes such as \r\n and the BOM as
        // given.
        std::ofstream(file, std::ios::binary) << program;
        // The quotes keep a path with spaces as one shell word, while the arguments stay unquoted
        // so that the shell splits them.
        return runCommand("'" + file.string() + "' " + arguments);
    }
    RunnerResult runCommand(const std::string& arguments) {
        // Standard error joins the same pipe, so boxes, messages and the result line land in one
        // string.
        const std::string command = std::string(NQSCRIPT_PATH) + " " + arguments + " 2>&1";
        RunnerResult result;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            result.output.append(buffer, got);
        }
        // The pipe is read to its end first, because a child blocked on a full pipe would never
        // exit. pclose returns a wait status, from which the macro takes the exit code.
        result.status = WEXITSTATUS(pclose(pipe));
        return result;
    }

    std::filesystem::path folder_;
};

TEST_F(Runner, WritesEachBoxAsALineAndTheResultLast) {
    const RunnerResult result =
        run("int main() { print('Gr\xFC\xDF"
            "e'); print('a\r\nb'); y = 1; return 42; }\n");
    EXPECT_EQ(result.status, 0);
    // A run-time error box is followed by its script line on standard error; the run goes on.
    EXPECT_EQ(result.output,
              "[Ausgabe] Gr\xC3\xBC\xC3\x9F"
              "e\n"
              "[Ausgabe] a\\r\\nb\n"
              "[Fehler in Funktion print] Unbekannte Variable: * y *\n" +
                  (folder_ / "script.nqs").string() + ":2: Unbekannte Variable: * y *\n" + "=> int 42\n");
}

// A script saved as UTF-8 runs as the package will hold it, in Windows-1252; with a BOM too.
// A character that Windows-1252 lacks stops it before it runs, with its line and column.
TEST_F(Runner, RunsAUtf8ScriptAsThePackageHoldsIt) {
    const std::string expected =
        "[Ausgabe] Gr\xC3\xBC\xC3\x9F"
        "e\n=> null \n";
    EXPECT_EQ(run("main() { print('Gr\xC3\xBC\xC3\x9F"
                  "e'); }\n")
                  .output,
              expected);
    EXPECT_EQ(run("\xEF\xBB\xBFmain() { print('Gr\xC3\xBC\xC3\x9F"
                  "e'); }\n")
                  .output,
              expected);
    // In UTF-8 the ü takes two bytes, so a length of 1 shows that the text was converted before
    // the script ran.
    EXPECT_EQ(run("int main() { return length('\xC3\xBC'); }\n").output, "=> int 1\n");

    // Columns count characters: two blanks, print, the bracket, the quote, ü and a blank take 1 to
    // 11, so the arrow is at 12. Counting bytes would give 13.
    const RunnerResult arrow = run("main() {\n  print('\xC3\xBC \xE2\x86\x92 x');\n}\n");
    EXPECT_EQ(arrow.status, 1);
    // Position 0 means that nothing was printed ahead of the message.
    EXPECT_EQ(
        arrow.output.find((folder_ / "script.nqs").string() + ":2:12: error: Das Zeichen \u201E\xE2\x86\x92"),
        0u)
        << arrow.output;
}

// Without the installer's windows no click would ever come: a wizard's first window function
// ends the run at once with a message that says so, instead of looping forever.
TEST_F(Runner, AWizardEndsAtItsFirstWindowFunction) {
    const RunnerResult wizard =
        run("int seite;\nmain() {\n  print('start');\n  seite = 1;\n  CreateForm('Seite1');\n"
            "  while (seite > 0) {\n    ShowForm('Seite1', true);\n  }\n}\n");
    EXPECT_EQ(wizard.status, 1);
    EXPECT_EQ(wizard.output,
              "[Ausgabe] start\n" + (folder_ / "script.nqs").string() +
                  ":5: \u201ECreateForm\u201C braucht den Installer: nqscript f\u00fchrt nur die "
                  "Text-, Zahl- und Diagnosefunktionen aus. Pr\u00fcfen Sie das Skript mit "
                  "nqscript --check und probieren Sie es mit dem Installer aus.\n");
}

TEST_F(Runner, ResultLinesForEachType) {
    const std::string program =
        "float half() { return 1 / 3; }\nstring text() { return 'x y'; }\nbool yes() { return true; }\n"
        "nothing() { }\nstring list() { string a[]; return a[]; }\n";
    // The second argument names the function to call in place of main.
    EXPECT_EQ(run(program, "half").output, "=> float 0.333333333333333\n");
    EXPECT_EQ(run(program, "text").output, "=> string x y\n");
    EXPECT_EQ(run(program, "yes").output, "=> bool TRUE\n");
    EXPECT_EQ(run(program, "nothing").output, "=> null \n");
    EXPECT_EQ(run(program, "list").output, "=> array \n");
    // A function the script doesn't define gives the same line as one that returns nothing.
    EXPECT_EQ(run(program, "missing").output, "=> null \n");
}

TEST_F(Runner, AnErrorEndsWithStatusOneAndItsMessage) {
    // The division fails while the argument of inttostr is still being computed, so the message
    // doesn't name inttostr.
    const RunnerResult result = run("main() {\n  print('vorher');\n  print(inttostr(1 / 0));\n}");
    EXPECT_EQ(result.status, 1);
    // The file and the line of the statement come first; the message names the most recently
    // called function.
    EXPECT_EQ(result.output, "[Ausgabe] vorher\n" + (folder_ / "script.nqs").string() +
                                 ":3: Division durch Null (in Funktion \"print\").\n");
}

TEST_F(Runner, AFileThatCannotBeReadGivesStatusTwo) {
    EXPECT_EQ(runCommand("'" + (folder_ / "missing.nqs").string() + "'").status, 2);
    // A folder exists but has no script text to read, so it counts like a missing file.
    EXPECT_EQ(runCommand("'" + folder_.string() + "'").status, 2);
    EXPECT_EQ(runCommand("").status, 2);
}

TEST_F(Runner, CheckPrintsFindingsAsEditorsReadThemAndFailsOnErrors) {
    // Returns the path already quoted for the shell, so several files can be joined into one
    // command.
    const auto write = [this](const char* name, const std::string& text) {
        std::ofstream(folder_ / name, std::ios::binary) << text;
        return "'" + (folder_ / name).string() + "'";
    };
    const std::string clean = write("clean.nqs", "main() { print('a'); }\n");
    // The two blanks inside the text draw the warning, reported at column 18, where the first of
    // them stands.
    const std::string warned = write("warned.nqs", "main() { print('a  b'); }\n");
    const std::string broken = write("broken.nqs", "main() {\n  createlink('a', 'b');\n}\n");

    EXPECT_EQ(runCommand("--check " + clean).output, "");
    EXPECT_EQ(runCommand("--check " + clean).status, 0);
    // One file with an error decides the status for the whole command, yet the findings of both
    // files are printed.
    const RunnerResult both = runCommand("--check " + warned + " " + broken);
    EXPECT_EQ(both.status, 1);
    EXPECT_NE(both.output.find((folder_ / "warned.nqs").string() + ":1:18: warning: "), std::string::npos);
    EXPECT_NE(both.output.find((folder_ / "broken.nqs").string() + ":2:3: error: "), std::string::npos);
    EXPECT_EQ(runCommand("--check " + warned).status, 0);
    // With --strict a warning alone is enough for status 1.
    EXPECT_EQ(runCommand("--check --strict " + warned).status, 1);
    // An unreadable file gives 2 even beside a file without findings.
    EXPECT_EQ(runCommand("--check " + clean + " '" + (folder_ / "missing.nqs").string() + "'").status, 2);
    EXPECT_EQ(runCommand("--check").status, 2);
}

TEST_F(Runner, HelpPrintsTheUsageAndRunsNothing) {
    const RunnerResult help = runCommand("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("nqscript --check [--strict] DATEI..."), std::string::npos) << help.output;
    // An unknown option shares status 2 with unreadable files, apart from the 1 of a script that
    // fails.
    EXPECT_EQ(runCommand("--unbekannt").status, 2);
}

}  // namespace
