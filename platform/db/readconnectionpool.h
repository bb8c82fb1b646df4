#pragma once
// The read-only connections a read in parts opened, kept open for the next such read
// on the same database: opening a server connection (its handshake, login and
// settings) costs more than many a part's own read.
#include <QMutex>
#include <memory>
#include <vector>

class QSqlDriver;

namespace nvx::db {

class Connection;
struct ConnectionParams;

// One per process, safe from any thread. Connections are kept by the parameters they
// were opened with, for as long as a connection that read through them (the caller's
// own, "the main connection") stays open, and at most a given number for each.
// A kept connection waits outside any transaction and belongs to no thread; the
// thread that takes it makes it its own. Only connections that ended their read
// cleanly are given back: one that failed is closed where it failed.
class ReadConnectionPool {
public:
    static ReadConnectionPool& instance();

    // `main` reads through connections opened with `params`: they are kept while it
    // stays open (or another that said so).
    void use(const Connection& main, const ConnectionParams& params);
    // A kept connection opened with `params`, now on the caller's thread; null when
    // none waits.
    std::unique_ptr<Connection> take(const ConnectionParams& params);
    // Gives back, from the thread that used it, a connection opened with `params`
    // that ended its read: kept when a connection reading through it is still open
    // and fewer than `limit` wait, else closed here.
    void giveBack(const ConnectionParams& params, std::unique_ptr<Connection> connection, int limit);
    // `connection` closes: the connections kept for it alone close too (on this thread).
    void forget(const Connection& connection);
    // Closes every kept connection (the program ends).
    void closeAll();

private:
    ReadConnectionPool() = default;

    struct Kept {
        std::unique_ptr<Connection> connection;
        QSqlDriver* driver = nullptr; // the connection's own, moved between threads with it
    };
    struct Place;
    // The place of the connections opened with `params`, null when there is none;
    // the mutex held.
    Place* placeOf(const ConnectionParams& params) const;
    static void close(std::vector<Kept>& kept);

    QMutex mutex_;
    std::vector<std::unique_ptr<Place>> places_;
};

} // namespace nvx::db
