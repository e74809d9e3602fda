#pragma once
// Form1: the installer's main form. It shows "Installation wird vorbereitet..." while the
// package and its script load, and 600 ms later vanishes and runs the script's "main". The
// script's own windows are its children; the program ends when "main" returns.

#include <QWidget>
#include <filesystem>
#include <functional>

#include "installer/folderchooser.h"
#include "installer/gui/nqordnerdialog.h"
#include "installer/installerhost.h"

class QLabel;
class QTimer;

namespace nirq {

// The start window also owns the folder dialog through which the script asks for a folder.
class TForm1 : public QWidget, public FolderChooser {
public:
    // `host` runs the package's script and must outlive the form.
    TForm1(std::filesystem::path packageFile, InstallerHost& host);
    ~TForm1() override;

    // Loads the package, hands its script to the interpreter (which registers the host
    // functions) and starts Timer1. A missing or damaged package shows an error box that names
    // the file and gives false.
    bool FormCreate();

    // Receives the exit status when the run has ended: 0 when "main" returned, 1 when an error
    // ended it. By default it ends the application's event loop with that status.
    std::function<void(int)> onFinished;

    // A paragraph added to the box of an error that ended the run, such as where the run's log
    // lies; empty (the default) adds nothing.
    QString errorNote;

    // Whether the script's "main" is running (its windows may wait for an answer).
    bool scriptRunning() const { return scriptRunning_; }

    // NQOrdnerDialog1 asks; the folder, or nothing when the user cancelled.
    std::optional<std::string> chooseFolder() override;

    // For tests: the texts of the start window.
    const QLabel& panel() const { return *Panel1; }
    const QLabel& label() const { return *Label1; }

private:
    void Timer1Timer();
    void showError(std::string_view text);
    void closeScriptWindows();

    std::filesystem::path packageFile_;
    InstallerHost& host_;
    QLabel* Panel1;
    QLabel* Label1;
    QTimer* Timer1;
    TNQOrdnerDialog NQOrdnerDialog1;
    bool scriptRunning_ = false;
};

}  // namespace nirq
