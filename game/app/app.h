#pragma once
// The program: reads the command line, settings and scene catalogue, opens the store, and runs
// the game in a window or headless (for tests and QA scripts). Returns the exit code:
// 0 success, 1 an expectation failed, 2 bad arguments or script, 3 bad scene or data file.

int run_app(int argc, char** argv);
