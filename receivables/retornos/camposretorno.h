#pragma once
// The fields of one line of a bank return file, by 1-based inclusive positions, each
// checked before it is used: a number field holds digits only, a date is a real date.
#include "platform/base/currency.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace nvx::receivables {

// The lines of a return file: Windows-1252 text split at LF, a CR before it dropped,
// blank lines at the end left out.
QStringList LinhasDoRetorno(const QByteArray& bytes);

class CamposRetorno {
public:
    // `numero` is the 1-based line number the error messages name.
    CamposRetorno(const QString& linha, int numero) : linha_(linha), numero_(numero) {}

    int numero() const { return numero_; }
    QChar caractere(int posicao) const;
    // Characters `ini` to `fim`, as they are.
    QString texto(int ini, int fim) const;
    // The same, every one an ASCII digit, else "Linha N: " + `erro`.
    QString digitos(int ini, int fim, const char* erro) const;
    // "ddmmyy" (the two-digit year within fifty years of today) or "ddmmyyyy".
    QDate data(int ini, int fim, const char* erro) const;
    // The same, answering a null date where the field is not a date.
    QDate dataOuNula(int ini, int fim) const;
    // Digits in hundredths.
    Currency valor(int ini, int fim, const char* erro) const;

    // Refuses a line shorter than `largura`, the width of layout `leiaute`.
    void exigeLargura(int largura, const char* leiaute) const;
    // The ErroRetorno naming this line.
    [[noreturn]] void falha(const QString& erro) const;

private:
    QString linha_;
    int numero_;
};

// The document read as a whole number (leading zeros dropped, one zero kept); empty
// when it is not one.
QString DocumentoNumerico(const QString& documento);

// A reason code of the bank as the history shows it: "00" is no reason.
QString MotivoRetorno(const QString& motivo);

// The history text of a status word that banks 237 and 033 share: the notary and the
// operation the reader does not foresee, each followed by the reason.
QString TextoStatusRetorno(const QString& status, const QString& motivo);

// The title lines of a one-line-per-title file (CNAB 400, BB CBR643): every line but
// the header and the trailer, each checked to be 400 characters or more, unless
// `tambem` (when given) passes it over.
void LinhasCnab400(const QStringList& linhas, const char* leiaute, const std::function<void(const CamposRetorno& c)>& titulo,
                   const std::function<bool(const CamposRetorno& c)>& tambem = {});

// The title pairs of a CNAB 240 file: each line whose position 14 is "T" (segment T)
// with the line after it, which must be its segment U; the header and the trailer are
// never read. Both lines are checked to be 240 characters or more.
void SegmentosTU(const QStringList& linhas,
                 const std::function<void(const CamposRetorno& t, const CamposRetorno& u)>& titulo);

} // namespace nvx::receivables
