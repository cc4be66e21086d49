// keldor: the windowed search front end for GREP.COM. The start-up and everything after it is
// in startup.cpp; this file only hands over the command line.
#include "app/startup.h"

int main(int argc, char** argv) { return KeldorMain(argc, argv); }
