#pragma once
// The data of one certificate: serial, thumbprint, subject with the company name and CNPJ it carries, issuer, expiry.
#include <QDateTime>
#include <QString>

namespace nvx::nfe {

enum TSSLTipoCertificado { tpcDesconhecido, tpcA1, tpcA3 };

class TDadosCertificado {
public:
    QString NumeroSerie;
    QString ThumbPrint;
    QString CNPJ;   // may hold an 11-digit CPF
    QDateTime DataVenc;   // end of validity, local time
    TSSLTipoCertificado Tipo = tpcDesconhecido;
    QString DERBase64;

    const QString& SubjectName() const { return subjectName_; }
    // Derives RazaoSocial and CNPJ from the common name "NAME:CNPJ".
    void SetSubjectName(const QString& valor);
    const QString& RazaoSocial() const { return razaoSocial_; }

    const QString& IssuerName() const { return issuerName_; }
    // Derives Certificadora from the issuer's common name.
    void SetIssuerName(const QString& valor);
    const QString& Certificadora() const { return certificadora_; }

    void Clear() { *this = TDadosCertificado(); }

private:
    QString subjectName_;
    QString razaoSocial_;
    QString issuerName_;
    QString certificadora_;
};

} // namespace nvx::nfe
