#pragma once
// Form1: the installer's main form. It shows "Installation wird vorbereitet..." while the
// package and its script load, and 600 ms later vanishes and runs the script's "main". The
// script's own windows are its children; the program ends when "main" returns.

#include <QWidget>
#include <filesystem>
#include <functional>

#include "installer/installactions.h"
#include "installer/uninstalllist.h"
#include "package/xml.h"
#include "platform/messages.h"
#include "script/host_library.h"
#include "script/interpreter.h"
#include "script/text_functions.h"

class QLabel;
class QTimer;

namespace nirq {

class TForm1 : public QWidget {
public:
    // Boxes of the script and the host go to `messages`, which must outlive the form.
    TForm1(std::filesystem::path packageFile, MessageSink& messages);
    ~TForm1() override;

    // Loads the package, hands its script to the interpreter (which registers the host
    // functions) and starts Timer1. A missing or damaged package shows an error box that names
    // the file and gives false.
    bool FormCreate();

    // Receives the exit status when the run has ended: 0 when "main" returned, 1 when an error
    // ended it. By default it ends the application's event loop with that status.
    std::function<void(int)> onFinished;

    // For tests: the interpreter with its function table, and the texts of the start window.
    const TCInterpreter& interpreter() const { return CInterpreter1; }
    const QLabel& panel() const { return *Panel1; }
    const QLabel& label() const { return *Label1; }

private:
    void Timer1Timer();
    void registerHostFunctions(TCInterpreter& interpreter);
    void showError(std::string_view text);

    std::filesystem::path packageFile_;
    MessageSink& messages_;
    QLabel* Panel1;
    QLabel* Label1;
    QTimer* Timer1;

    TXML XML1;
    UninstallList uninstallList_;
    TCInterpreter CInterpreter1;
    TextFunctions textFunctions_;
    InstallActions installActions_;
    HostLibrary hostLibrary_;
};

}  // namespace nirq
