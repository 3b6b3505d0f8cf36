/*
 * Copies bytes between two descriptors in two stages that share one count, `done`: a kernel loop,
 * then a pread/pwrite loop that goes on from the byte where the kernel stage gave up.
 */
#include "foundation/descriptor_copy.h"

#include "foundation/file_copy.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

bool CopyDescriptorBytes(int in, int out, std::int64_t size) {
  std::int64_t done = 0;
  while (done < size) {
    // The call advances the offsets it is given, so each pass hands it fresh copies and `done`
    // grows only by what was moved.
    loff_t from = done;
    loff_t to = done;
    const ssize_t moved =
        ::copy_file_range(in, &from, out, &to, static_cast<std::size_t>(std::min(size - done, CopyPieceBytes)), 0);
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF))
      break;
    if (moved <= 0) return false;
    done += moved;
  }
  if (done >= size) return true;
  const auto bufferBytes = static_cast<std::size_t>(std::clamp<std::int64_t>(size - done, 1, CopyPieceBytes));
  const std::unique_ptr<char[]> buffer(new char[bufferBytes]);
  while (done < size) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(size - done, std::int64_t(bufferBytes)));
    const ssize_t read = ::pread(in, buffer.get(), want, static_cast<off_t>(done));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) return false;
    // pwrite may take fewer bytes than asked, so the rest is offered again; `done` moves on only
    // once the whole piece is written.
    for (ssize_t put = 0; put < read;) {
      const ssize_t wrote =
          ::pwrite(out, buffer.get() + put, static_cast<std::size_t>(read - put), static_cast<off_t>(done + put));
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) return false;
      put += wrote;
    }
    done += read;
  }
  return true;
}
