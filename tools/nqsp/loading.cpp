/*
 * Turns a TXMLFileError thrown while loading into a message and false, and lets other exceptions
 * pass to the caller.
 */
#include "loading.h"

#include <iostream>

namespace nirq::nqsp {

bool loadPackage(TXML& xml, const std::filesystem::path& package) {
    try {
        xml.LoadFromFile(package);
        return true;
    } catch (const TXMLFileError& error) {
        std::cerr << "nqsp: " << error.what() << "\n";
        return false;
    }
}

}  // namespace nirq::nqsp
