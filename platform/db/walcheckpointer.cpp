#include "platform/db/walcheckpointer.h"
#include <sqlite3.h>
#include <cstring>
#include <utility>

namespace nvx::db {

WalCheckpointer::WalCheckpointer(sqlite3* writer, const QByteArray& file, int pages)
    : writer_(writer), file_(file), pages_(pages)
{
    sqlite3_wal_hook(writer_, &WalCheckpointer::walHook, this);
}

WalCheckpointer::~WalCheckpointer()
{
    stop();
}

void WalCheckpointer::stop()
{
    if (!writer_)
        return;
    // The engine's own hook back first: no commit asks this one anything from here on.
    sqlite3_wal_autocheckpoint(writer_, pages_);
    writer_ = nullptr;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

int WalCheckpointer::checkpoints() const
{
    std::lock_guard lock(mutex_);
    return done_;
}

void WalCheckpointer::waitIdle()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return (!asked_ && !running_) || !thread_.joinable(); });
}

// Runs on the writer's thread inside its commit: only asks, never touches a handle.
// An attached file, or a file the second handle could not open, gets the engine's own
// checkpoint right there, as it would without this hook. So does a log still full
// after several commits in a row, while the thread is idle: the log starts again from
// its beginning only when a write begins with every page copied, which a thread
// copying beside a stream of commits never sees. Copied here, between two writes, it
// takes only what the thread has not copied yet, and the log stays small; a commit
// never waits for the thread's own copy.
int WalCheckpointer::walHook(void* self, sqlite3* db, const char* schema, int pages)
{
    auto* me = static_cast<WalCheckpointer*>(self);
    const bool recomecou = pages < std::exchange(me->lastPages_, pages);
    if (pages < me->pages_ || recomecou)
        me->fullCommits_ = 0;
    if (pages < me->pages_)
        return SQLITE_OK;
    ++me->fullCommits_;
    {
        std::unique_lock lock(me->mutex_);
        if (me->stopping_)
            return SQLITE_OK;
        const bool emFila = me->fullCommits_ > StreamCommits && !me->running_;
        if (me->failed_ || std::strcmp(schema, "main") != 0 || emFila) {
            me->asked_ = false;
            me->fullCommits_ = 0;
            lock.unlock();
            sqlite3_wal_checkpoint(db, schema);
            return SQLITE_OK;
        }
        me->asked_ = true;
        if (!me->thread_.joinable())
            me->thread_ = std::thread(&WalCheckpointer::run, me);
    }
    me->wake_.notify_one();
    return SQLITE_OK;
}

void WalCheckpointer::run()
{
    sqlite3* handle = nullptr;
    const bool opened =
        sqlite3_open_v2(file_.constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK;
    std::unique_lock lock(mutex_);
    if (!opened) {
        sqlite3_close(handle);
        handle = nullptr;
        failed_ = true;
    }
    for (;;) {
        wake_.wait(lock, [this] { return asked_ || stopping_; });
        if (stopping_)
            break;
        asked_ = false;
        running_ = true;
        lock.unlock();
        if (handle)
            sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
        running_ = false;
        ++done_;
        idle_.notify_all();
    }
    running_ = false;
    asked_ = false;
    idle_.notify_all();
    lock.unlock();
    sqlite3_close(handle);
}

} // namespace nvx::db
