/*
 * Runs the installer's script check over a list of files, prints the findings and condenses the
 * results into one exit status. A file that cannot be read does not stop the others.
 */
#include "check_command.h"

#include <cstdio>

#include "installer/scriptcheck.h"
#include "script_file.h"

namespace nirq {

int checkScripts(const std::vector<std::string>& files, bool strict) {
    int status = 0;
    for (const std::string& file : files) {
        std::string script;
        if (!readScriptFile(file.c_str(), script)) {
            std::fprintf(stderr, "nqscript: %s kann nicht gelesen werden.\n", file.c_str());
            status = 2;
            continue;
        }
        std::optional<std::string> converted;
        const std::vector<Finding> findings = CheckScriptFile(script, converted);
        for (const Finding& finding : findings) {
            std::printf("%s\n", FormatFinding(file, finding).c_str());
        }
        // Only a status of 0 may become 1, so an earlier 2 for an unreadable file survives.
        if (status == 0 && FailsCheck(findings, strict)) {
            status = 1;
        }
    }
    return status;
}

}  // namespace nirq
