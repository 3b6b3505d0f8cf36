#pragma once
// Copying a file's bytes by descriptors, for the many small files of a CD
// image or an installation, with as few calls as a copy takes.

#include <cstdint>

// Copies the first `size` bytes of the open file `in` to the start of the
// open file `out`, at absolute positions (neither position moves): within
// the kernel where it copies between the two files, else through one buffer
// of a piece (CopyPieceBytes). False when the source ends early or a read or
// a write fails. No piece probe (CopyPieceProbe) is told.
bool CopyDescriptorBytes(int in, int out, std::int64_t size);
