#pragma once

// A seccomp filter on the calling thread and every process it starts from then on: sockets
// of any family but AF_UNIX are refused (EACCES), and so is io_uring, which could open them
// unseen. Throws std::runtime_error when the kernel does not take it.
namespace SocketFilter {
void Install();
}
