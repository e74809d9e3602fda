#pragma once

namespace nirq {

// The program schollix:
//   schollix [--autoplay SECONDS] [--seed NUMBER]
// --autoplay lets the game play itself for SECONDS and print what happens; --seed fixes the
// random source (by default it is seeded from the clock). Returns the exit status: 0 after the
// window closed, 2 for a wrong command line or wrong settings for an unattended run.
int runSchollix(int argc, char** argv);

// What the program sets on its application object before it opens a window: its name (but no
// display name, which Qt would append to every window title) and Qt's German texts.
void SchollixAnwendungEinrichten();

}  // namespace nirq
