// nqsp extract: every embedded file written below a folder under its id.
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <iostream>
#include <set>

#include "commands.h"
#include "loading.h"
#include "package/setuppackage.h"
#include "platform/codepage.h"
#include "texts.h"

namespace nirq::nqsp {
namespace {

namespace fs = std::filesystem;

// The folders and file name an id stands for, "/" and "\" both separating folders. Empty if
// the id would leave the target folder or names no file: empty, absolute ("/x", "\x",
// "C:\x"), with a ".." component, or with a zero byte.
std::optional<std::vector<QString>> idParts(std::string_view id) {
    const QString text = ansiToQString(id);
    if (text.isEmpty() || text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1Char('\\')) ||
        (text.size() >= 2 && text.at(0).isLetter() && text.at(0).unicode() < 0x80 &&
         text.at(1) == QLatin1Char(':')) ||
        text.contains(QChar(u'\0'))) {
        return std::nullopt;
    }
    std::vector<QString> parts;
    for (const QString& part :
         QString(text).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'))) {
        if (part == QLatin1String("..")) {
            return std::nullopt;
        }
        if (!part.isEmpty() && part != QLatin1String(".")) {
            parts.push_back(part);
        }
    }
    if (parts.empty()) {
        return std::nullopt;
    }
    return parts;
}

fs::path utf8Path(const QString& text) {
    return fs::path(text.toUtf8().toStdString());
}

// Creates the folders below `root` one by one; refuses to pass through a symbolic link, which
// could lead out of `root`.
bool makeFolders(const fs::path& root, const std::vector<QString>& folders, fs::path& folder,
                 std::string& why) {
    folder = root;
    for (const QString& name : folders) {
        folder /= utf8Path(name);
        std::error_code error;
        const fs::file_status status = fs::symlink_status(folder, error);
        if (fs::is_symlink(status)) {
            why = inQuotes(folder.string()) + " ist ein symbolischer Verweis";
            return false;
        }
        if (fs::exists(status)) {
            if (!fs::is_directory(status)) {
                why = inQuotes(folder.string()) + " ist kein Ordner";
                return false;
            }
            continue;
        }
        if (!fs::create_directory(folder, error)) {
            why = inQuotes(folder.string()) + " kann nicht angelegt werden: " + error.message();
            return false;
        }
    }
    return true;
}

// Writes the value to a temporary file beside the target and renames it over the target, so
// the target is either the old file or the whole new one (and a link there is replaced, not
// followed).
bool writeValue(TXMLStream& value, const fs::path& target, std::string& why) {
    QTemporaryFile temporary(QString::fromStdString((target.parent_path() / ".nqsp-XXXXXX").string()));
    if (!temporary.open()) {
        why =
            "eine tempor\u00e4re Datei kann nicht angelegt werden: " + temporary.errorString().toStdString();
        return false;
    }
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                             QFileDevice::ReadOther);
    if (!value.copyTo(temporary) || !temporary.flush()) {
        why = temporary.errorString().toStdString();
        return false;
    }
    std::error_code error;
    if (fs::is_directory(fs::symlink_status(target, error))) {
        why = "dort liegt ein Ordner";
        return false;
    }
    fs::rename(temporary.fileName().toStdString(), target, error);
    if (error) {
        why = error.message();
        return false;
    }
    temporary.setAutoRemove(false);
    return true;
}

}  // namespace

int extractPackage(const fs::path& package, const fs::path& folder) {
    TXML xml;
    if (!loadPackage(xml, package)) {
        return 1;
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) {
        std::cerr << "nqsp: Der Ordner " << inQuotes(folder.string()) << " kann nicht angelegt werden.\n";
        return 1;
    }

    int status = 0;
    std::set<std::vector<QString>> written;
    const int count = xml.CountElements(xml.Root(), kFileCountPath);
    for (unsigned n = 1; n <= static_cast<unsigned>(count); ++n) {
        const std::string id = xml.GetText(xml.Root(), packageFileIdPath(n));
        const std::string shownId = inQuotes(printable(id));
        const std::unique_ptr<TXMLStream> value = xml.GetStream(xml.Root(), packageFileContentPath(n));
        const std::optional<std::vector<QString>> parts = idParts(id);
        if (!parts) {
            std::cerr << "nqsp: Datei " << n << " mit der Kennung " << shownId
                      << " wird nicht ausgepackt: die Kennung f\u00fchrt aus dem Zielordner hinaus.\n";
            status = 1;
            continue;
        }
        if (!value) {
            std::cerr << "nqsp: Datei " << n << " mit der Kennung " << shownId
                      << " hat keinen Inhalt (\"bin\").\n";
            status = 1;
            continue;
        }
        if (!written.insert(*parts).second) {
            std::cerr << "nqsp: Hinweis: Datei " << n << " wird \u00fcbersprungen, die Kennung " << shownId
                      << " kam schon vor; Skripte finden nur die erste Datei damit.\n";
            continue;
        }
        fs::path targetFolder;
        std::string why;
        const std::vector<QString> folders(parts->begin(), parts->end() - 1);
        if (!makeFolders(folder, folders, targetFolder, why) ||
            !writeValue(*value, targetFolder / utf8Path(parts->back()), why)) {
            std::cerr << "nqsp: Datei " << n << " mit der Kennung " << shownId
                      << " kann nicht geschrieben werden: " << why << ".\n";
            status = 1;
        }
    }
    return status;
}

}  // namespace nirq::nqsp
