#!/usr/bin/env python3
# Runs a command as a non-root user (uid and gid 1000) that cannot make user namespaces, as
# in a container or chroot that forbids them, without changing the machine: a user
# namespace of its own whose limit of nested namespaces is 0. Must be started as root.
#   tests/web/without_userns.py COMMAND [ARG...]
import ctypes
import os
import shutil
import sys
import tempfile

CLONE_NEWUSER = 0x10000000
USER = 1000

if os.getuid() != 0 or len(sys.argv) < 2:
    sys.exit("usage (as root): without_userns.py COMMAND [ARG...]")

home = tempfile.mkdtemp(prefix="drone-climb-user-")
os.chown(home, USER, USER)
ready_read, ready_write = os.pipe()
mapped_read, mapped_write = os.pipe()
child = os.fork()
if child == 0:
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(CLONE_NEWUSER) != 0:
        sys.stderr.write(f"without_userns: unshare: {os.strerror(ctypes.get_errno())}\n")
        os._exit(125)
    os.write(ready_write, b"u")
    os.read(mapped_read, 1)
    # Root of the new namespace (mapped by the parent): forbid namespaces below it, then
    # become the plain user.
    with open("/proc/sys/user/max_user_namespaces", "w") as limit:
        limit.write("0")
    os.setgroups([])
    os.setgid(USER)
    os.setuid(USER)
    os.environ["HOME"] = home
    os.execvp(sys.argv[1], sys.argv[1:])

if os.read(ready_read, 1) != b"u":
    os.waitpid(child, 0)
    shutil.rmtree(home, ignore_errors=True)
    sys.exit("without_userns: the child could not make its namespace")
for name in ("uid_map", "gid_map"):
    with open(f"/proc/{child}/{name}", "w") as mapping:
        mapping.write(f"0 0 1\n{USER} {USER} 1\n")
os.write(mapped_write, b"m")
_, status = os.waitpid(child, 0)
shutil.rmtree(home, ignore_errors=True)
sys.exit(os.waitstatus_to_exitcode(status))
