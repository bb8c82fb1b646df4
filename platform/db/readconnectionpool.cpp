/*
 * Keeps open database connections between uses, so that a later read with equal parameters can
 * take one over instead of opening its own. Connections registered through use() hold an entry for
 * their parameters; take() hands out an idle one and giveBack() returns it, which keeps it only
 * while that entry has a user and room. A driver sits in no thread while idle and is pulled to the
 * thread that takes or closes it. The mutex guards the entries, and connections are closed after
 * it is released.
 */
#include "platform/db/readconnectionpool.h"
#include "platform/db/connection.h"

#include <QSqlDriver>
#include <QThread>
#include <algorithm>

namespace nvx::db {

namespace {

bool sameParams(const ConnectionParams& a, const ConnectionParams& b)
{
    return a.backend == b.backend && a.file == b.file && a.host == b.host && a.port == b.port && a.user == b.user
           && a.password == b.password && a.database == b.database && a.connectTimeoutSeconds == b.connectTimeoutSeconds
           && a.lockTimeoutSeconds == b.lockTimeoutSeconds && a.readOnly == b.readOnly && a.odbc == b.odbc;
}

} // namespace

// `users` are compared by address and never dereferenced here; the idle connections are owned by
// the entry.
struct ReadConnectionPool::Place {
    ConnectionParams params;
    std::vector<const Connection*> users;
    std::vector<Kept> idle;
};

ReadConnectionPool& ReadConnectionPool::instance()
{
    // Never destroyed: connections close before Qt's database globals go (at the
    // program's exit, through closeAll), not in the order statics are destroyed.
    static ReadConnectionPool* pool = new ReadConnectionPool;
    return *pool;
}

// Call with mutex_ held; the pointer is good only until the entry is erased.
ReadConnectionPool::Place* ReadConnectionPool::placeOf(const ConnectionParams& params) const
{
    const auto it = std::find_if(places_.begin(), places_.end(), [&](const auto& p) { return sameParams(p->params, params); });
    return it == places_.end() ? nullptr : it->get();
}

void ReadConnectionPool::use(const Connection& main, const ConnectionParams& params)
{
    QMutexLocker lock(&mutex_);
    Place* place = placeOf(params);
    if (!place) {
        place = places_.emplace_back(std::make_unique<Place>()).get();
        place->params = params;
    }
    std::vector<const Connection*>& users = place->users;
    // Listed once however often it registers, so a single forget() is enough.
    if (std::find(users.begin(), users.end(), &main) == users.end())
        users.push_back(&main);
}

std::unique_ptr<Connection> ReadConnectionPool::take(const ConnectionParams& params)
{
    Kept kept;
    {
        QMutexLocker lock(&mutex_);
        Place* place = placeOf(params);
        if (!place || place->idle.empty())
            return nullptr;
        // Once out of the list under the lock, no other thread can take it, so the move below
        // needs no lock.
        kept = std::move(place->idle.back());
        place->idle.pop_back();
    }
    // Qt serves a connection only on the thread its driver lives in; a kept one
    // lives in none, so whoever takes it may pull it to its own.
    kept.driver->moveToThread(QThread::currentThread());
    return std::move(kept.connection);
}

void ReadConnectionPool::giveBack(const ConnectionParams& params, std::unique_ptr<Connection> connection, int limit)
{
    // Read first, because the connection is moved away before its driver is stored beside it.
    QSqlDriver* driver = connection->database().driver();
    {
        QMutexLocker lock(&mutex_);
        Place* place = placeOf(params);
        // The limit counts idle connections, not those in use: with a limit of 4 and 4 idle, a
        // fifth is closed below.
        if (driver && place && !place->users.empty() && int(place->idle.size()) < limit) {
            // Pushed out of this thread, which may end before the connection is
            // taken again.
            driver->moveToThread(nullptr);
            place->idle.push_back(Kept{std::move(connection), driver});
            return;
        }
    }
    connection.reset();
}

void ReadConnectionPool::forget(const Connection& connection)
{
    std::vector<Kept> closing;
    {
        QMutexLocker lock(&mutex_);
        for (auto it = places_.begin(); it != places_.end();) {
            std::vector<const Connection*>& users = (*it)->users;
            const auto was = users.size();
            users.erase(std::remove(users.begin(), users.end(), &connection), users.end());
            // With users A and B, forgetting A keeps the idle connections; forgetting B then
            // closes them.
            if (users.empty() && was > 0) {
                std::move((*it)->idle.begin(), (*it)->idle.end(), std::back_inserter(closing));
                it = places_.erase(it);
            } else {
                ++it;
            }
        }
    }
    close(closing);
}

void ReadConnectionPool::closeAll()
{
    std::vector<Kept> closing;
    {
        QMutexLocker lock(&mutex_);
        for (auto& place : places_)
            std::move(place->idle.begin(), place->idle.end(), std::back_inserter(closing));
        // A connection still out finds no entry when given back, and is closed then.
        places_.clear();
    }
    close(closing);
}

void ReadConnectionPool::close(std::vector<Kept>& kept)
{
    for (Kept& k : kept) {
        // Must come before the reset, so that the connection closes on the thread its driver lives
        // in.
        k.driver->moveToThread(QThread::currentThread());
        k.connection.reset();
    }
    kept.clear();
}

} // namespace nvx::db
