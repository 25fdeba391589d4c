/*
 * Takes a worker's libssh session from unconnected to logged in, as one coroutine, loginJob, that
 * awaits its steps in a fixed order: connect, parse the private keys, check the host key, probe
 * with the "none" method, then run the login method chosen for the host. The steps share the
 * worker's session, so each builds on the state libssh reached in the one before. Calls that would
 * block, and questions to the user, are awaited through the worker, which leaves its thread free
 * meanwhile. A step fails by throwing SshError, which loginJob turns into a rejected reply and the
 * end of the worker.
 */
#include "platform/ssh/ssh_login.h"

#include "platform/ssh/private_key.h"
#include "platform/ssh/ssh_error.h"
#include "platform/ssh/worker_question.h"

#include "common/private_files.h"
#include "common/ui_feedback.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <exception>
#include <vector>

#include <unistd.h>

namespace {

using Kind = SshError::Kind;

QString endpointOf(const SshConnectOptions& options) {
    return options.host + ':' + QString::number(options.port);
}

// Copied at once, because libssh keeps the text inside the session and a later call on it may
// overwrite it.
QString lastError(ssh_session session) {
    return QString::fromUtf8(ssh_get_error(session));
}

// The store of host keys is the user's alone: libssh appends to the file as it finds it, and
// would create it readable by everyone.
void prepareKnownHostsFile(const QString& path) {
    const QString cannot = QStringLiteral("Cannot remember the host key: ");
    try {
        makePrivateFolder(QFileInfo(path).absolutePath());
    } catch (const std::exception& error) {
        throw SshError(Kind::HostKey, cannot + QString::fromUtf8(error.what()));
    }
    // Nothing is written through this descriptor: the file only has to exist with its permissions
    // before libssh opens the path itself.
    const int fd = openPrivateFileForAppend(path);
    if (fd < 0) {
        throw SshError(Kind::HostKey, cannot + path + QStringLiteral(": ") +
                                          QString::fromLocal8Bit(std::strerror(errno)));
    }
    ::close(fd);
}

// An option libssh refuses fails the connect at once with libssh's reason, which it often
// leaves empty (an address with blanks in it, for one); going on would fail later with a
// reason that hides the cause ("Hostname required").
void setOption(ssh_session session, ssh_options_e option, const void* value, const QString& what) {
    if (ssh_options_set(session, option, value) != SSH_OK) {
        const QString reason = lastError(session);
        throw SshError(Kind::Socket,
                       QStringLiteral("Invalid %1").arg(what) +
                           (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
    }
}

void applyOptions(ssh_session session, const SshConnectOptions& options) {
    const QByteArray host = options.host.toUtf8();
    const QByteArray user = options.user.toUtf8();
    const QByteArray knownHosts = QDir::toNativeSeparators(options.knownHostsPath).toUtf8();
    // ssh_options_set takes an untyped pointer and reads it as the type the option calls for:
    // unsigned int for the port, int for the two flags. The compiler would not notice a variable
    // of another width.
    const unsigned int port = unsigned(options.port);
    const int no = 0;
    const int yes = 1;
    setOption(session, SSH_OPTIONS_HOST, host.constData(),
              QStringLiteral("host address \"%1\"").arg(options.host));
    setOption(session, SSH_OPTIONS_PORT, &port, QStringLiteral("port %1").arg(options.port));
    setOption(session, SSH_OPTIONS_USER, user.constData(),
              QStringLiteral("user name \"%1\"").arg(options.user));
    // Only our own store of host keys counts, and no configuration file of this machine.
    setOption(session, SSH_OPTIONS_KNOWNHOSTS, knownHosts.constData(),
              QStringLiteral("host key store %1").arg(options.knownHostsPath));
    setOption(session, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, "/dev/null",
              QStringLiteral("global host key store"));
    setOption(session, SSH_OPTIONS_PROCESS_CONFIG, &no, QStringLiteral("configuration choice"));
    // Without it, Nagle's algorithm and delayed acknowledgements stall every small packet.
    setOption(session, SSH_OPTIONS_NODELAY, &yes, QStringLiteral("TCP_NODELAY choice"));
    // From here on libssh returns "again" instead of waiting, which worker.retry relies on. In
    // blocking mode ssh_connect would hold the worker's thread, and its deadline would not be
    // looked at.
    ssh_set_blocking(session, 0);
}

// The state starts as an error, which hostKeyStep refuses, so facts that were never filled in
// cannot pass for a known host.
struct HostKeyFacts {
    ssh_known_hosts_e state = SSH_KNOWN_HOSTS_ERROR;
    HostKeyQuestion question;
};

// Needs a finished key exchange, since the server's key arrives with it. The raw pointers libssh
// hands out go into handles straight away, so that a later throw still frees them.
HostKeyFacts examineHostKey(ssh_session session, const SshConnectOptions& options) {
    ssh_key raw = nullptr;
    if (ssh_get_server_publickey(session, &raw) != SSH_OK) {
        throw SshError(Kind::HostKey,
                       QStringLiteral("The server sent no host key: ") + lastError(session));
    }
    const KeyHandle key(raw);
    unsigned char* rawHash = nullptr;
    size_t length = 0;
    if (ssh_get_publickey_hash(key.get(), SSH_PUBLICKEY_HASH_SHA256, &rawHash, &length) != 0) {
        throw SshError(Kind::HostKey, QStringLiteral("Cannot hash the server's host key"));
    }
    const KeyHashHandle hash(rawHash);
    const SshTextHandle fingerprint(
        ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash.get(), length));
    HostKeyFacts facts;
    facts.question.host = options.host;
    facts.question.port = options.port;
    facts.question.keyType = QString::fromUtf8(ssh_key_type_to_char(ssh_key_type(key.get())));
    facts.question.fingerprint = QString::fromUtf8(fingerprint.get());
    // Looks the key up in the store that applyOptions named. The answer is only recorded here;
    // hostKeyStep decides what follows from it.
    facts.state = ssh_session_is_known_server(session);
    return facts;
}

SshError hostKeyRefusal(const HostKeyFacts& facts, const SshConnectOptions& options) {
    const QString key = facts.question.keyType + ' ' + facts.question.fingerprint;
    const QString where = QDir::toNativeSeparators(options.knownHostsPath);
    switch (facts.state) {
        case SSH_KNOWN_HOSTS_CHANGED:
            return SshError(Kind::HostKey,
                            QStringLiteral("The host key of %1 has changed (now %2), it differs "
                                           "from the key remembered in %3; not logging in")
                                .arg(endpointOf(options), key, where));
        // Refused like a changed key rather than put to the user: the host is already remembered,
        // so it must not be treated as a new one.
        case SSH_KNOWN_HOSTS_OTHER:
            return SshError(Kind::HostKey,
                            QStringLiteral("The host key of %1 is of another type (%2) than the "
                                           "key remembered in %3; not logging in")
                                .arg(endpointOf(options), key, where));
        // Covers a new host the user declined as well as a lookup that ended in
        // SSH_KNOWN_HOSTS_ERROR.
        default:
            return SshError(Kind::HostKey, QStringLiteral("The host key of %1 (%2) was not trusted")
                                               .arg(endpointOf(options), key));
    }
}

// Turns the bit mask of ssh_userauth_list into text: the publickey and password bits together give
// "publickey, password". Methods this code cannot use, such as hostbased, are left out, so a
// server offering nothing else reads as "none".
QString methodsText(int methods) {
    QStringList names;
    if (methods & SSH_AUTH_METHOD_PUBLICKEY) {
        names << QStringLiteral("publickey");
    }
    if (methods & SSH_AUTH_METHOD_PASSWORD) {
        names << QStringLiteral("password");
    }
    if (methods & SSH_AUTH_METHOD_INTERACTIVE) {
        names << QStringLiteral("keyboard-interactive");
    }
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

SshError unsupported(const QString& method, int methods, const SshConnectOptions& options) {
    return SshError(Kind::Authentication,
                    QStringLiteral("%1 does not accept %2 login (it accepts: %3)")
                        .arg(endpointOf(options), method, methodsText(methods)));
}

SshError refused(const QString& what, ssh_session session, const SshConnectOptions& options) {
    // All three texts go into one arg() call, which replaces the markers in a single pass; with
    // chained calls a "%2" inside a user name would be replaced too. libssh's reason follows in
    // brackets only when the session holds an error, so call this before any further libssh call.
    return SshError(Kind::Authentication,
                    QStringLiteral("Authentication failed for %1@%2: %3")
                            .arg(options.user, endpointOf(options), what) +
                        (ssh_get_error_code(session) == SSH_NO_ERROR
                             ? QString()
                             : QStringLiteral(" (") + lastError(session) + ')'));
}

// Valid only right after ssh_userauth_kbdint returned SSH_AUTH_INFO. The texts belong to the
// session, so they are copied before the request goes to the UI thread.
KeyboardInteractiveRequest requestOf(ssh_session session) {
    KeyboardInteractiveRequest request;
    request.name = QString::fromUtf8(ssh_userauth_kbdint_getname(session));
    request.instruction = QString::fromUtf8(ssh_userauth_kbdint_getinstruction(session));
    const int count = ssh_userauth_kbdint_getnprompts(session);
    for (int i = 0; i < count; ++i) {
        char echo = 0;
        const char* text = ssh_userauth_kbdint_getprompt(session, unsigned(i), &echo);
        request.prompts.append({QString::fromUtf8(text), echo != 0});
    }
    return request;
}

// One try of the password method, for worker.retry.
auto passwordTry(ssh_session session, const QByteArray& password) {
    // The password is held by reference, so the caller's QByteArray must outlive every retry;
    // callers keep it as a local of their coroutine. It also leaves the lambda with nothing to
    // destroy, so it can be a temporary inside co_await.
    return [session, &password] {
        // A null user name makes libssh use the one set through SSH_OPTIONS_USER.
        return ssh_userauth_password(session, nullptr, password.constData());
    };
}

// A try the server turned down without ending the login leaves room for the next method.
bool anotherMethodMayFollow(int rc) {
    // SSH_AUTH_DENIED and SSH_AUTH_PARTIAL (accepted, but the server wants a further method) give
    // true. After SSH_AUTH_ERROR the session is of no more use for a login.
    return rc != SSH_AUTH_SUCCESS && rc != SSH_AUTH_ERROR;
}

// The TCP connection and the key exchange, within the connect's time.
WorkerJob connectStep(SshWorker& worker, const SshConnectOptions& options) {
    ssh_session session = worker.session();
    applyOptions(session, options);
    int rc = SSH_AGAIN;
    // A fixed point in time, so the limit covers all the retries together and does not start
    // afresh with each.
    const auto deadline = WorkerClock::now() + std::chrono::seconds(options.connectTimeoutSeconds);
    // The worker tries the call before it looks at the deadline, so a connect that completes on
    // the last round still counts as in time.
    const bool inTime =
        co_await worker.retry([&] { return ssh_connect(session); }, rc, SSH_AGAIN, deadline);
    if (!inTime) {
        throw SshError(Kind::Socket,
                       QStringLiteral("Connecting to %1 timed out").arg(endpointOf(options)));
    }
    if (rc != SSH_OK) {
        throw SshError(Kind::Socket, QStringLiteral("Cannot connect to %1: %2")
                                         .arg(endpointOf(options), lastError(session)));
    }
}

// The keys of a key login, read before anything of the login is sent: a key that cannot be
// read fails the connect with its own reason.
std::vector<KeyHandle> privateKeysOf(const SshLogin& login) {
    std::vector<KeyHandle> keys;
    if (login.method == SshLogin::Method::PrivateKey) {
        for (const SshPrivateKeyText& text : login.keys) {
            keys.push_back(parsePrivateKey(text));
        }
    }
    return keys;
}

// The server's host key against the remembered ones: a new one is put to the user and
// remembered once trusted, any other that does not match is refused.
WorkerJob hostKeyStep(SshWorker& worker, const SshConnectOptions& options) {
    ssh_session session = worker.session();
    const HostKeyFacts facts = examineHostKey(session, options);
    if (facts.state == SSH_KNOWN_HOSTS_OK) {
        co_return;
    }
    // The two states let through both mean a new host: UNKNOWN when the store has no entry for it,
    // NOT_FOUND when the store file does not exist yet.
    if (facts.state != SSH_KNOWN_HOSTS_UNKNOWN && facts.state != SSH_KNOWN_HOSTS_NOT_FOUND) {
        throw hostKeyRefusal(facts, options);
    }
    // Empty means not answered yet, which the wait below tests; a stored false is a real answer.
    // Hence the double dereference later: the pointer first, then the optional.
    auto trusted = std::make_shared<std::optional<bool>>();
    askOnUiThread<bool>(
        worker.mailbox(), trusted,
        [question = facts.question]() { return UiFeedback::current().askTrustHostKey(question); },
        false);
    // No deadline: the connect's time limit covers connectStep only, so the user can take as long
    // as the decision needs.
    co_await worker.until([&] { return trusted->has_value(); });
    if (!**trusted) {
        throw hostKeyRefusal(facts, options);
    }
    // Only after the user's yes, so a declined host leaves no trace in the store, and before
    // libssh writes the key, so that it finds the file already private.
    prepareKnownHostsFile(options.knownHostsPath);
    if (ssh_session_update_known_hosts(session) != SSH_OK) {
        throw SshError(Kind::HostKey,
                       QStringLiteral("Cannot remember the host key: ") + lastError(session));
    }
}

// The password method only.
WorkerJob passwordLogin(SshWorker& worker, const SshConnectOptions& options, int methods) {
    // Checked first, so the password is not sent to a server that would not take it this way.
    if (!(methods & SSH_AUTH_METHOD_PASSWORD)) {
        throw unsupported(QStringLiteral("password"), methods, options);
    }
    ssh_session session = worker.session();
    const QByteArray password = options.login.password.toUtf8();
    int rc = SSH_AUTH_DENIED;
    co_await worker.retry(passwordTry(session, password), rc, SSH_AUTH_AGAIN);
    if (rc != SSH_AUTH_SUCCESS) {
        throw refused(QStringLiteral("the password was rejected"), session, options);
    }
}

// Each key in turn until one is taken, then the password when one is given.
WorkerJob keyLogin(SshWorker& worker, const SshConnectOptions& options, int methods,
                   const std::vector<KeyHandle>& keys) {
    ssh_session session = worker.session();
    int rc = SSH_AUTH_DENIED;
    // rc starts as denied, so the first key is always tried if the server takes keys. With three
    // keys, where the first is denied and the second accepted, the third is never offered; an
    // error stops the loop as well.
    for (size_t i = 0;
         (methods & SSH_AUTH_METHOD_PUBLICKEY) && i < keys.size() && anotherMethodMayFollow(rc);
         ++i) {
        co_await worker.retry(
            [&] { return ssh_userauth_publickey(session, nullptr, keys[i].get()); }, rc,
            SSH_AUTH_AGAIN);
    }
    const QByteArray password = options.login.password.toUtf8();
    // An empty password means none was given. When the server takes no keys, rc is still denied
    // here, so the password gets its chance.
    if (anotherMethodMayFollow(rc) && !password.isEmpty() && (methods & SSH_AUTH_METHOD_PASSWORD)) {
        co_await worker.retry(passwordTry(session, password), rc, SSH_AUTH_AGAIN);
    }
    if (rc != SSH_AUTH_SUCCESS) {
        // Asked only after the password had its turn, since that can log in even where publickey
        // is off.
        if (!(methods & SSH_AUTH_METHOD_PUBLICKEY)) {
            throw unsupported(QStringLiteral("publickey"), methods, options);
        }
        throw refused(QStringLiteral("the key was not accepted"), session, options);
    }
}

// Rounds of prompts put to the answerer until the server stops asking (PAM's last round has
// none); a server that takes passwords only as a password login (keyboard-interactive off,
// or its answers refused) gets the host's password that way.
WorkerJob interactiveLogin(SshWorker& worker, const SshConnectOptions& options, int methods,
                           std::shared_ptr<KeyboardInteractiveAnswerer> answerer) {
    ssh_session session = worker.session();
    int rc = SSH_AUTH_DENIED;
    // The mask does not change in here; the loop ends through the break. Without the interactive
    // bit it is skipped, and rc stays denied for the password below.
    while (methods & SSH_AUTH_METHOD_INTERACTIVE) {
        // The first call starts the method, and each later one sends the answers set in the round
        // before.
        co_await worker.retry([&] { return ssh_userauth_kbdint(session, nullptr, nullptr); }, rc,
                              SSH_AUTH_AGAIN);
        if (rc != SSH_AUTH_INFO) {
            break;
        }
        const KeyboardInteractiveRequest request = requestOf(session);
        auto answers = std::make_shared<std::optional<QStringList>>();
        askOnUiThread<QStringList>(
            worker.mailbox(), answers, [answerer, request]() { return answerer->answer(request); },
            QStringList());
        co_await worker.until([&] { return answers->has_value(); });
        for (int i = 0; i < request.prompts.size(); ++i) {
            // value(i) gives an empty string past the end of the list, so every prompt gets an
            // answer: two prompts and one answer send that answer and "".
            const QByteArray text = (**answers).value(i).toUtf8();
            ssh_userauth_kbdint_setanswer(session, unsigned(i), text.constData());
        }
    }
    const QByteArray password = options.login.password.toUtf8();
    // Worked out before the retry overwrites rc, and kept to pick the message that fits the last
    // method tried.
    const bool byPassword = anotherMethodMayFollow(rc) && (methods & SSH_AUTH_METHOD_PASSWORD);
    if (byPassword) {
        co_await worker.retry(passwordTry(session, password), rc, SSH_AUTH_AGAIN);
    }
    if (rc != SSH_AUTH_SUCCESS) {
        if (!(methods & (SSH_AUTH_METHOD_INTERACTIVE | SSH_AUTH_METHOD_PASSWORD))) {
            throw unsupported(QStringLiteral("keyboard-interactive"), methods, options);
        }
        throw refused(byPassword ? QStringLiteral("the password was rejected")
                                 : QStringLiteral("the answers were rejected"),
                      session, options);
    }
}

// The login method of the host, started on the methods the server accepts.
WorkerJob methodLogin(SshWorker& worker, const SshConnectOptions& options, int methods,
                      const std::vector<KeyHandle>& keys,
                      std::shared_ptr<KeyboardInteractiveAnswerer> answerer) {
    // Not a coroutine itself: it returns the chosen login's job for loginJob to await. Those jobs
    // keep references to options and keys, which live in loginJob's frame until they end.
    if (options.login.method == SshLogin::Method::Password) {
        return passwordLogin(worker, options, methods);
    }
    if (options.login.method == SshLogin::Method::PrivateKey) {
        return keyLogin(worker, options, methods, keys);
    }
    return interactiveLogin(worker, options, methods, std::move(answerer));
}

}  // namespace

// The options are taken by value so that the coroutine's frame owns them: the steps hold
// references to them across suspensions, when the caller's copy may be gone.
WorkerJob loginJob(SshWorker& worker, SshConnectOptions options,
                   std::shared_ptr<KeyboardInteractiveAnswerer> answerer,
                   ReplySender<std::monostate> reply) {
    ssh_session session = worker.session();
    try {
        // Each step's job is a named variable, not a temporary inside co_await, which g++ 12 may
        // destroy twice.
        WorkerJob connecting = connectStep(worker, options);
        co_await connecting;
        // Ahead of the host key check, so that an unreadable key fails before the user is asked to
        // trust the server.
        const std::vector<KeyHandle> keys = privateKeysOf(options.login);
        // Checked before anything of the login is sent.
        WorkerJob checkingHostKey = hostKeyStep(worker, options);
        co_await checkingHostKey;

        // The "none" method, which a server turns down with the methods it accepts; one that
        // lets the user in without credentials needs no login method.
        int rc = SSH_AUTH_AGAIN;
        co_await worker.retry([&] { return ssh_userauth_none(session, nullptr); }, rc,
                              SSH_AUTH_AGAIN);
        // An error here is trouble with the connection, not a refusal, so it is reported as a
        // socket failure.
        if (rc == SSH_AUTH_ERROR) {
            throw SshError(Kind::Socket, lastError(session));
        }
        if (rc != SSH_AUTH_SUCCESS) {
            // ssh_userauth_list knows the methods only once the server has turned down a try, so
            // it has to come after "none".
            WorkerJob loggingIn =
                methodLogin(worker, options, ssh_userauth_list(session, nullptr), keys, answerer);
            co_await loggingIn;
        }
        // Marked before the reply resolves, so that whoever awaits it already finds the mailbox
        // connected.
        worker.markLoggedIn();
        reply.resolve({});
    } catch (const SshError& error) {
        reply.reject(error);
        // Only sets a flag: the worker's loop ends after this job has run out and been removed.
        worker.finish();
    }
}
