#pragma once
// Benchmarks that time an operation against an anchor (cat, cp) in the same
// run take them in turn.

// Runs the anchor and the operation one after the other, the anchor first
// every other call, so that neither always follows the other's writing.
template <typename Anchor, typename Operation>
void runInTurn(bool& anchorFirst, Anchor&& anchor, Operation&& operation) {
  if (anchorFirst) {
    anchor();
    operation();
  } else {
    operation();
    anchor();
  }
  anchorFirst = !anchorFirst;
}
