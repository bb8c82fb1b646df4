#pragma once
// The time-outs, size limits and trusted roots every network client of the program obeys.
#include <QString>

namespace nvx::net {

// Read from the installation settings under "Rede/": TempoConexao (seconds to
// connect, 15), TempoParado (seconds a transfer may stall, 60), LimiteHttp (bytes of
// an HTTP answer, 50 MB), LimiteDownload (bytes of a downloaded file, 1 GB) and
// ArquivoCA (a PEM file of trusted roots; empty means the system's).
struct LimitesRede {
    long tempoConexao = 15;
    long tempoParado = 60;
    qint64 limiteHttp = 50LL * 1024 * 1024;
    qint64 limiteDownload = 1024LL * 1024 * 1024;
    QString arquivoCA;

    static LimitesRede daInstalacao();
};

} // namespace nvx::net
