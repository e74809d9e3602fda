#include "platform/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "platform/codepage.h"
#include "platform/paths.h"

namespace nirq {
namespace {

Opener* installedOpener = nullptr;

bool looksLikeAddress(const QString& target) {
    return target.contains(QStringLiteral("://")) || target.startsWith(QStringLiteral("mailto:")) ||
           target.startsWith(QStringLiteral("www."));
}

QString nativeText(std::string_view scriptPath) {
    return QString::fromUtf8(nativePath(scriptPath).native());
}

// Launcher files are executable too, but they are descriptions for the desktop, not programs.
bool isProgram(const QFileInfo& info) {
    return info.isFile() && info.isExecutable() && info.suffix() != QStringLiteral("desktop");
}

// The file a target names: a relative name is looked for in the given working folder first,
// then in the current folder, and a bare name without any folder on PATH, as a shell does.
QFileInfo locate(std::string_view target, const QString& folder) {
    const QString path = nativeText(target);
    if (QFileInfo(path).isRelative() && !folder.isEmpty()) {
        if (const QFileInfo inFolder(folder + u'/' + path); inFolder.exists()) {
            return inFolder;
        }
    }
    if (const QFileInfo info(path); info.exists() || path.contains(u'/')) {
        return info;
    }
    const QString program = QStandardPaths::findExecutable(path);
    return program.isEmpty() ? QFileInfo(path) : QFileInfo(program);
}

bool openForReal(const OpenRequest& request) {
    const QString target = ansiToQString(request.target).trimmed();
    if (target.isEmpty()) {
        return false;
    }
    if (looksLikeAddress(target)) {
        return QDesktopServices::openUrl(QUrl::fromUserInput(target));
    }
    const QString folder = request.folder.empty() ? QString() : nativeText(request.folder);
    const QFileInfo info = locate(request.target, folder);
    if (!info.exists()) {
        return false;
    }
    if (isProgram(info)) {
        return QProcess::startDetached(info.absoluteFilePath(),
                                       QProcess::splitCommand(ansiToQString(request.parameters)), folder);
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

}  // namespace

bool shellOpen(const OpenRequest& request) {
    return installedOpener ? installedOpener->open(request) : openForReal(request);
}

void setOpener(Opener* opener) {
    installedOpener = opener;
}

}  // namespace nirq
