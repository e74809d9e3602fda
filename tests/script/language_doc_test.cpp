// docs/language.md stays true: each example runs with exactly the output shown below it, through
// nqscript ("```nqs") or unattended in the installer ("```nqs installer", with the clicks of a
// "```clicks" block); examples of surprising rules are reported by the checker and the others
// are not; every host function the installer registers has its entry with its signature and an
// example that calls it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>
#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "installer/hostcatalogue.h"
#include "installer/scriptcheck.h"
#include "package/setuppackage.h"
#include "package/treewriter.h"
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
    int line = 0;            // of the opening fence
    bool installer = false;  // "```nqs installer": runs in the installer
    bool surprise = false;   // "```nqs surprise"
    std::string script;      // UTF-8, as the page shows it
    std::string clicks;      // "```clicks", for NIRQ_CLICKS
    std::string output;
};

// Every "```nqs" block with the "```clicks" and "```output" blocks that follow it.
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
        } else if (line == "```nqs" || line == "```nqs surprise" || line == "```nqs installer") {
            found.push_back(
                Example{number, line.ends_with("installer"), line.ends_with("surprise"), {}, {}, {}});
            open = &found.back();
            target = &open->script;
            awaitingOutput = true;
        } else if (awaitingOutput && line == "```clicks" && open->installer) {
            target = &open->clicks;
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

// The checker's findings: the surprises must have some, the other examples none.
void expectFindingsOnlyForSurprises(const Example& example, const std::string& script) {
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

TEST(LanguageDoc, ExamplesPrintWhatThePageShowsAndOnlySurprisesAreReported) {
    const std::vector<Example> all = examples();
    ASSERT_GE(all.size(), 10u);
    for (const Example& example : all) {
        if (example.installer) {
            continue;
        }
        const std::string script = qstringToAnsi(QString::fromUtf8(example.script));
        EXPECT_EQ(runNqscript(script), example.output) << "example at docs/language.md:" << example.line;
        expectFindingsOnlyForSurprises(example, script);
    }
}

// The files of every example package, as the page describes them.
std::vector<PackageFile> examplePackageFiles() {
    QImage logo(32, 32, QImage::Format_RGB32);
    logo.fill(QColor(0, 128, 255));
    QBuffer bmp;
    bmp.open(QIODevice::WriteOnly);
    logo.save(&bmp, "BMP");
    return {{"liesmich.txt", TreeValue(std::string("Viel Spass mit Nirq!\n"))},
            {"bilder/logo.bmp", TreeValue(bmp.data().toStdString())},
            {"hallo.sh", TreeValue(std::string("#!/bin/sh\necho Hallo\n"))}};
}

// An installer example in a folder of its own: the package beside nothing, a home folder (shown
// as "~" in the output) with an empty folder "Spiele" that the folder dialog answers, a prefix.
class InstallerExample {
public:
    InstallerExample(const Example& example, const std::filesystem::path& folder) : folder_(folder) {
        namespace fs = std::filesystem;
        fs::create_directories(home() / "Spiele");
        fs::create_directories(folder_ / "runtime");
        fs::permissions(folder_ / "runtime", fs::perms::owner_all);
        const std::string script = qstringToAnsi(QString::fromUtf8(example.script));
        writeTreeFile(makeSetupPackage(TreeValue(script), examplePackageFiles()), folder_ / "setup.nqsp");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const auto set = [&environment](const char* name, const std::filesystem::path& value) {
            environment.insert(QString::fromLatin1(name), QString::fromStdString(value.string()));
        };
        set("HOME", home());
        set("XDG_DATA_HOME", home() / ".local/share");
        set("XDG_CONFIG_HOME", home() / ".config");
        set("XDG_CACHE_HOME", home() / ".cache");
        set("XDG_STATE_HOME", home() / ".local/state");
        set("XDG_RUNTIME_DIR", folder_ / "runtime");
        set("NIRQ_PREFIX", folder_ / "prefix");
        set("NIRQ_MESSAGES", folder_ / "boxes.txt");
        set("NIRQ_FOLDER", home() / "Spiele");
        set("QT_QPA_PLATFORM", "offscreen");
        set("SDL_AUDIODRIVER", "dummy");
        environment.remove(QStringLiteral("NIRQ_ANSWER"));
        if (!example.clicks.empty()) {
            std::ofstream(folder_ / "klicks.txt", std::ios::binary) << example.clicks;
            set("NIRQ_CLICKS", folder_ / "klicks.txt");
        }
        process_.setProcessEnvironment(environment);
        process_.setWorkingDirectory(QString::fromStdString(folder_.string()));
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(
            QStringLiteral(NIRQ_INSTALLER_BINARY),
            {QStringLiteral("--package"), QString::fromStdString((folder_ / "setup.nqsp").string())});
    }

    // The record of the boxes with the home folder written as "~", and the exit status.
    std::pair<std::string, int> finish() {
        if (!process_.waitForFinished(60'000)) {
            process_.kill();
            process_.waitForFinished();
        }
        const int status = process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
        std::string boxes = readText(folder_ / "boxes.txt");
        const std::string homeText = home().string();
        for (std::size_t at; (at = boxes.find(homeText)) != std::string::npos;) {
            boxes.replace(at, homeText.size(), "~");
        }
        errors_ = process_.readAll().toStdString();
        return {boxes, status};
    }
    const std::string& errors() const { return errors_; }

private:
    std::filesystem::path home() const { return folder_ / "home"; }

    std::filesystem::path folder_;
    QProcess process_;
    std::string errors_;
};

TEST(LanguageDoc, InstallerExamplesRecordWhatThePageShows) {
    std::vector<Example> installerExamples;
    for (const Example& example : examples()) {
        if (example.installer) {
            installerExamples.push_back(example);
        }
    }
    ASSERT_FALSE(installerExamples.empty());
    std::string pattern = (std::filesystem::temp_directory_path() / "language-doc-XXXXXX").string();
    const std::filesystem::path root = ::mkdtemp(pattern.data());
    // The installer waits a moment before it runs the script: the examples run side by side.
    constexpr std::size_t kAtOnce = 8;
    for (std::size_t first = 0; first < installerExamples.size(); first += kAtOnce) {
        std::vector<std::unique_ptr<InstallerExample>> running;
        for (std::size_t i = first; i < std::min(first + kAtOnce, installerExamples.size()); ++i) {
            running.push_back(
                std::make_unique<InstallerExample>(installerExamples[i], root / std::to_string(i)));
        }
        for (std::size_t i = first; i < first + running.size(); ++i) {
            const Example& example = installerExamples[i];
            InstallerExample& run = *running[i - first];
            const auto [boxes, status] = run.finish();
            EXPECT_EQ(boxes, example.output) << "example at docs/language.md:" << example.line << "\n"
                                             << run.errors();
            // An error that ends the run is recorded with the script line, and only then.
            const bool ended = boxes.find("[Skriptzeile] ") != std::string::npos;
            EXPECT_EQ(status, ended ? 1 : 0) << "example at docs/language.md:" << example.line << "\n"
                                             << run.errors();
            expectFindingsOnlyForSurprises(example, qstringToAnsi(QString::fromUtf8(example.script)));
        }
    }
    std::filesystem::remove_all(root);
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

// The text of the entry of a host function: from its heading to the next heading.
std::string entryOf(std::string_view name) {
    const std::string heading = "### `" + std::string(name) + "`\n";
    const std::size_t start = languageDoc().find(heading);
    if (start == std::string::npos) {
        return {};
    }
    const std::size_t end = languageDoc().find("\n#", start + heading.size());
    return languageDoc().substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(LanguageDoc, EveryHostFunctionHasAnExampleInItsEntryThatCallsIt) {
    for (const HostSignature& function : hostCatalogue()) {
        const std::string entry = entryOf(function.name);
        const std::size_t example = entry.find("```nqs");
        EXPECT_TRUE(example != std::string::npos &&
                    entry.find(std::string(function.name) + "(", example) != std::string::npos)
            << "the entry of " << function.name << " has no example that calls it";
    }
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
