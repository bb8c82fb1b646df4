/*
 * Keeps a component's certificate serial and password and passes each change on to a linked
 * facade. The same Combinar call serves to store the password and to read it back, so senha_ and
 * k_ must change together. Both setters return early on an unchanged value.
 */
#include "fiscal/nfe_services/tcertificadosconf.h"

#include "fiscal/nfe_services/tdfessl.h"

#include <QTime>

namespace nvx::nfe {

namespace {

// Each byte of `dados` exclusive-or'ed with the key byte at its place, unless the two are equal.
QByteArray Combinar(const QByteArray& dados, const QByteArray& chave)
{
    if (dados.isEmpty() || chave.isEmpty())
        return dados;
    QByteArray resultado = dados;
    // The key repeats when the data is longer: with nine key bytes, byte 9 meets key byte 0. An
    // 'a' (0x61) under '1' (0x31) is stored as 0x50, and a second pass gives 0x61 again.
    for (qsizetype i = 0; i < dados.size(); ++i) {
        const char k = chave[i % chave.size()];
        if (dados[i] != k)
            resultado[i] = char(dados[i] ^ k);
    }
    return resultado;
}

void Apagar(QByteArray& bytes)
{
    bytes.fill('\0');
    bytes.clear();
}

} // namespace

TCertificadosConf::~TCertificadosConf()
{
    Apagar(senha_);
    Apagar(k_);
}

void TCertificadosConf::SetNumeroSerie(const QString& valor)
{
    if (valor == numeroSerie_)
        return;
    QString s = valor;
    s.remove(u' ');
    numeroSerie_ = s.toUpper().trimmed();
    if (ssl_)
        ssl_->SetNumeroSerie(numeroSerie_);
}

QByteArray TCertificadosConf::Senha() const
{
    return Combinar(senha_, k_);
}

void TCertificadosConf::SetSenha(const QByteArray& valor)
{
    if (!k_.isEmpty() && Combinar(valor, k_) == senha_)
        return;
    Apagar(senha_);
    // A fresh key of nine digits for each change: 14:05:09.123 gives 140509123. It must be in
    // place before the next line combines with it.
    k_ = QTime::currentTime().toString(QStringLiteral("hhmmsszzz")).toLatin1();
    senha_ = Combinar(valor, k_);
    if (ssl_)
        ssl_->SetSenha(valor);
}

} // namespace nvx::nfe
