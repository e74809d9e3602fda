#include "platform/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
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

bool openForReal(const OpenRequest& request) {
    const QString target = ansiToQString(request.target);
    if (target.isEmpty()) {
        return false;
    }
    if (looksLikeAddress(target)) {
        return QDesktopServices::openUrl(QUrl::fromUserInput(target));
    }
    const QString path = nativeText(request.target);
    const QFileInfo info(path);
    if (!info.exists()) {
        return false;
    }
    if (info.isFile() && info.isExecutable()) {
        return QProcess::startDetached(info.absoluteFilePath(),
                                       QProcess::splitCommand(ansiToQString(request.parameters)),
                                       request.folder.empty() ? QString() : nativeText(request.folder));
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

}  // namespace

bool shellOpen(const OpenRequest& request) {
    return installedOpener ? installedOpener->open(request) : openForReal(request);
}

void setOpener(Opener* opener) { installedOpener = opener; }

}  // namespace nirq
