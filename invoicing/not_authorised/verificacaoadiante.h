#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace nvx::nfe {
class TDFeSSL;
}

namespace nvx::invoicing {

// The files of a list read, and the signature of each checked, on a thread of its
// own a few files ahead of the caller, who takes them in the list's order: the check
// of the next documents overlaps the parsing and recording of this one. Each file is
// read once; the caller parses the bytes whose signature was checked.
class VerificacaoAdiante {
public:
    struct Arquivo {
        bool lido = false; // the file could be opened
        QByteArray bytes;
        bool assinaturaConfere = false;
    };

    // `ssl` is only read by the checks, and is not changed while this object lives.
    VerificacaoAdiante(const nfe::TDFeSSL& ssl, const QStringList& caminhos);
    ~VerificacaoAdiante();
    VerificacaoAdiante(const VerificacaoAdiante&) = delete;
    VerificacaoAdiante& operator=(const VerificacaoAdiante&) = delete;

    // The next file of the list, waiting for it while the thread is behind; called
    // once for each file, in order.
    Arquivo Proximo();

private:
    void Trabalha();

    const nfe::TDFeSSL& ssl_;
    const QStringList caminhos_;
    std::mutex guarda_;
    std::condition_variable mudou_;
    std::deque<Arquivo> prontos_;
    bool parar_ = false;
    std::thread thread_;
};

} // namespace nvx::invoicing
