/*
 * Turns a click script into a list of steps: load reads the file whole, and parse splits it into
 * lines and each line into a control and an optional text. Parsing has no failure result; an empty
 * file gives a script without steps.
 */
#include "installer/clickscript.h"

#include <QString>
#include <QStringList>
#include <fstream>
#include <iterator>

#include "platform/codepage.h"

namespace nirq {
namespace {

std::string ansiOf(const QString& text) {
    return qstringToAnsi(text.trimmed());
}

}  // namespace

std::optional<ClickScript> ClickScript::load(const std::filesystem::path& file) {
    std::error_code failed;
    // The error_code overload reports a failed lookup as false instead of throwing, and a
    // directory is turned away too.
    if (!std::filesystem::is_regular_file(file, failed)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        return std::nullopt;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parse(text);
}

ClickScript ClickScript::parse(std::string_view utf8Text) {
    std::vector<ClickStep> steps;
    const QStringList lines =
        QString::fromUtf8(utf8Text.data(), static_cast<qsizetype>(utf8Text.size())).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Trimming also removes the carriage return of files with Windows line ends.
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) {
            continue;
        }
        ClickStep step;
        // Counted from the raw index, so skipped blank lines still count.
        step.line = static_cast<int>(i + 1);
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            step.control = ansiOf(line);
        } else {
            step.control = ansiOf(line.left(equals));
            // Only the first equals sign separates: "Name=a=b" types "a=b". "Name=" sets an empty
            // text, which differs from a click, where text stays unset.
            step.text = line.mid(equals + 1).trimmed().toStdString();
        }
        steps.push_back(std::move(step));
    }
    return ClickScript(std::move(steps));
}

}  // namespace nirq
