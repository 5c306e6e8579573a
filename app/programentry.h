#pragma once

// The whole program: starts the log, runs the command line against the
// report session and ends the log. Returns the process exit code.
int larkspurMain(int argc, char** argv);
