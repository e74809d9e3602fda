#include "installer/installerhost.h"

#include <QString>

#include "installer/hostcatalogue.h"
#include "installer/installfunctions.h"
#include "package/xmlerror.h"
#include "platform/codepage.h"
#include "platform/knownfolders.h"
#include "platform/paths.h"
#include "script/script_error.h"

namespace nirq {
namespace {

std::string packageErrorText(const std::filesystem::path& file, const TXMLError& error) {
    const QString name = ansiToQString(displayPath(file));
    const auto* fileError = dynamic_cast<const TXMLFileError*>(&error);
    const TXMLFileError::Kind kind = fileError ? fileError->kind() : TXMLFileError::Kind::Damaged;
    QString text;
    switch (kind) {
        case TXMLFileError::Kind::Missing:
            text = QStringLiteral(u"Das Installationspaket \u201E%1\u201C wurde nicht gefunden.").arg(name);
            // A package named with --package may lie anywhere.
            if (programFolder() == file.parent_path()) {
                text += QStringLiteral(u"\rEs muss im selben Ordner liegen wie das Installationsprogramm.");
            }
            break;
        case TXMLFileError::Kind::Unreadable:
            text = QStringLiteral(u"Das Installationspaket \u201E%1\u201C kann nicht gelesen werden: %2.")
                       .arg(name, QString::fromUtf8(fileError->reason()));
            break;
        case TXMLFileError::Kind::Changed:
            text = QStringLiteral(
                       u"Das Installationspaket \u201E%1\u201C wurde ver\u00E4ndert, w\u00E4hrend "
                       u"das Installationsprogramm es las.")
                       .arg(name);
            break;
        case TXMLFileError::Kind::Damaged:
            text = QStringLiteral(
                       u"Das Installationspaket \u201E%1\u201C ist besch\u00E4digt und kann nicht "
                       u"gelesen werden.\r%2")
                       .arg(name, QString::fromUtf8(error.what()));
            break;
    }
    return qstringToAnsi(text);
}

}  // namespace

InstallerHost::InstallerHost(MessageSink& messages)
    : messages_(messages),
      CInterpreter1(messages),
      textFunctions_(messages),
      installActions_(XML1, uninstallList_, messages) {
    hostLibrary_.add(textFunctions_.functions());
    hostLibrary_.add(installFunctions(installActions_));
    hostLibrary_.add(questionFunctions(messages_));
    CInterpreter1.OnInitialize = [this](TCInterpreter& interpreter) {
        registerCatalogue(hostLibrary_, interpreter);
    };
    CInterpreter1.OnExecuteCustomFunction = hostLibrary_.executor();
}

void InstallerHost::addFunctions(std::vector<HostFunction> functions) {
    hostLibrary_.add(std::move(functions));
}

std::optional<std::string> InstallerHost::load(const std::filesystem::path& packageFile) {
    try {
        XML1.LoadFromFile(packageFile);
        CInterpreter1.LoadProgram(XML1.GetText(XML1.Root(), "xml.program.text"));
    } catch (const TXMLError& error) {
        return packageErrorText(packageFile, error);
    } catch (const ScriptError& error) {
        return error.message();
    }
    return std::nullopt;
}

void InstallerHost::runMain() {
    tErgebnis result;
    CInterpreter1.CallFunction("main", CInterpreter1.GlobalScope(), result, "");
}

}  // namespace nirq
