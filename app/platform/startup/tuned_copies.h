#pragma once
// glibc 2.36 copies blocks of 2 KiB and more with `rep movsb`, which the AMD cores we measured
// run several times slower than glibc's vector loops for the copies libssh makes between its
// buffers: they took a third of the SSH thread's time in a download through a forward, and
// 6% with the vector loops. The threshold is a glibc tunable, read only when a process
// starts, so the program starts itself once more with it.

// On an AMD x86-64 processor with glibc, and when GLIBC_TUNABLES is not set already (someone
// chose their own): executes this program again, same arguments, with `rep movsb` kept for
// copies above 4 MiB. The new process, finding its marker, takes both variables out of its
// environment, so that the programs it starts run with glibc's defaults. It executes the
// path only while the file there is the one running (same device and inode). Anywhere else,
// when the file was replaced or deleted, or when the exec fails, it returns and the program
// goes on as it is. Call it first in main.
void relaunchWithTunedCopies(char** argv);
