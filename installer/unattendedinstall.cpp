/*
 * Turns environment variables into the settings of a run: a folder chooser that answers without a
 * dialog, and a loaded click script.
 */
#include "installer/unattendedinstall.h"

#include <QString>
#include <cstdlib>

namespace nirq {

UnattendedInstall unattendedInstallFromEnvironment(MessageSink& record, bool unattended) {
    UnattendedInstall setup;
    if (unattended) {
        const char* folder = std::getenv("NIRQ_FOLDER");
        setup.folders = std::make_unique<UnattendedFolderChooser>(record, folder ? folder : "");
    }
    const char* clicks = std::getenv("NIRQ_CLICKS");
    if (clicks && *clicks) {
        setup.clicks = ClickScript::load(clicks);
        // clicks is empty both when NIRQ_CLICKS is unset and when loading fails; only error tells
        // the two apart.
        if (!setup.clicks) {
            setup.error = QStringLiteral(u"Die Datei aus NIRQ_CLICKS (%1) kann nicht gelesen werden.")
                              .arg(QString::fromLocal8Bit(clicks))
                              .toStdString();
        }
    }
    return setup;
}

}  // namespace nirq
