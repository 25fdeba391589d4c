#pragma once
// The process holds host passwords, passphrases and the account token in its memory, and a
// core file of it is readable by whoever may read the folder it lands in. A process that is
// not dumpable writes no core file (unless the administrator asked for them with
// fs.suid_dumpable), and other processes of the same user can neither attach to it nor read
// its memory through /proc. Programs it starts are dumpable again: exec resets it.

// Makes this process not dumpable. Call it in main after relaunchWithTunedCopies (an exec
// would make the process dumpable again) and before any secret is read.
void forbidCoreDumps();
