#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The input benchmark's options; the usage that a mistake prints names them all.
struct Options {
  std::string program, baseline;
  int rounds = 5;
  int keys = 1000;
  int motions = 200;
  int exposes = 50;
  int block = 100;  // inputs of one program before the other's turn
  std::vector<int> memorySteps = {10000, 100000};
  pid_t xserver = 0;
  std::string memoryOf = "both";
  bool instructions = false;
  int timeoutSeconds = 30;
};

// Reads the options; prints the usage and ends the tool with status 2 on a mistake.
Options parseOptions(int argc, char** argv);
