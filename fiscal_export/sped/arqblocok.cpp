/*
 * Writes a branch's stock position as fixed-width records straight to the device beneath the
 * caller's text stream. ARQ_BLOCOK flushes that stream, then has ArquivoBlocoK write the header
 * and, product by product, the quantities. Both kinds of record end in `grava`, which keeps the
 * running sequence number, so the header has to go first to be number 1. A value that does not fit
 * or a failed write throws RecusaSPED, which ARQ_BLOCOK turns into a warning and a false result.
 */
#include "fiscal_export/sped/arqblocok.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdatahoraservidor.h"
#include "fiscal_export/screen/arquivoexportacao.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sped/blocok.h"
#include "fiscal_export/sped/linhasped.h"
#include "platform/base/digitos.h"
#include "platform/base/windows1252.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QHash>
#include <algorithm>
#include <QIODevice>
#include <QTextStream>

namespace nvx::fiscal_export::sped {

namespace {

// A text field of the record appended to `linha`: Windows-1252 ("?" for what the code
// page lacks), line breaks and control characters as blanks, cut or blank-filled to
// its width.
void acrescentaTexto(QByteArray& linha, const QString& texto, int largura)
{
    // Twice the width is kept before converting because a character may take two UTF-16 units; the
    // exact cut is made on the bytes below, so `largura - n` cannot go negative.
    const QByteArray bytes = toWindows1252(texto.left(largura * 2));
    const qsizetype n = std::min<qsizetype>(bytes.size(), largura);
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = uchar(bytes.at(i));
        linha += c < 0x20 || c == 0x7F ? ' ' : char(c);
    }
    linha.append(largura - n, ' ');
}

QByteArray campoTexto(const QString& texto, int largura)
{
    QByteArray r;
    acrescentaTexto(r, texto, largura);
    return r;
}

void acrescentaDigitos(QByteArray& linha, qint64 numero, int largura)
{
    char digitos[32];
    // The digits are written backwards from the end of the buffer, and the returned pointer marks
    // where they start. The cast to unsigned means `numero` must not be negative.
    char* const fim = digitos + sizeof digitos;
    const char* inicio = EscreveDigitos(quint64(numero), fim, largura);
    linha.append(inicio, fim - inicio);
}

class ArquivoBlocoK {
public:
    ArquivoBlocoK(db::Connection& c, EstadoExportacao& e, QIODevice* d) : c_(c), e_(e), d_(d) {}

    void cabecalho()
    {
        e_.informa(QStringLiteral("Criando registro da empresa"), 0, 0, 0);
        const QString cgc =
            c_.scalar(QStringLiteral("SELECT CGC FROM EMPRESA WHERE FILIAL = ?"), {core::principal().vFilial}).toString();
        const QDate hoje = core::TDataHoraServidor(c_).pegaData();
        // The widths add up to 294: 3 + 8 + 6 + 14 + 263. The 6 digits that `grava` appends bring
        // the record to 300, so a change to one field must be balanced in the blanks.
        grava(QByteArray("000") + hoje.toString(QStringLiteral("ddMMyyyy")).toLatin1()
              + e_.fim.toString(QStringLiteral("MMyyyy")).toLatin1() + campoTexto(VALIDAR_DADOS(cgc).trimmed(), 14)
              + QByteArray(263, ' '));
    }

    void registros()
    {
        e_.informa(QStringLiteral("Criando registros do Bloco K"), 0, 0, 0);
        const std::vector<PosicaoEstoque> posicoes = PosicoesEstoque(c_, e_.filial, false);
        const PartesPorProduto partes = PartesEstoque(c_, e_.filial);
        int n = 0;
        for (const PosicaoEstoque& p : posicoes) {
            // The three tests are independent: a product with 5 in stock and 2 on exam gets a
            // record of type "0" and then those of type "1". Own stock has no party, so its
            // document field stays blank.
            if (p.sdant > 0)
                registro200(p, p.sdant, QStringLiteral("0"), QString());
            if (p.exame > 0)
                Reg_K200(p, partes, QStringLiteral("1"), QStringLiteral("C"));
            if (p.consig > 0)
                Reg_K200(p, partes, QStringLiteral("2"), QStringLiteral("F"));
            ++n;
            e_.informa(QString(), n, n, int(posicoes.size()));
        }
    }

private:
    // The records 200 of the product's exam or consignment rows, with the party's
    // CNPJ/CPF (`vTipo` the registry letter "C" or "F").
    void Reg_K200(const PosicaoEstoque& p, const PartesPorProduto& partes, const QString& Op, const QString& vTipo)
    {
        // A product without parts under this `Op` gives an empty list and so writes no record,
        // even when its stock row shows a quantity.
        for (const ParteEstoque& parte : partes.value(ChaveParte(p.nbook, Op)))
            registro200(p, parte.qtde, Op, documento(vTipo, parte.cliforn));
    }

    QString documento(const QString& vTipo, const QString& codigo)
    {
        const QString chave = vTipo + codigo;
        // Each party is queried once per file; an empty document is remembered as well. The
        // registry letter is part of the key because the same code may exist under both "C" and
        // "F".
        auto it = documentos_.constFind(chave);
        if (it == documentos_.cend())
            it = documentos_.insert(
                chave, VALIDAR_DADOS(c_.scalar(QStringLiteral("SELECT CGC FROM CLIFORN WHERE CODIGO = ? AND TIPO = ?"),
                                               {codigo, vTipo})
                                         .toString())
                           .trimmed());
        return it.value();
    }

    void registro200(const PosicaoEstoque& p, qint64 qtde, const QString& tipo, const QString& doc)
    {
        const QString codigo = p.nbook.toUpper();
        // A long code is refused rather than cut, since two products could otherwise end up under
        // the same 10 characters; the title, which identifies nothing, is simply cut to 30.
        if (codigo.size() > 10)
            throw RecusaSPED(QStringLiteral("O código do produto %1 tem mais de 10 caracteres e não cabe no arquivo do Bloco K.")
                                 .arg(codigo));
        // The field holds thousandths in 12 digits: a quantity of 5 is written as 5000, and the
        // largest that fits is 999,999,999.
        const qint64 milesimos = qtde * 1000;
        if (milesimos > 999999999999LL || milesimos < 0)
            throw RecusaSPED(QStringLiteral("A quantidade %1 do produto %2 não cabe no arquivo do Bloco K.").arg(qtde).arg(codigo));
        if (fim_.isEmpty())
            fim_ = e_.fim.toString(QStringLiteral("ddMMyyyy")).toLatin1();
        linha_.clear();
        linha_ += "200";
        linha_ += fim_;
        acrescentaTexto(linha_, codigo, 10);
        acrescentaTexto(linha_, p.titulo, 30);
        acrescentaDigitos(linha_, milesimos, 12);
        linha_ += tipo.toLatin1();
        acrescentaTexto(linha_, doc, 14);
        // 3 + 8 + 10 + 30 + 12 + 1 + 14 + 216 again makes 294, leaving room for the sequence
        // number.
        linha_.append(216, ' ');
        grava(linha_);
    }

    // Ends the record with its sequence number and writes it.
    void grava(QByteArray corpo)
    {
        // Incremented before use, so the numbering starts at 1 and runs on across both record
        // types. A short write counts as a failure just as a missing device does.
        acrescentaDigitos(corpo, ++sequencia_, 6);
        corpo += "\r\n";
        if (!d_ || d_->write(corpo) != corpo.size())
            throw RecusaSPED(QStringLiteral("Ocorreu um erro na gravação do arquivo. Verifique."));
    }

    db::Connection& c_;
    EstadoExportacao& e_;
    QIODevice* d_;
    QHash<QString, QString> documentos_;
    qint64 sequencia_ = 0;
    QByteArray fim_;   // the period's last day as the records write it
    QByteArray linha_; // the record being built, its buffer kept from one to the next
};

} // namespace

bool ARQ_BLOCOK(db::Connection& c, EstadoExportacao& estado, QTextStream& ArqTexto)
{
    // The records bypass the text stream, so whatever it still buffers has to reach the device
    // first or it would land after them.
    ArqTexto.flush();
    ArquivoBlocoK arquivo(c, estado, ArqTexto.device());
    try {
        arquivo.cabecalho();
        arquivo.registros();
    } catch (const RecusaSPED& r) {
        estado.informa(QStringLiteral("Processamento:"), 0, 0, 0);
        ui::warning(r.mensagem(), estado.layout);
        return false;
    }
    estado.avisoFinal = QStringLiteral("Arquivo Bloco K criado");
    return true;
}

} // namespace nvx::fiscal_export::sped
