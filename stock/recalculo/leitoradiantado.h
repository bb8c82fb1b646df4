#pragma once
#include <deque>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace nvx::db {
class Connection;
}

// A connection of its own, on a thread of its own, to the database another
// connection is open on, reading what it is handed while the caller goes on with its
// own work: a rebuild's next batch read while the current one writes. Reads run one
// at a time in the order handed, each as a statement of its own (it sees what was
// committed when it began), and only read.
namespace nvx::stock {

class LeitorAdiantado {
public:
    // Opens its connection on its thread, with `base`'s parameters and schema.
    explicit LeitorAdiantado(const db::Connection& base);
    // Lets the read in progress end; those not yet begun are dropped.
    ~LeitorAdiantado();
    LeitorAdiantado(const LeitorAdiantado&) = delete;
    LeitorAdiantado& operator=(const LeitorAdiantado&) = delete;

    // Hands `leitura` to the reader's connection; the answer tells when it ended,
    // carrying its failure (also the failure to open the connection).
    std::future<void> envia(std::function<void(db::Connection&)> leitura);

private:
    struct Pedido {
        std::function<void(db::Connection&)> leitura;
        std::promise<void> fim;
    };

    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Pedido> fila_;
    bool parar_ = false;
    std::thread fio_;
};

} // namespace nvx::stock
