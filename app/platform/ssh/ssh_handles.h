#pragma once
// Owners of libssh's raw handles, each freeing its handle the way libssh asks. Used on the
// connection's worker thread only, like the handles themselves.

#include <libssh/libssh.h>

#include <memory>

struct SessionDeleter {
    void operator()(ssh_session session) const {
        if (ssh_is_connected(session)) {
            ssh_disconnect(session);
        }
        ssh_free(session);
    }
};
using SessionHandle = std::unique_ptr<ssh_session_struct, SessionDeleter>;

// Remove the session from the event before the event goes (see SshWorker::shutdown).
struct EventDeleter {
    void operator()(ssh_event event) const { ssh_event_free(event); }
};
using EventHandle = std::unique_ptr<ssh_event_struct, EventDeleter>;

struct KeyDeleter {
    void operator()(ssh_key key) const { ssh_key_free(key); }
};
using KeyHandle = std::unique_ptr<ssh_key_struct, KeyDeleter>;

// A key hash from ssh_get_publickey_hash.
struct KeyHashDeleter {
    void operator()(unsigned char* hash) const { ssh_clean_pubkey_hash(&hash); }
};
using KeyHashHandle = std::unique_ptr<unsigned char, KeyHashDeleter>;

// A text libssh allocated, such as a fingerprint.
struct SshTextDeleter {
    void operator()(char* text) const { ssh_string_free_char(text); }
};
using SshTextHandle = std::unique_ptr<char, SshTextDeleter>;
