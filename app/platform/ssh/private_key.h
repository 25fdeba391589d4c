#pragma once
// Private keys read from text in memory: PEM (PKCS#1, PKCS#8) or OpenSSH form, encrypted
// or not. The text may carry Windows line ends and blanks or blank lines around it.

#include "platform/ssh/ssh_connect_options.h"

#include <libssh/libssh.h>

#include <memory>

struct KeyDeleter {
    void operator()(ssh_key key) const { ssh_key_free(key); }
};
using KeyHandle = std::unique_ptr<ssh_key_struct, KeyDeleter>;

// Throws SshError (KeyParse) with a reason fit for the user.
KeyHandle parsePrivateKey(const SshPrivateKeyText& key);
