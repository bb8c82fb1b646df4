/*
 * Runs queued reads on one worker thread that opens, uses and destroys its own connection. envia
 * queues a request and returns its future; the worker fulfils it with completion or the exception
 * caught. The mutex guards both the queue and the stop flag.
 */
#include "stock/recalculo/leitoradiantado.h"
#include "platform/db/connection.h"

#include <exception>
#include <latch>

namespace nvx::stock {

LeitorAdiantado::LeitorAdiantado(const db::Connection& base)
{
    // The parameters and the schema are taken before the constructor answers.
    std::latch pronto(1);
    fio_ = std::thread([this, &base, &pronto] {
        db::ConnectionParams params = base.params();
        // Only the pointer is taken, and it is used after the constructor may have returned, so
        // the schema must outlive that.
        const db::Schema* schema = base.schema();
        pronto.count_down();
        params.readOnly = params.backend == db::Backend::SQLite;
        db::Connection c;
        std::exception_ptr falha;
        try {
            c.open(params);
            c.setSchema(schema);
        } catch (...) {
            falha = std::current_exception();
        }
        for (;;) {
            Pedido p;
            {
                std::unique_lock<std::mutex> trava(m_);
                cv_.wait(trava, [this] { return parar_ || !fila_.empty(); });
                // Tested before the queue, so pending requests are dropped and their futures
                // report a broken promise.
                if (parar_)
                    return;
                p = std::move(fila_.front());
                fila_.pop_front();
            }
            try {
                // A failed opening does not end the thread; each request is answered with that
                // same exception.
                if (falha)
                    std::rethrow_exception(falha);
                p.leitura(c);
                p.fim.set_value();
            } catch (...) {
                p.fim.set_exception(std::current_exception());
            }
        }
    });
    pronto.wait();
}

LeitorAdiantado::~LeitorAdiantado()
{
    {
        const std::lock_guard<std::mutex> trava(m_);
        parar_ = true;
    }
    cv_.notify_all();
    fio_.join();
}

std::future<void> LeitorAdiantado::envia(std::function<void(db::Connection&)> leitura)
{
    Pedido p{std::move(leitura), {}};
    std::future<void> r = p.fim.get_future();
    {
        const std::lock_guard<std::mutex> trava(m_);
        fila_.push_back(std::move(p));
    }
    cv_.notify_one();
    return r;
}

} // namespace nvx::stock
