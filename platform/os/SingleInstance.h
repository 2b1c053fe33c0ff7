#pragma once

#include <string>

namespace ostrel::os {

// The folder for the user's private runtime files: $XDG_RUNTIME_DIR when it
// is an absolute path to a private folder, else "/tmp/ostrel-<uid>", made
// 0700 when missing. A private folder is a plain folder (not a link) of ours
// with no access for others; anything else, which another local user may
// have put there, is refused. Empty when neither can be had. Any thread.
std::string RuntimeDir();

// Tests put the fallback folder under `parent` instead of /tmp; empty
// returns to /tmp. Before any other call of this file.
void SetFallbackParentForTesting(std::string parent);

// One running program per user and name. The first start holds an flock()ed
// lock file "<name>.lock" in RuntimeDir() for the life of the object (the
// kernel drops it when the process dies, however it ends), and listens on a
// Unix socket "<name>.socket" beside it (in "/tmp/ostrel-<uid>" instead when
// that path would be too long for a socket address). A second start finds the lock taken,
// connects to the socket to ask the first to come to the front, and ends.
// A connection is the request: it carries no data, and only connections from
// the same user are counted.
//
// Threads: one owning thread (the UI thread in the player); AskFirstToActivate
// from any thread.
class SingleInstance {
public:
    explicit SingleInstance(std::string name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the lock: it is the first instance.
    // False when another live process holds it, or when the lock file cannot
    // be made or locked (one line on stderr says why): both count as a second
    // start. False too when there is no private runtime folder to hold it in
    // at all (NoLockReason() says why, and so does a line on stderr).
    bool TryLock();

    // After TryLock returned false: why no private runtime folder could be
    // had. Such a start cannot tell whether another runs (another local user
    // may have taken the folder's name), so it may go on without the
    // one-instance guarantee. Empty when the folder was there.
    const std::string& NoLockReason() const { return m_noLockReason; }

    // First instance only: opens the socket that a second start connects to,
    // replacing one that a crashed instance left behind. Returns its
    // descriptor, to be watched for reading; -1 when it cannot be opened (one
    // line on stderr). The object keeps ownership.
    int Listen();

    // Accepts every connection waiting on the socket and returns how many of
    // them are requests to come to the front. Never blocks.
    int TakeRequests();

    // Second start: connects to the first instance's socket. True when a
    // listening first instance took the request; false when there is none
    // yet (it is still starting) or it cannot be reached.
    static bool AskFirstToActivate(const std::string& name);

private:
    std::string m_name;
    std::string m_socketPath;
    std::string m_noLockReason;
    int m_lockFd = -1;
    int m_listenFd = -1;
};

}  // namespace ostrel::os
