#pragma once
#include "platform/db/query.h"

namespace nvx::db {
class Connection;
}

namespace nvx::core {

// The shared data module: the datasets that many screens use in common, all on the
// one connection of the run. It lives from the connection's opening to the end.
class TDM {
public:
    explicit TDM(db::Connection& connection);

    db::Connection& connection() const { return conn_; }

    // Scratch queries shared by everyone: each user replaces the text and reopens.
    db::Query Tab;
    db::Query Aux;
    // The one scratch row of the lookup combo boxes of the filter screens.
    db::Query AxLkp;

private:
    db::Connection& conn_;
};

// The data module of the running program (null before the connection opens).
extern TDM* DM;

} // namespace nvx::core
