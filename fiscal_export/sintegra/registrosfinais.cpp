/*
 * Builds the closing records of a Sintegra file from the database and hands each finished
 * fixed-width line to x.grava. The writers share one run state, x, which gives them the period,
 * the branch filter, the connection and the progress steps. Registro61R and Registro74 report each
 * product they write through x.incluiProduto, and Registro75 writes one record per code in
 * x.produtos, so it has to run after them. A refusal is thrown as RecusaSintegra and ends the
 * writer partway, while a missing accountant in Registros88 gives a message and false.
 */
#include "fiscal_export/sintegra/registrosfinais.h"
#include "core/sistema/principal.h"
#include "fiscal_export/screen/arquivoexportacao.h"
#include "fiscal_export/screen/detalhenf.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sintegra/execucaosintegra.h"
#include "fiscal_export/sintegra/registrofixo.h"
#include "platform/base/digitos.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QSqlQuery>
#include <vector>

namespace nvx::fiscal_export::sintegra {

namespace {

// The notes of series "D" of the period, with their customer items.
QString notasSerieD(ExecucaoSintegra& x, QVariantList& valores)
{
    // The two dates are bound before filtroFilial adds its own values, because placeholders are
    // filled by position: BETWEEN comes first, the branch condition last. A caller passes an empty
    // list and puts no placeholder in the text before this FROM. The period tests DTCAD, while
    // Registro61 groups by DTEMISSAO.
    valores << x.e.inicio << x.e.fim;
    return QStringLiteral(" FROM NFISCAL N JOIN MOVCLI M ON M.NPED = N.NPED WHERE N.SERIE = 'D' AND N.DTCAD BETWEEN ? AND ?")
        + x.filtroFilial(QStringLiteral("N.FILIAL"), valores);
}

// Who holds a product's stock of a possession code: the party of the latest
// operation of that kind with the product.
struct Possuidor {
    // registro74 places cnpj with fixo, which takes no width, so it must already have its 14
    // characters here.
    QString cnpj, ie, uf;
};

// Consigned stock is searched among supplier movements (MOVFOR, party type F, OP 5), examined
// stock among customer movements (MOVCLI, type C, OP 1). The latest operation is the one with the
// highest NPED; no date is compared. When none is found the function throws, so no record with
// code 2 or 3 is written for that product.
Possuidor possuidor(ExecucaoSintegra& x, const QString& nbook, bool consignacao)
{
    // nbook is bound first because M.NBOOK = ? stands before the branch condition that replaces
    // %4.
    QVariantList valores{nbook};
    const QString filial = x.filtroFilial(QStringLiteral("C.FILIAL"), valores);
    const QString sql =
        QStringLiteral("SELECT P.CGC, P.INSCR, P.ESTADO FROM CTR C JOIN %1 M ON M.NPED = C.NPED "
                       "JOIN CLIFORN P ON P.CODIGO = C.CLIFORN AND P.TIPO = '%2' WHERE M.NBOOK = ? AND C.OP = '%3'%4 "
                       "ORDER BY C.NPED DESC LIMIT 1")
            .arg(consignacao ? QStringLiteral("MOVFOR") : QStringLiteral("MOVCLI"),
                 consignacao ? QStringLiteral("F") : QStringLiteral("C"), consignacao ? QStringLiteral("5") : QStringLiteral("1"),
                 filial);
    QSqlQuery& q = x.c.select(sql, valores);
    if (!q.next()) {
        q.finish();
        throw RecusaSintegra(QStringLiteral("Sintegra: registro 74 do produto %1 — não foi encontrado quem detém o estoque %2.")
                                 .arg(nbook, consignacao ? QStringLiteral("em consignação") : QStringLiteral("em exame")));
    }
    LinhaParticipante parte{q.value(0).toString(), q.value(1).toString(), q.value(2).toString().trimmed(), QString()};
    q.finish();
    // The party's number and registration as the documents carry them.
    DocumentoAtual doc;
    preparaDocumento({QString(), QString(), QString(), QString(), QString(), QStringLiteral("NF"), QString()}, parte, doc,
                     nullptr);
    // A party with a blank state is given x.e.vUFEmpr instead.
    return {doc.vCNPJ, doc.vIE, parte.ESTADO.isEmpty() ? x.e.vUFEmpr : parte.ESTADO};
}

// Writes one inventory line; p is null for stock with code 1 and names the holder for the other
// codes. Quantity and value are cut, not rounded as in 61 and 61R: 5 units at 30.00 give 5000
// thousandths and 15000 cents.
void registro74(ExecucaoSintegra& x, const QDate& data, const QString& nbook, qint64 qtde, Currency preco,
                const QString& codigo, const Possuidor* p)
{
    const Currency quantidade = Currency::fromUnits(qtde);
    RegistroFixo r(QStringLiteral("74"), QStringLiteral("do produto ") + nbook);
    r.data(data)
        .texto(nbook, 14)
        .numero(milesimosTruncados(quantidade), 13, QStringLiteral("quantidade"))
        .numero(centavosTruncados(produto(preco, quantidade)), 13, QStringLiteral("valor"))
        .fixo(codigo);
    // Both branches must fill the same 30 positions or the record misses its 126 characters: 14
    // for the number, 14 for the registration and 2 for the state. Without a holder that is 14
    // zeros and 16 blanks.
    if (p)
        r.fixo(p->cnpj).texto(p->ie, 14).texto(p->uf, 2);
    else
        r.zeros(14).brancos(16);
    r.brancos(45);
    x.grava(QStringLiteral("74"), r.fecha(QStringLiteral("REGISTRO 74 - TAMANHO DIFERE DE 126 CARACTERES")));
    x.incluiProduto(nbook);
}

QString centesimos(double valor, int largura)
{
    // 33.33 at width 5 becomes "03333" and 18 at width 4 becomes "1800". rightJustified only pads,
    // so a value with more digits than the width comes back longer.
    return QString::number(centavosArredondados(Currency::fromDouble(valor))).rightJustified(largura, QLatin1Char('0'));
}

} // namespace

QString AliquotaSintegra(double aliquota)
{
    if (aliquota <= 0)
        return QStringLiteral("0000");
    // In hundredths of a percent: whole rates give the published form, a rate with
    // decimals keeps them (7.5 gives "0750").
    return QString::number(centavosArredondados(Currency::fromDouble(aliquota))).rightJustified(4, QLatin1Char('0')).left(4);
}

// Writes one record per day of issue and ICMS rate. The test for cancelled notes sits inside each
// SUM and not in the WHERE, so their numbers still reach MIN and MAX: with notes 100 and 101 at
// 18% and 101 cancelled, the range is 100 to 101 and the amounts are those of 100. COALESCE keeps
// a note with a null ES in the sums; a plain comparison with null would send it to the ELSE 0.
void Registro61(ExecucaoSintegra& x)
{
    QVariantList valores;
    const QString de = notasSerieD(x, valores);
    // The note range of the day spans every number; cancelled notes add nothing to the sums.
    QSqlQuery& q = x.c.select(
        QStringLiteral("SELECT N.DTEMISSAO, M.ALIQICMS, MIN(N.NF), MAX(N.NF), "
                       "SUM(CASE WHEN COALESCE(N.ES, '') <> 'C' THEN M.QTDE * M.PRUNIT ELSE 0 END), "
                       "SUM(CASE WHEN COALESCE(N.ES, '') <> 'C' THEN M.BASEICMS ELSE 0 END), "
                       "SUM(CASE WHEN COALESCE(N.ES, '') <> 'C' THEN M.VICMS ELSE 0 END)")
            + de + QStringLiteral(" GROUP BY N.DTEMISSAO, M.ALIQICMS ORDER BY N.DTEMISSAO, M.ALIQICMS"),
        valores);
    while (q.next()) {
        const QDate dia = q.value(0).toDate();
        const Currency total = moedaDe(q.value(4));
        const Currency base = moedaDe(q.value(5));
        RegistroFixo r(QStringLiteral("61"), QStringLiteral("de ") + dia.toString(QStringLiteral("dd/MM/yyyy")));
        // The fixed text fills three fields in seven positions: 02, then U with two blanks, then
        // 00. The untaxed value is the total less the base, so items of 10.00 with no base appear
        // there in full, as 1000.
        r.brancos(28)
            .data(dia)
            .fixo(QStringLiteral("02U  00"))
            .numero(q.value(2).toLongLong(), 6, QStringLiteral("número inicial"))
            .numero(q.value(3).toLongLong(), 6, QStringLiteral("número final"))
            .numero(centavosArredondados(total), 13, QStringLiteral("valor total"))
            .numero(centavosArredondados(base), 13, QStringLiteral("base do ICMS"))
            .numero(centavosArredondados(moedaDe(q.value(6))), 12, QStringLiteral("ICMS"))
            .numero(centavosArredondados(total - base), 13, QStringLiteral("isenta ou não tributada"))
            .zeros(13)
            .fixo(AliquotaSintegra(q.value(1).toDouble()))
            .brancos(1);
        x.grava(QStringLiteral("61"), r.fecha(QStringLiteral("REGISTRO 61:\nO TAMANHO DIFERE DOS 126 CARACTERES DO LAYOUT!!!\n"
                                                             "TAMANHO GERADO: %1 CARACTERES.")
                                                  .arg(r.tamanho())));
    }
    q.finish();
}

void Registro61R(ExecucaoSintegra& x)
{
    // The sums cover the whole period by product and rate, so a product sold at 18% and at 7% gets
    // two records. No note range is needed here, so cancelled notes are dropped by a condition
    // added after the WHERE of notasSerieD.
    QVariantList valores;
    const QString de = notasSerieD(x, valores);
    QSqlQuery& q = x.c.select(QStringLiteral("SELECT UPPER(M.NBOOK), M.ALIQICMS, SUM(M.QTDE), SUM(M.QTDE * M.PRUNIT)") + de
                                  + QStringLiteral(" AND COALESCE(N.ES, '') <> 'C' GROUP BY UPPER(M.NBOOK), M.ALIQICMS "
                                                   "ORDER BY UPPER(M.NBOOK), M.ALIQICMS"),
                              valores);
    while (q.next()) {
        const QString nbook = q.value(0).toString().trimmed();
        const qint64 valor = centavosArredondados(moedaDe(q.value(3)));
        RegistroFixo r(QStringLiteral("61R"), QStringLiteral("do produto ") + nbook);
        // The month comes from the start of the period alone. The item total fills both the value
        // and the base fields.
        r.fixo(x.e.inicio.toString(QStringLiteral("MMyyyy")))
            .texto(nbook, 14)
            .numero(milesimosArredondados(moedaDe(q.value(2))), 13, QStringLiteral("quantidade"))
            .numero(valor, 16, QStringLiteral("valor"))
            .numero(valor, 16, QStringLiteral("base do ICMS"))
            .fixo(AliquotaSintegra(q.value(1).toDouble()))
            .brancos(54);
        // Handed over as "61" like the daily record, because record 90 counts types by their first
        // two characters.
        x.grava(QStringLiteral("61"), r.fecha(QStringLiteral("REGISTRO 61R:\nO TAMANHO DIFERE DOS 126 CARACTERES DO LAYOUT!!!\n"
                                                             "TAMANHO GERADO: %1 CARACTERES.")
                                                  .arg(r.tamanho())));
        x.incluiProduto(nbook);
    }
    q.finish();
}

void Registro74(ExecucaoSintegra& x)
{
    x.etapa(QStringLiteral("Processamento: Gerando registros tipo 74"), 0);
    // Only the inventory of the last 31 December: the previous year's for a January
    // file, the same year's for a December file.
    const int ano = x.e.inicio.month() == 1 ? x.e.inicio.year() - 1 : x.e.inicio.year();
    // A period starting in January 2027 and one starting in December 2026 both need 2026-12-31.
    // Any other month also takes the December of its own year.
    const QDate inventario(ano, 12, 31);
    const QDate dataEmpresa = x.c.scalar(QStringLiteral("SELECT DTINVENTARIO FROM EMPRESA WHERE FILIAL = ?"),
                                         {core::principal().vFilial})
                                  .toDate();
    // This comes before any stock is read. A null DTINVENTARIO also differs from the wanted date,
    // so it is refused too.
    if (dataEmpresa != inventario)
        throw RecusaSintegra(QStringLiteral("Gere o Inventário INTERNO de 31/12 antes de continuar."));

    // One MOVEST row, with its quantities in whole units. Rows are neither grouped nor summed, so
    // a product with a row in each of two selected branches is written once for each.
    struct Posicao {
        QString nbook;
        qint64 sdant, consig, exame;
        Currency preco;
    };
    // The rows are copied and the query finished before any record is written: the progress needs
    // their count, and possuidor runs its own select while the positions are being walked.
    std::vector<Posicao> posicoes;
    {
        QVariantList valores;
        QSqlQuery& q = x.c.select(QStringLiteral("SELECT NBOOK, SDANT, CONSIG, EXAME, PRECO FROM MOVEST WHERE 1 = 1")
                                      + x.filtroFilial(QStringLiteral("FILIAL"), valores) + QStringLiteral(" ORDER BY NBOOK"),
                                  valores);
        while (q.next())
            posicoes.push_back({q.value(0).toString().trimmed().toUpper(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                                q.value(3).toLongLong(), moedaDe(q.value(4))});
        q.finish();
    }
    x.etapa(QStringLiteral("Processamento: Gerando registros tipo 74"), int(posicoes.size()));
    for (const Posicao& p : posicoes) {
        // The three quantities are tested separately, so one product can give three records: 5, 2
        // and 1 write codes 1, 3 and 2. A quantity of zero or less writes nothing and does not put
        // the product on the list for record 75.
        if (p.sdant > 0)
            registro74(x, inventario, p.nbook, p.sdant, p.preco, QStringLiteral("1"), nullptr);
        if (p.consig > 0) {
            const Possuidor dono = possuidor(x, p.nbook, true);
            registro74(x, inventario, p.nbook, p.consig, p.preco, QStringLiteral("3"), &dono);
        }
        if (p.exame > 0) {
            const Possuidor dono = possuidor(x, p.nbook, false);
            registro74(x, inventario, p.nbook, p.exame, p.preco, QStringLiteral("2"), &dono);
        }
        x.avanca();
    }
}

// Describes each code from the first source that knows it: the product table, then the coupon
// items, then a fixed text. A code missing from LIVROS keeps its rates at 0, so its tax fields are
// zeros.
void Registro75(ExecucaoSintegra& x)
{
    x.etapa(QStringLiteral("Processamento: Gerando registros tipo 75"), int(x.produtos.size()));
    for (const QString& codigo : x.produtos) {
        QString descricao, unidade;
        double ipi = 0, icms = 0, reducao = 0, st = 0;
        Currency preco;
        bool achou = false;
        {
            // The LEFT JOIN keeps a product whose type has no TIPO_PRODUTO row; its unit is then
            // empty and its rates read as 0.
            QSqlQuery& q = x.c.select(QStringLiteral("SELECT L.TITLE, T.UN, T.IPI, T.ICMS, T.REDICMS, T.ST, L.SELLPR FROM LIVROS L "
                                                     "LEFT JOIN TIPO_PRODUTO T ON T.CODIGO = L.TPPROD WHERE L.NBOOK = ?"),
                                      {codigo});
            if (q.next()) {
                // Set by the row and not by the title, so a product with an empty title is not
                // looked up among the coupon items.
                achou = true;
                descricao = q.value(0).toString().trimmed();
                unidade = q.value(1).toString().trimmed();
                ipi = q.value(2).toDouble();
                icms = q.value(3).toDouble();
                reducao = q.value(4).toDouble();
                st = q.value(5).toDouble();
                preco = moedaDe(q.value(6));
            }
            q.finish();
        }
        if (!achou) {
            // A code of the point of sale that is not a product: the coupon item names it.
            QSqlQuery& q = x.c.select(QStringLiteral("SELECT DESCRICAO, UNIDADE FROM R05 WHERE CODIGO = ? "
                                                     "ORDER BY FILIAL, NPED, NITEM LIMIT 1"),
                                      {codigo});
            if (q.next()) {
                descricao = q.value(0).toString().trimmed();
                unidade = q.value(1).toString().trimmed();
            } else {
                descricao = QStringLiteral("LIVROS DIVERSOS");
            }
            q.finish();
        }
        if (unidade.isEmpty())
            unidade = QStringLiteral("UN");
        RegistroFixo r(QStringLiteral("75"), QStringLiteral("do produto ") + codigo);
        r.fixo(x.e.vDataIni)
            .fixo(x.e.vDataFim)
            .texto(codigo, 14)
            .texto(x.e.consultas.AchaNCM(codigo), 8)
            .texto(descricao.left(53), 53)
            .texto(unidade, 6)
            .digitos(centesimos(ipi, 5), 5, QStringLiteral("IPI"))
            .digitos(centesimos(icms, 4), 4, QStringLiteral("ICMS"))
            .digitos(centesimos(reducao, 5), 5, QStringLiteral("redução da base"));
        if (st > 0) {
            // The sale price times (100 + ST %): the base in cents, rounded.
            const Currency base = produto(preco, Currency::fromDouble(100 + st));
            // Multiplying by 140 instead of 1.40 gives cents at once: a price of 50.00 with ST of
            // 40% gives 7000, that is 70.00. Adding half of Scale before the whole-number division
            // rounds halves up.
            r.numero((base.raw() + Currency::Scale / 2) / Currency::Scale, 13, QStringLiteral("base do ICMS ST"));
        }
        else
            r.zeros(13);
        x.grava(QStringLiteral("75"), r.fecha(QStringLiteral("REGISTRO 75 - TAMANHO DIFERE DE 126 CARACTERES")));
        x.avanca();
    }
}

// Record 8804 goes out before the accountant is looked up, so when the answer is false it has
// already been handed to x.grava.
bool Registros88(ExecucaoSintegra& x)
{
    const QString filial = core::principal().vFilial;
    {
        QSqlQuery& q = x.c.select(QStringLiteral("SELECT INSCR, EMAIL, DTINICIO, CRT FROM EMPRESA WHERE FILIAL = ?"), {filial});
        const bool tem = q.next();
        RegistroFixo r(QStringLiteral("8804"), QString());
        // Without an EMPRESA row the record is still written, with empty texts, a null date and
        // the final code "2". Only a CRT of 3 gives "1".
        r.texto(SoDigitos(tem ? q.value(0).toString() : QString()), 9)
            .fixo(x.e.inicio.toString(QStringLiteral("yyyyMM")))
            .fixo(QStringLiteral("N"))
            .zeros(26)
            .texto(tem ? q.value(1).toString() : QString(), 40)
            .data(tem ? q.value(2).toDate() : QDate())
            .fixo(QStringLiteral("5210"))
            .fixo(tem && q.value(3).toInt() == 3 ? QStringLiteral("1") : QStringLiteral("2"))
            .brancos(27);
        q.finish();
        x.grava(QStringLiteral("88"), r.fecha());
    }
    // The accountant's key is the text CTD followed by the branch, such as CTD001.
    QSqlQuery& q = x.c.select(QStringLiteral("SELECT CGC, CPF, CRC, NOME, TELCOM, EMAIL FROM CONTADOR WHERE CODIGO = ?"),
                              {QVariant(QStringLiteral("CTD") + filial)});
    if (!q.next()) {
        q.finish();
        ui::warning(QStringLiteral("Contador não cadastrado ou não configurado na tabela de empresa"), QStringLiteral("Atenção!"));
        return false;
    }
    const QString cgc = VALIDAR_DADOS(q.value(0).toString().trimmed());
    RegistroFixo r(QStringLiteral("8805"), QString());
    // The CPF is used only when VALIDAR_DADOS leaves nothing of the CGC.
    r.texto(cgc.isEmpty() ? VALIDAR_DADOS(q.value(1).toString().trimmed()) : cgc, 14)
        .texto(q.value(2).toString(), 10)
        .texto(q.value(3).toString(), 40)
        .texto(q.value(4).toString(), 12)
        .texto(q.value(5).toString(), 40)
        .brancos(6);
    q.finish();
    x.grava(QStringLiteral("88"), r.fecha());
    return true;
}

} // namespace nvx::fiscal_export::sintegra
