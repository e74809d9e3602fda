// nqsp verify: every packed value that carries a SHA-256 read once and compared with it.
#include <iostream>
#include <stdexcept>
#include <vector>

#include "commands.h"
#include "loading.h"
#include "package/setuppackage.h"
#include "platform/sha256.h"
#include "texts.h"

namespace nirq::nqsp {
namespace {

// The SHA-256 of a whole value, read piece by piece.
std::string digestOf(TXMLStream& value) {
    // Hashing in pieces of at most 1 MiB keeps memory use constant however large the value is.
    Sha256 digest;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const qint64 got = value.read(buffer.data(), static_cast<qint64>(buffer.size()));
        // A failed read must not pass for the end of the value, or the digest of a part would be
        // compared. The exception leaves verifyPackage at once, so later values are not checked.
        if (got < 0) {
            throw std::runtime_error(
                "Ein Wert des Pakets kann nicht gelesen werden: " + value.errorString().toStdString() + ".");
        }
        if (got == 0) {
            return digest.hexDigest();
        }
        digest.update(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    }
}

enum class Check { Matches, Differs, Missing };

// Missing covers both an absent attribute and one without a stored digest; verifyPackage rules out
// the first before calling, so there it means the digest.
Check checkValue(const TXML& xml, const std::string& path) {
    const TXMLNode* attribute = xml.FindAttribute(xml.Root(), path);
    const std::optional<std::string> stored = attribute ? storedDigest(xml, *attribute) : std::nullopt;
    if (!stored) {
        return Check::Missing;
    }
    const std::unique_ptr<TXMLStream> value = xml.GetStream(xml.Root(), path);
    // A stored text that is not a SHA-256 in hex counts as Differs, and the short circuit then
    // spares reading the value.
    return isSha256Hex(*stored) && sameSha256(*stored, digestOf(*value)) ? Check::Matches : Check::Differs;
}

}  // namespace

// Goes on after a finding, so one run reports the problems of the script and the files together,
// and sets the status at the end from their number.
int verifyPackage(const std::filesystem::path& package) {
    TXML xml;
    if (!loadPackage(xml, package)) {
        return 1;
    }
    int problems = 0;
    // Captures the counter by reference; each result other than Matches raises it by one.
    const auto report = [&problems](Check check, const std::string& what) {
        if (check == Check::Differs) {
            std::cerr << "nqsp: " << what
                      << " stimmt nicht mit der Pr\u00fcfsumme \u00fcberein: Das Paket ist "
                      << "besch\u00e4digt.\n";
        } else if (check == Check::Missing) {
            std::cerr << "nqsp: " << what
                      << " hat keine Pr\u00fcfsumme und kann nicht gepr\u00fcft werden.\n";
        }
        problems += check == Check::Matches ? 0 : 1;
    };
    // Asked separately, so that a package without a program is not reported as one whose program
    // lacks a checksum.
    if (xml.FindAttribute(xml.Root(), kScriptPath)) {
        report(checkValue(xml, kScriptPath), "Das Programm (" + std::string(kScriptPath) + ")");
    } else {
        std::cerr << "nqsp: Das Paket enth\u00e4lt kein Programm (" << kScriptPath << ").\n";
        // A package without a program therefore fails even if its files all match.
        ++problems;
    }
    const int count = xml.CountElements(xml.Root(), kFileCountPath);
    // File numbers in package paths start at 1, and so do those in the messages.
    for (unsigned n = 1; n <= static_cast<unsigned>(count); ++n) {
        const std::string what = "Datei " + std::to_string(n) + " mit der Kennung " +
                                 inQuotes(printable(xml.GetText(xml.Root(), packageFileIdPath(n))));
        // Without this test, checkValue would return Missing and the message would blame the
        // checksum instead of the absent content. `continue` keeps the file from being counted
        // twice.
        if (!xml.FindAttribute(xml.Root(), packageFileContentPath(n))) {
            std::cerr << "nqsp: " << what << " hat keinen Inhalt (\"bin\").\n";
            ++problems;
            continue;
        }
        report(checkValue(xml, packageFileContentPath(n)), what);
    }
    if (problems > 0) {
        std::cerr << "nqsp: " << inQuotes(package.string()) << ": " << problems << " Fehler.\n";
        return 1;
    }
    // Reached with no problems counted, so the script and all `count` files have matched. The
    // result goes to standard output, the findings to standard error.
    std::cout << package.string() << ": Programm und " << count << (count == 1 ? " Datei" : " Dateien")
              << " stimmen mit ihren Pr\u00fcfsummen \u00fcberein.\n";
    return 0;
}

}  // namespace nirq::nqsp
