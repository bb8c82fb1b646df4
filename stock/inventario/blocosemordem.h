#pragma once
#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace nvx::stock {

// The bytes of one file made at once by several threads, each a range of its rows
// (ranges numbered in file order), handed in chunks to the one thread that writes
// them, range after range. Few chunks are held: a thread making a range the writer
// has not reached waits once `limite` chunks wait in all, and the one making the
// range being written waits while four of its own wait. Each maker makes its ranges
// one after another in increasing order (as they are taken from a counter), so the
// range being written is always being made or made, and never waits on the others:
// the file always goes on.
class BlocosEmOrdem {
public:
    BlocosEmOrdem(int faixas, int limite);

    // Hands over a chunk of range `faixa`. False once the work is stopped.
    bool entrega(int faixa, QByteArray bloco);
    // Range `faixa` has no more chunks.
    void terminaFaixa(int faixa);
    // The writer's next chunk in file order, waiting for it; false when the last range
    // has ended or the work is stopped.
    bool proximo(QByteArray& bloco);
    // Stops the work: whoever waits goes on, every later call answers false.
    void para();

private:
    struct Faixa {
        std::deque<QByteArray> blocos;
        bool terminada = false;
    };
    std::mutex m_;
    std::condition_variable mudou_;
    std::vector<Faixa> faixas_;
    size_t atual_ = 0;
    int guardados_ = 0;
    int limite_;
    bool parado_ = false;
};

} // namespace nvx::stock
