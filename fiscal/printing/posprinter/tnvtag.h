#pragma once
// One tag of the receipt-printer tag language, as registered.
#include <QByteArray>
#include <QString>

namespace nvx::posprinter {

class TNvTag {
public:
    QByteArray Nome() const { return nome_; }
    // Trimmed, lower-cased, with its angle brackets added when missing.
    void setNome(const QByteArray& nome);
    QString Ajuda;
    bool EhBloco = false;
    int Sequencia = 0;

private:
    QByteArray nome_;
};

} // namespace nvx::posprinter
