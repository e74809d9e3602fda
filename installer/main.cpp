/*
 * Hands the command line to runInstaller and returns its result as the exit status.
 */
#include "installer/gui/installerapp.h"

int main(int argc, char** argv) {
    return nirq::runInstaller(argc, argv);
}
