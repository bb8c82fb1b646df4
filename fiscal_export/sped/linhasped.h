#pragma once
// The lines of a SPED file: "|"-delimited fields, ISO-8859-1, CR LF, written as they
// are built through one sink that counts the lines of each register and block, so
// that the closing counts of the file come from what was written.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <stdexcept>

class QIODevice;
class QTextStream;

namespace nvx::fiscal_export::sped {

// A run that cannot go on (a layout version not configured, a missing accountant, a
// failed write): the writer stops with this message and no file is kept.
class RecusaSPED : public std::runtime_error {
public:
    explicit RecusaSPED(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    const QString& mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

// A number by a pattern such as "#####0.00", "#####0.000", "000000" or "000.00": "0"
// a digit always written, "#" one written when significant, "." the place of the
// decimal comma. The value is rounded to the pattern's decimals as an exact decimal
// (halves away from zero).
QString NumeroSPED(double valor, const QString& padrao = QStringLiteral("#####0.00"));
// A pattern of NumeroSPED read once, for fields written by the hundred thousand.
struct PadraoSPED {
    explicit PadraoSPED(QStringView padrao);
    qsizetype decimais = 0, minimoInteiro = 0;
};
// NumeroSPED's text appended to `texto`.
void AcrescentaNumeroSPED(QString& texto, double valor, const PadraoSPED& padrao);
// A date as "ddmmyyyy"; empty for no date.
QString DataSPED(const QDate& data);
// A field as the layout carries it: trimmed, with "|" and control characters
// (line breaks) as blanks.
QString CampoSPED(const QString& campo);

class SaidaSPED {
public:
    // Writes into the device of the run's stream (the temporary file).
    explicit SaidaSPED(QTextStream& arquivo);
    explicit SaidaSPED(QIODevice* dispositivo) : dispositivo_(dispositivo) {}

    // Appends one field to the line being built (a "|" first when the line is new)
    // and answers the line so far.
    const QString& adi(const QString& sCampo);
    const QString& adi(double valor, const QString& padrao = QStringLiteral("#####0.00"))
    {
        return adi(NumeroSPED(valor, padrao));
    }
    const QString& adi(const QDate& data) { return adi(DataSPED(data)); }
    // A number by a pattern read once, written into the line without a text of its own.
    const QString& adi(double valor, const PadraoSPED& padrao);
    // `quantos` empty fields.
    const QString& adiVazios(int quantos);
    // Writes the line built (its first field names the register) and starts a new one.
    void gravaLinha();
    // Builds and writes a whole line.
    void linha(const QStringList& campos);

    // Lines written of a register, of a block (its first character), and of the file.
    int qtd(const QString& registro) const { return porRegistro_.value(registro); }
    int qtdBloco(QChar bloco) const { return porBloco_.value(bloco); }
    int total() const { return total_; }
    // The registers written, in the order they first appeared.
    const QStringList& registros() const { return ordem_; }

    // The frame of a block: x001 with its movement indicator ("0" data, "1" none),
    // and x990 with the block's lines, itself included.
    void abreBloco(QChar bloco, bool temDados);
    void fechaBloco(QChar bloco);

private:
    QIODevice* dispositivo_ = nullptr;
    QString vLinha;
    QHash<QString, int> porRegistro_;
    QHash<QChar, int> porBloco_;
    QStringList ordem_;
    int total_ = 0;
};

// Block 9 from the sink's counts: 9001, one 9900 per register written with its exact
// count (in the layout's `ordem`, any other after them, none for an absent register),
// the 9900 of 9900, 9990 and 9999, then 9990 and 9999.
void EscreveBloco9(SaidaSPED& s, const QStringList& ordem);

} // namespace nvx::fiscal_export::sped
