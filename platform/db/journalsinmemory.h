#pragma once
#include <QVariant>

namespace nvx::db {

class Connection;

// On the file engine a statement that may fail after changing rows (an insert that
// fires a trigger, an insert ... on conflict, any statement under a savepoint) copies
// the pages it changes to a statement journal. The engine moves that journal to a
// temporary file once it holds more than a few pages, and from then on every such
// statement of the transaction writes its pages to the file, two system calls a page.
// While one of these lives the journals stay in memory (each is no larger than the
// pages one statement or savepoint touches). The setting is taken when it is made,
// outside a transaction, and put back when it goes; inside a transaction, and on the
// server engine, it does nothing.
class JournalsInMemory {
public:
    explicit JournalsInMemory(Connection& conn);
    ~JournalsInMemory();
    JournalsInMemory(const JournalsInMemory&) = delete;
    JournalsInMemory& operator=(const JournalsInMemory&) = delete;

private:
    Connection& conn_;
    QVariant before_;
};

} // namespace nvx::db
