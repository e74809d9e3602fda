/*
 * Hands the command line to runDeinstaller and returns its exit status.
 */
#include "deinstaller/deinstallerapp.h"

int main(int argc, char** argv) {
    return nirq::runDeinstaller(argc, argv);
}
