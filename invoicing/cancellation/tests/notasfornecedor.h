#pragma once
// Supplier NF-e files as a supplier's system writes them: the document signed with a
// test certificate and wrapped with its authorisation protocol, each part of which a
// test can spoil.
#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <memory>

namespace nvx::nfe {
class TNFe;
}

class CertificadosDeTeste;

struct NotaFornecedor {
    QString emitente = QStringLiteral("11222333000181");
    QString destinatario = QStringLiteral("12345678000199");
    int serie = 1;
    int numero = 1234;
    QDate emissao{2026, 3, 5};
    // The protocol's status; 0 writes no protocol.
    int cStat = 100;
    // A protocol of another key, a protocol digest of another signature, a document
    // changed after it was signed.
    bool outraChave = false;
    bool outroDigest = false;
    bool adulterada = false;
    // Changes the document before it is written and signed (items, totals, references).
    std::function<void(nvx::nfe::TNFe&)> ajuste;
};

class GeradorNotasFornecedor {
public:
    GeradorNotasFornecedor();
    ~GeradorNotasFornecedor();
    // The file's bytes; `chave` gets the document's access key.
    QByteArray xml(const NotaFornecedor& n, QString* chave = nullptr);
    // The document's digest, for protocols written by hand.
    static QString digest(const QByteArray& xml);

private:
    std::unique_ptr<CertificadosDeTeste> certs_;
    QString pfx_;
};
