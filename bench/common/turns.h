#pragma once

#include <algorithm>
#include <array>
#include <functional>

namespace bench {

// Runs a phase on two programs in blocks of `block` inputs, in turns, the one to start changing
// from block to block: a change in the machine's load (this is a shared machine) then falls on
// both programs alike, where whole rounds of one program after the other took it up in one of
// them. `run` is handed a program, the numbers of its block's inputs (first, count) and its
// tally.
template <typename Program, typename Tally>
std::array<Tally, 2> inTurns(const std::array<Program*, 2>& pair, int block, int count,
                             const std::function<void(Program&, int, int, Tally&)>& run) {
  std::array<Tally, 2> tallies;
  for (int first = 0, turn = 0; first < count; first += block, ++turn) {
    const int size = std::min(block, count - first);
    for (int k = 0; k < 2; ++k) {
      const int which = (turn + k) % 2;
      run(*pair[which], first, size, tallies[which]);
    }
  }
  return tallies;
}

}  // namespace bench
