// docs/language.md stays true: each example runs through nqscript with exactly the output shown
// below it, examples of surprising rules are reported by the checker and the others are not,
// and every host function the installer registers has its entry with its signature.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "installer/hostcatalogue.h"
#include "installer/scriptcheck.h"
#include "platform/codepage.h"

namespace nirq {
namespace {

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string& languageDoc() {
    static const std::string text = readText(NIRQ_LANGUAGE_DOC);
    return text;
}

struct Example {
    int line = 0;           // of the opening fence
    bool surprise = false;  // "```nqs surprise"
    std::string script;     // UTF-8, as the page shows it
    std::string output;
};

// Every "```nqs" block with the "```output" block that follows it.
std::vector<Example> examples() {
    std::vector<Example> found;
    std::istringstream lines(languageDoc());
    std::string line;
    int number = 0;
    Example* open = nullptr;
    std::string* target = nullptr;
    bool awaitingOutput = false;
    while (std::getline(lines, line)) {
        ++number;
        if (target) {
            if (line == "```") {
                target = nullptr;
            } else {
                *target += line + "\n";
            }
        } else if (line == "```nqs" || line == "```nqs surprise") {
            found.push_back(Example{number, line.ends_with("surprise"), {}, {}});
            open = &found.back();
            target = &open->script;
            awaitingOutput = true;
        } else if (awaitingOutput && line == "```output") {
            target = &open->output;
            awaitingOutput = false;
        } else if (awaitingOutput && !line.empty()) {
            ADD_FAILURE() << "the example at line " << open->line << " has no output block after it";
            awaitingOutput = false;
        }
    }
    return found;
}

// nqscript's standard output and standard error for the script (Windows-1252 bytes).
std::string runNqscript(const std::string& script) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("language-doc-" + std::to_string(getpid()) + ".nqs");
    std::ofstream(file, std::ios::binary) << script;
    std::string output;
    FILE* pipe = popen((std::string(NQSCRIPT_PATH) + " '" + file.string() + "' 2>&1").c_str(), "r");
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, got);
    }
    pclose(pipe);
    std::filesystem::remove(file);
    return output;
}

TEST(LanguageDoc, ExamplesPrintWhatThePageShowsAndOnlySurprisesAreReported) {
    const std::vector<Example> all = examples();
    ASSERT_GE(all.size(), 10u);
    for (const Example& example : all) {
        const std::string script = qstringToAnsi(QString::fromUtf8(example.script));
        EXPECT_EQ(runNqscript(script), example.output) << "example at docs/language.md:" << example.line;
        const std::vector<Finding> findings = CheckPackageScript(script);
        if (example.surprise) {
            EXPECT_FALSE(findings.empty())
                << "the checker misses the surprise at docs/language.md:" << example.line;
        } else {
            for (const Finding& finding : findings) {
                ADD_FAILURE() << "docs/language.md:" << example.line << " + " << finding.line << ": "
                              << finding.text;
            }
        }
    }
}

std::string typeWord(ScriptType type) {
    std::string word = "void";
    if (type != ScriptType::Null) {
        TypeName(type, word);
    }
    return word;
}

// The function as a script would declare it: "string substr(string s1, int startpos, int count)".
std::string signature(const HostSignature& function) {
    std::string text = typeWord(function.result) + " " + std::string(function.name) + "(";
    bool first = true;
    for (const HostParameter& parameter : function.parameters()) {
        text += first ? "" : ", ";
        first = false;
        const bool array = parameter.type == ScriptType::Array;
        text += (parameter.byRef ? "ret " : "") + typeWord(array ? parameter.elementType : parameter.type) +
                " " + std::string(parameter.name) + (array ? "[]" : "");
    }
    return text + ")";
}

TEST(LanguageDoc, EveryHostFunctionHasItsEntryWithItsSignature) {
    for (const HostSignature& function : hostCatalogue()) {
        const std::string entry =
            "### `" + std::string(function.name) + "`\n\n`" + signature(function) + "`\n";
        EXPECT_NE(languageDoc().find(entry), std::string::npos) << "docs/language.md lacks the entry\n"
                                                                << entry;
    }
}

}  // namespace
}  // namespace nirq
