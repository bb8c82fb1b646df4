#pragma once
// The print queues of CUPS: their names, the default one, and raw jobs sent to
// them through the CUPS library (no outside program). Tests replace the service.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace nvx::device {

struct CupsServico {
    std::function<QStringList()> filas;
    std::function<QString()> filaPadrao;
    std::function<void(const QString& fila, const QString& titulo, const QByteArray& dados)> enviaRaw;
    std::function<void(const QString& fila, const QString& titulo, const QByteArray& dados, const QString& formato,
                       int copias)>
        enviaDocumento;
};

// Replaces the members given (tests); an empty service goes back to CUPS.
void setCupsServico(CupsServico servico);

QStringList cupsFilas(int timeoutMs);
QString cupsFilaPadrao(int timeoutMs);

// The queue named `nome`: the exact name, else the same name ignoring case with a
// leading "\\server\" removed; empty when there is none.
QString procuraFilaCups(const QString& nome, int timeoutMs);

// Sends `dados` as one raw job; throws ENvDevice naming `porta`.
void enviaTrabalhoRaw(const QString& porta, const QString& fila, const QString& titulo, const QByteArray& dados,
                      int timeoutMs);

// Sends `dados`, a document of MIME type `formato` ("application/pdf"), as one job of
// `copias` copies printed one-sided, for the queue's filters to render. Returns only
// once the queue accepted the whole job; otherwise throws ENvDevice with the print
// system's reason.
void enviaDocumento(const QString& fila, const QString& titulo, const QByteArray& dados, const QString& formato,
                    int copias, int timeoutMs);

} // namespace nvx::device
