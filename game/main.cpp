/*
 * Passes the command line on and returns the result as exit code.
 */
#include "game/gui/schollixapp.h"

int main(int argc, char** argv) {
    return nirq::runSchollix(argc, argv);
}
