/*
 * Takes the company name, its CNPJ or CPF and the issuing authority's name out of the text of
 * X.509 names. Both setters cut the common name through DepoisDoCN and do nothing when the text is
 * unchanged. A number that fails validation leaves CNPJ empty.
 */
#include "fiscal/nfe_services/tdadoscertificado.h"

#include "fiscal/nfe_model/identificadores.h"

namespace nvx::nfe {

namespace {

// The text after the first "CN=" up to the first of `fins` found (else the end); null without "CN=".
QString DepoisDoCN(const QString& nome, std::initializer_list<QStringView> fins, qsizetype* fim = nullptr)
{
    const qsizetype cn = nome.indexOf(QLatin1String("CN="));
    if (cn < 0)
        return QString();
    const qsizetype inicio = cn + 3;
    // The order of the list decides, not the place in the text: for an issuer, "RFB" is sought
    // before the comma.
    for (QStringView f : fins) {
        const qsizetype p = nome.indexOf(f, inicio);
        if (p >= 0) {
            if (fim)
                *fim = p;
            return nome.mid(inicio, p - inicio);
        }
    }
    if (fim)
        *fim = -1;
    return nome.mid(inicio);
}

} // namespace

void TDadosCertificado::SetSubjectName(const QString& valor)
{
    if (valor == subjectName_)
        return;
    subjectName_ = valor;
    qsizetype doisPontos = -1;
    razaoSocial_ = DepoisDoCN(valor, {u":"}, &doisPontos);
    if (doisPontos < 0)
        razaoSocial_ = DepoisDoCN(valor, {u","});
    CNPJ.clear();
    if (doisPontos < 0)
        return;
    // An 11-digit CPF fits too: from "12345678909, OU=X" the 14 characters are "12345678909, O",
    // and the filter leaves the 11 digits.
    QString digitos = valor.mid(doisPontos + 1, 14);
    digitos.removeIf([](QChar c) { return !c.isDigit(); });
    if (CNPJValido(digitos) || CPFValido(digitos))
        CNPJ = digitos;
}

void TDadosCertificado::SetIssuerName(const QString& valor)
{
    if (valor == issuerName_)
        return;
    issuerName_ = valor;
    certificadora_ = DepoisDoCN(valor, {u"RFB", u","}).trimmed();
}

} // namespace nvx::nfe
