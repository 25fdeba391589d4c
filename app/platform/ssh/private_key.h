#pragma once
// Private keys read from text in memory: PEM (PKCS#1, PKCS#8) or OpenSSH form, encrypted
// or not. The text may carry Windows line ends and blanks or blank lines around it.

#include "platform/ssh/ssh_connect_options.h"
#include "platform/ssh/ssh_handles.h"

// Throws SshError (KeyParse) with a reason fit for the user.
KeyHandle parsePrivateKey(const SshPrivateKeyText& key);
