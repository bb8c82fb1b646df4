/*
 * A producer thread reads files and checks signatures into a bounded queue that the caller empties
 * in list order. One mutex guards the queue and the stop flag, and one condition variable signals
 * both ways: room for the producer, a result for the caller.
 */
#include "invoicing/not_authorised/verificacaoadiante.h"

#include "invoicing/posterior/nfeexterna.h"

#include <QFile>

namespace nvx::invoicing {

namespace {

// Files read and checked ahead of the caller at most: a few hundred kilobytes.
constexpr std::size_t kAdiante = 32;

} // namespace

// The thread is the last member declared, so it starts once the lock, queue and flag exist.
VerificacaoAdiante::VerificacaoAdiante(const nfe::TDFeSSL& ssl, const QStringList& caminhos)
    : ssl_(ssl), caminhos_(caminhos), thread_([this] { Trabalha(); })
{
}

VerificacaoAdiante::~VerificacaoAdiante()
{
    {
        const std::lock_guard<std::mutex> trava(guarda_);
        parar_ = true;
    }
    mudou_.notify_all();
    thread_.join();
}

void VerificacaoAdiante::Trabalha()
{
    for (const QString& caminho : caminhos_) {
        {
            std::unique_lock<std::mutex> trava(guarda_);
            mudou_.wait(trava, [this] { return parar_ || prontos_.size() < kAdiante; });
            if (parar_)
                return;
        }
        Arquivo a;
        QFile f(caminho);
        // A file that does not open still yields an entry, keeping results aligned with the list.
        if (f.open(QIODevice::ReadOnly)) {
            a.lido = true;
            a.bytes = f.readAll();
            a.assinaturaConfere = AssinaturaNFeExternaConfere(ssl_, a.bytes);
        }
        {
            const std::lock_guard<std::mutex> trava(guarda_);
            prontos_.push_back(std::move(a));
        }
        mudou_.notify_all();
    }
}

VerificacaoAdiante::Arquivo VerificacaoAdiante::Proximo()
{
    std::unique_lock<std::mutex> trava(guarda_);
    mudou_.wait(trava, [this] { return !prontos_.empty(); });
    Arquivo a = std::move(prontos_.front());
    prontos_.pop_front();
    trava.unlock();
    mudou_.notify_all();
    return a;
}

} // namespace nvx::invoicing
