#pragma once

namespace nvx::db {

class Connection;

// One business step as one transaction: begun on construction, rolled back by the
// destructor unless commit() was called, so an exception leaving the scope undoes
// all of it. Guards nest: an inner guard is a savepoint of the outer transaction.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();

private:
    Connection& connection_;
    bool open_ = true;
};

} // namespace nvx::db
