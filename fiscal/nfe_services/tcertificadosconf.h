#pragma once
// The certificate settings of a fiscal-document component; the password is held only in a transformed form.
#include <QByteArray>
#include <QString>

namespace nvx::nfe {

class TDFeSSL;

// Serial and password written reach a linked facade at once; the other sources
// are handed over when the component is created.
class TCertificadosConf {
public:
    ~TCertificadosConf();

    const QString& NumeroSerie() const { return numeroSerie_; }
    // Blanks removed, upper case.
    void SetNumeroSerie(const QString& valor);

    // The password as written; kept combined with a key made from the clock at each change.
    QByteArray Senha() const;
    void SetSenha(const QByteArray& valor);

    QString ArquivoPFX;
    QByteArray DadosPFX;
    QString URLPFX;
    bool VerificarValidade = true;

    void LigarSSL(TDFeSSL* ssl) { ssl_ = ssl; }

private:
    QString numeroSerie_;
    QByteArray senha_;   // the password combined with k_
    QByteArray k_;
    TDFeSSL* ssl_ = nullptr;
};

} // namespace nvx::nfe
