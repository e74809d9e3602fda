// The editors' syntax definitions (docs/editors/): both name exactly the installer's host
// functions, and the editors' own engines, KSyntaxHighlighting (through its command-line
// highlighter) and Vim, colour a probe script as the language reads it: words with case,
// strings of either quote over line ends, "//" inside a string no comment.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "installer/hostcatalogue.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;

const fs::path kEditors = NIRQ_EDITORS_DIR;
const fs::path kProbe = NIRQ_PROBE_SCRIPT;

// Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an empty
// string, so it shows up in the callers as a text that was not found or a set without names.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the command through the shell and waits for its end. The pipe carries standard output
// alone, so callers append 2>&1 to see error messages too. The exit status is not handed on; the
// tests judge by the text.
std::string commandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    // fread may return less than a full buffer, so just the bytes it reports are appended; a count
    // of 0 ends the loop.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output.append(buffer, got);
    }
    pclose(pipe);
    return output;
}

std::set<std::string> catalogueNames() {
    std::set<std::string> names;
    for (const HostSignature& function : hostCatalogue()) {
        names.emplace(function.name);
    }
    return names;
}

// Collects the first capture group of every match, so the pattern needs at least one group. The
// iterator refers to text and pattern without copying them; a temporary regex in the call still
// lives long enough, because the set is complete when the function returns.
std::set<std::string> allMatches(const std::string& text, const std::regex& pattern) {
    std::set<std::string> found;
    for (std::sregex_iterator match(text.begin(), text.end(), pattern), end; match != end; ++match) {
        found.insert((*match)[1]);
    }
    return found;
}

TEST(EditorSyntax, BothDefinitionsNameExactlyTheHostFunctions) {
    const std::string xml = readText(kEditors / "ksyntaxhighlighting/nqs.xml");
    const std::size_t list = xml.find("<list name=\"functions\">");
    ASSERT_NE(list, std::string::npos);
    // Cuts out this one list, from its opening tag up to the first closing tag after it, so items
    // of other lists in the file do not count as functions.
    const std::string functions = xml.substr(list, xml.find("</list>", list) - list);
    EXPECT_EQ(allMatches(functions, std::regex("<item>([^<]*)</item>")), catalogueNames()) << "nqs.xml";

    std::set<std::string> vimNames;
    std::istringstream vim(readText(kEditors / "vim/syntax/nqs.vim"));
    for (std::string line; std::getline(vim, line);) {
        const std::string keyword = "syn keyword nqsFunction ";
        // Several such lines add up to one set. Every word behind the group name is taken as a
        // function, so an option of the syn command on that line would make the comparison fail.
        if (line.starts_with(keyword)) {
            std::istringstream words(line.substr(keyword.size()));
            for (std::string word; words >> word;) {
                vimNames.insert(word);
            }
        }
    }
    EXPECT_EQ(vimNames, catalogueNames()) << "nqs.vim";
}

// The kinds are coarser than Vim's groups: 4:17 and 10:10 are both Number here, while Vim must
// tell nqsNumber from nqsFloat.
enum class Kind { Plain, Comment, String, Control, Type, Function, Number };

// Places in tests/editors/probe.nqs (line and column from 1) and what they are.
struct Place {
    int line;
    // Counted in bytes, both by stylesOfHtml and by Vim's synID, so a character of two bytes takes
    // two columns in either test.
    int column;
    Kind kind;
    const char* vimGroup;  // "" for none
};
const Place kPlaces[] = {
    {1, 1, Kind::Comment, "nqsComment"},
    {2, 1, Kind::Type, "nqsType"},
    {2, 5, Kind::Plain, ""},
    {4, 3, Kind::Control, "nqsControl"},
    {4, 17, Kind::Number, "nqsNumber"},
    {5, 5, Kind::Function, "nqsFunction"},
    {5, 11, Kind::String, "nqsString"},
    {5, 26, Kind::String, "nqsString"},  // "//" in a string
    {8, 3, Kind::Plain, ""},             // Print is not print
    {9, 1, Kind::String, "nqsString"},   // the string goes on
    {10, 3, Kind::Control, "nqsControl"},
    {10, 10, Kind::Number, "nqsFloat"},
};

// The style of every character of the highlighter's HTML, by line and column.
std::map<std::pair<int, int>, std::string> stylesOfHtml(const std::string& html) {
    // Walks over the text between the pre tags, keeping the current line, column and style.
    // Without both tags the map stays empty, and the caller then prints what the highlighter wrote
    // instead.
    std::map<std::pair<int, int>, std::string> styles;
    std::size_t at = html.find("<pre>");
    const std::size_t end = html.find("</pre>");
    if (at == std::string::npos || end == std::string::npos) {
        return styles;
    }
    at += 5;
    if (html[at] == '\n') {
        ++at;  // the line break after <pre> is no line of the text
    }
    int line = 1;
    int column = 1;
    // One string is enough as long as spans are not nested: a closing tag leads back to no style,
    // not to an outer one.
    std::string style;
    const std::map<std::string, char> entities = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}};
    while (at < end) {
        if (html.compare(at, 13, "<span style=\"") == 0) {
            // The opening tag up to the quote is 13 characters long. With style="color:#ff0000"
            // the part from there to the closing quote is "color:#ff0000", and the text starts two
            // characters after that quote.
            const std::size_t close = html.find("\">", at);
            style = html.substr(at + 13, close - at - 13);
            at = close + 2;
        } else if (html.compare(at, 7, "</span>") == 0) {
            style.clear();
            at += 7;
        } else if (html[at] == '\n') {
            // The style is kept over the line end, so a span that runs on also colours the next
            // line.
            ++line;
            column = 1;
            ++at;
        } else {
            // An entity stands for one character of the script: &quot; takes six characters of the
            // HTML but moves the column by one. Otherwise the places behind a string's opening
            // quote would be shifted.
            std::size_t length = 1;
            for (const auto& [entity, character] : entities) {
                if (html.compare(at, entity.size(), entity) == 0) {
                    length = entity.size();
                }
            }
            styles[{line, column++}] = style;
            at += length;
        }
    }
    return styles;
}

TEST(EditorSyntax, KSyntaxHighlightingFindsTheDefinitionForNqsFilesAndColoursByKind) {
    // A missing tool fails the test instead of skipping it.
    ASSERT_STRNE(NIRQ_KATE_HIGHLIGHTER, "") << "kate-syntax-highlighter is missing: ./setup.sh installs it";
    const fs::path data = fs::temp_directory_path() / ("nqs-syntax-" + std::to_string(getpid()));
    // KSyntaxHighlighting looks for additional definitions in this subfolder of the data
    // directories, so XDG_DATA_HOME is enough to make it find the copy without installing
    // anything. The process number in the folder's name keeps parallel runs apart.
    fs::create_directories(data / "org.kde.syntax-highlighting/syntax");
    fs::copy_file(kEditors / "ksyntaxhighlighting/nqs.xml",
                  data / "org.kde.syntax-highlighting/syntax/nqs.xml");
    // The definition is picked by the file's name, as an editor picks it.
    const std::string html = commandOutput("XDG_DATA_HOME='" + data.string() +
                                           "' " NIRQ_KATE_HIGHLIGHTER " '" + kProbe.string() + "' 2>&1");
    // Removed before the assertions on the output, so a failing one leaves no folder behind.
    fs::remove_all(data);

    const auto styles = stylesOfHtml(html);
    ASSERT_FALSE(styles.empty()) << html;
    std::map<Kind, std::string> styleOfKind;
    for (const Place& place : kPlaces) {
        const auto found = styles.find({place.line, place.column});
        ASSERT_TRUE(found != styles.end()) << place.line << ":" << place.column << " is not in\n" << html;
        // emplace leaves an existing entry alone: the first place of a kind sets its style, and
        // later ones are compared with it. Control, for example, takes its style from 4:3, and
        // 10:3 must have the same.
        const auto [known, added] = styleOfKind.emplace(place.kind, found->second);
        EXPECT_EQ(found->second, known->second) << "another style at " << place.line << ":" << place.column;
    }
    EXPECT_EQ(styleOfKind[Kind::Plain], "");
    // No colour is named here, so another theme may pass: the seven kinds just need seven
    // different styles, with the empty one for plain text.
    std::set<std::string> distinct;
    for (const auto& [kind, style] : styleOfKind) {
        distinct.insert(style);
    }
    EXPECT_EQ(distinct.size(), styleOfKind.size()) << "two kinds look alike:\n" << html;
}

TEST(EditorSyntax, VimGivesNqsFilesTheirTypeAndColoursByKind) {
    ASSERT_STRNE(NIRQ_VIM, "") << "vim is missing: ./setup.sh installs it";
    std::string places;
    for (const Place& place : kPlaces) {
        // Builds the inside of a Vim list, such as [1,1],[2,1], for the loop in the command below.
        places += (places.empty() ? "" : ",") +
                  ("[" + std::to_string(place.line) + "," + std::to_string(place.column) + "]");
    }
    const fs::path out = fs::temp_directory_path() / ("nqs-vim-" + std::to_string(getpid()) + ".txt");
    // No user settings take part (-u NONE, -i NONE). The runtime path is extended by --cmd, which
    // runs before the -c commands, so file type and syntax are found there when edit loads the
    // probe. Silent mode prints no echo, hence the redirection to a file.
    const std::string command =
        std::string(NIRQ_VIM) + " -X -N -u NONE -i NONE -es --cmd 'set rtp^=" + (kEditors / "vim").string() +
        "' -c 'filetype on' -c 'syntax on' -c 'edit " + kProbe.string() + "' -c 'redir! > " + out.string() +
        "' -c 'echo &filetype' -c 'for [l, c] in [" + places +
        "] | echo synIDattr(synID(l, c, 1), \"name\") . \"|\" | endfor' -c 'redir END' -c 'qa!' 2>&1";
    const std::string messages = commandOutput(command);
    std::istringstream lines(readText(out));
    fs::remove(out);
    EXPECT_EQ(messages, "");

    std::vector<std::string> answers;
    for (std::string line; std::getline(lines, line);) {
        // Empty lines come from the line breaks around the echoes. A place without a group still
        // counts, since its line holds the "|" that the command appends.
        if (!line.empty()) {
            answers.push_back(line);
        }
    }
    // One line for the file type and one for each place: 12 places make 13 answers, and the answer
    // for place i is at i + 1.
    ASSERT_EQ(answers.size(), std::size(kPlaces) + 1);
    EXPECT_EQ(answers[0], "nqs");
    for (std::size_t i = 0; i < std::size(kPlaces); ++i) {
        EXPECT_EQ(answers[i + 1], std::string(kPlaces[i].vimGroup) + "|")
            << kPlaces[i].line << ":" << kPlaces[i].column;
    }
}

}  // namespace
}  // namespace nirq
