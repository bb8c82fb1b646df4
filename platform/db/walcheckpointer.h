#pragma once
// Copies a SQLite database's write-ahead log back into the database file on a
// thread of its own, so that a commit never waits for it.
#include <QByteArray>
#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

namespace nvx::db {

// Installed on a connection that writes, in place of the engine's own checkpoint at
// commit: after a commit that leaves the log at `pages` pages or more, a second
// handle on the same file copies the committed pages back (a passive checkpoint,
// which waits for no reader and no writer). The thread starts at the first such
// commit; a checkpoint that cannot run leaves the pages in the log, where readers
// find them, for the next one. A log that keeps growing under a stream of commits is
// copied at commit, as the engine does, so that it starts again and stays small.
class WalCheckpointer {
public:
    static constexpr int DefaultPages = 1000;
    // A log still full after more commits than this in a row is copied at commit.
    static constexpr int StreamCommits = 8;

    WalCheckpointer(sqlite3* writer, const QByteArray& file, int pages = DefaultPages);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Waits for a checkpoint under way and closes the second handle; the writer
    // gets the engine's own checkpoint at commit back. Call before closing the writer.
    void stop();
    // The checkpoints run so far (for tests).
    int checkpoints() const;
    // Blocks until no checkpoint is asked or running (for tests).
    void waitIdle();

private:
    static int walHook(void* self, sqlite3* db, const char* schema, int pages);
    void run();

    sqlite3* writer_;
    QByteArray file_;
    int pages_;
    // On the writer's thread: the log's size at the last commit, and the commits in a
    // row that found it full without its starting again.
    int lastPages_ = 0;
    int fullCommits_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::thread thread_;
    bool asked_ = false;
    bool running_ = false;
    bool stopping_ = false;
    bool failed_ = false;
    int done_ = 0;
};

} // namespace nvx::db
