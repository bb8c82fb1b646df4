#pragma once
// What the benchmarks over a generated database share: the database with its
// connection and data module, and the main routine that frees them before the
// program ends (the connections must close while the SQL layer is still there).
#include "core/sistema/tdm.h"
#include "platform/db/connection.h"
#include "platform/testing/dbfixture.h"
#include "platform/testing/screendriver.h"
#include <benchmark/benchmark.h>
#include <memory>
#include <span>

namespace nvx::bench {

struct BaseBench {
    std::unique_ptr<nvx::testing::TempDatabase> db;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<core::TDM> dm;
};

inline int rodaBenchmarks(int argc, char** argv, std::span<BaseBench> bases)
{
    nvx::testing::ensureApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    core::DM = nullptr;
    for (BaseBench& b : bases) {
        b.dm.reset();
        b.conn.reset();
        b.db.reset();
    }
    return 0;
}

} // namespace nvx::bench
