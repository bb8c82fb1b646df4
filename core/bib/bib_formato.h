#pragma once
#include <QString>

// Shared routine unit Bib, theme "formats": printf-like widths and the number
// patterns of printed texts and report columns, in Brazilian form (decimal comma,
// thousands point).
namespace Bib {

// "%-7s": the text with spaces after it up to 7 columns; "%9s": spaces in front of
// it up to 9. The width is a minimum: a longer text is printed whole.
QString Formato(const char* largura, const QString& texto);

// The value by a number pattern: "#,##0.00", "###,###0.00", "###0", "##0.0" ...
// A "," anywhere among the digit marks groups the thousands; the marks after the
// "." give the decimals; the count of "0" before it the least integer digits.
// Text after the digit marks ("##0%") is printed as it stands. Halves round away
// from zero.
QString FormataNumero(const char* padrao, double valor);

// A number pattern read once, for the thousands of values of a report's column:
// each value's text is FormataNumero's, built in one piece. Safe to use from several
// threads at once.
class FormatoNumero {
public:
    explicit FormatoNumero(const char* padrao);
    QString operator()(double valor) const;

private:
    QString sufixo_;
    bool agrupa_ = false;
    int decimais_ = 0;
    int minimoInteiro_ = 0;
    double escala_ = 1;
};

// The text cut to n characters and filled with spaces up to n.
QString Ajusta(const QString& texto, int n);

// The text of a number as the data shows it: no thousands point, decimals only as
// many as it has ("10", "12,5").
QString TextoNumero(double valor);

} // namespace Bib
