/*
 * Writes the SINTEGRA file of a period as fixed-width records, in one run driven by ARQ_SINTEGRA.
 * The company's records come first, then a registry check of the parties can end the run before an
 * invoice is written. The invoices are loaded once as an ordered list with their (CFOP, rate)
 * sums, and four passes over that list write records 50, 51, 53 and 54. Pass 50 fills in each
 * invoice's party and number, which the later passes depend on. The other records follow, and
 * record 90 closes the file with the counts. A RecusaSintegra thrown during the run becomes a
 * warning and a false result.
 */
#include "fiscal_export/sintegra/arqsintegra.h"
#include "core/sistema/principal.h"
#include "fiscal_export/screen/arquivoexportacao.h"
#include "fiscal_export/screen/detalhenf.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sintegra/execucaosintegra.h"
#include "fiscal_export/sintegra/registro60.h"
#include "fiscal_export/sintegra/registrofixo.h"
#include "fiscal_export/sintegra/registrosfinais.h"
#include "platform/base/digitos.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QSqlQuery>
#include <QHash>
#include <QTextStream>
#include <vector>

namespace nvx::fiscal_export::sintegra {

namespace {

const QString kAtencaoSintegra = QStringLiteral("Atenção!");

// The sums of one (CFOP, rate) group of a document's items.
struct GrupoCfop {
    QString cfop;
    double aliquota = 0;
    Currency tliq, baseicms, basest, vicms, vst, baseipi, vipi, voutro, despesas;
    // `despesas` already contains `voutro`, so adding that field too would count it twice. With
    // tliq 1000, vst 50, vipi 30 and despesas 20 the total is 1100.
    Currency total() const { return tliq + vst + vipi + despesas; }
};

// A document of the period as the passes write it.
struct DocumentoSintegra {
    LinhaNotaFiscal nf;
    QDate emissao;
    bool nossa = false;
    qint64 nped = 0;
    // Empty until pass 50 copies the prepared document into it; the header fields of records 51,
    // 53 and 54 are read from here.
    DocumentoAtual atual;
    std::vector<GrupoCfop> grupos;
    bool cancelada() const { return nf.ES == QLatin1String("C"); }
};

// The code alone is not enough, because the registry is joined by code and kind: customer 15 and
// supplier 15 are two parties, with the keys "CL|15" and "FF|15".
QString chaveParticipante(const QString& cliforn, const QString& tipocf)
{
    return tipocf + QLatin1Char('|') + cliforn;
}

QString emitente(const DocumentoSintegra& d)
{
    // Issued by the company or by the third party, as the invoice records it.
    return d.nossa ? QStringLiteral("P") : QStringLiteral("T");
}

QString ondeNF(const DocumentoSintegra& d)
{
    return QStringLiteral("da NF ") + d.atual.vNumNF;
}

// Besides writing its record, this leaves the CNPJ, the state registration and the state in the
// run's state. Registro90 repeats the first two and ARQ_SINTEGRA tests the state before
// Registros88, so record 10 has to come before both.
void registro10(ExecucaoSintegra& x, QSqlQuery& emp)
{
    EstadoExportacao& e = x.e;
    // Cut and then padded, so the value fills exactly 14 positions whatever its length: a
    // 12-character registration gets two blanks at the end.
    e.vCNPJEmpr = VALIDAR_DADOS(emp.value(0).toString().trimmed()).left(14).leftJustified(14, QLatin1Char(' '));
    e.vIEEmpr = VALIDAR_DADOS(emp.value(1).toString().trimmed()).left(14).leftJustified(14, QLatin1Char(' '));
    e.vUFEmpr = emp.value(4).toString().trimmed();
    // The two-character type and the widths 14, 14, 35, 30, 2, 10, 8, 8 and 3 add up to 126. A
    // change to one field must be balanced in another.
    RegistroFixo r(QStringLiteral("10"), QString());
    r.fixo(e.vCNPJEmpr)
        .fixo(e.vIEEmpr)
        .texto(emp.value(2).toString(), 35)
        .texto(emp.value(3).toString(), 30)
        .texto(e.vUFEmpr, 2)
        .digitos(SoDigitos(emp.value(5).toString()), 10, QStringLiteral("fax"))
        .fixo(e.vDataIni)
        .fixo(e.vDataFim)
        .fixo(QStringLiteral("331"));
    x.grava(QStringLiteral("10"), r.fecha(QStringLiteral("REGISTRO 10:\nO TAMANHO DIFERE DOS 126 CARACTERES DO LAYOUT!!!")));
}

void registro11(ExecucaoSintegra& x, QSqlQuery& emp)
{
    // Padded with zeros on the left further down: "123" becomes "00123" and an empty number
    // "00000". A longer one such as "123456" is cut to "12345" after the warning, and the run goes
    // on.
    QString num = emp.value(7).toString().trimmed();
    if (num.size() > 5) {
        ui::warning(QStringLiteral("O campo número não pode ser maior do que 05 posições para o Sintegra!!!\n"
                                   "será considerado apenas os 5 primeiros caracteres..."),
                    kAtencaoSintegra);
        num = num.left(5);
    }
    RegistroFixo r(QStringLiteral("11"), QString());
    // The 22 blanks hold the place of a field for which the SELECT reads no column. With the type,
    // the widths 34, 5, 22, 15, 8, 28 and 12 make 126.
    r.texto(emp.value(6).toString(), 34)
        .fixo(num.rightJustified(5, QLatin1Char('0')))
        .brancos(22)
        .texto(emp.value(8).toString(), 15)
        .digitos(SoDigitos(emp.value(9).toString()), 8, QStringLiteral("CEP"))
        .texto(emp.value(10).toString(), 28)
        .digitos(SoDigitos(emp.value(11).toString()), 12, QStringLiteral("telefone"));
    x.grava(QStringLiteral("11"), r.fecha(QStringLiteral("REGISTRO 11:\nO TAMANHO DIFERE DOS 126 CARACTERES DO LAYOUT!!!")));
}

// One SELECT serves both records by column position: registro10 reads columns 0 to 5 and
// registro11 columns 6 to 11. A column inserted in the middle would shift the values of both.
void registrosEmpresa(ExecucaoSintegra& x, const QString& sReg)
{
    // The identity of the branch the user works in, never another branch's row.
    QSqlQuery& emp = x.c.select(QStringLiteral("SELECT CGC, INSCR, RAZSOCIAL, CIDADE, ESTADO, FAX, ENDERECO, NUM, BAIRRO, "
                                               "CEP, CONTATO, TELRES FROM EMPRESA WHERE FILIAL = ?"),
                                {core::principal().vFilial});
    // Without a company row there is nothing to identify the file with, so the run ends here; the
    // query is finished before the throw.
    if (!emp.next()) {
        emp.finish();
        throw RecusaSintegra(QStringLiteral("Empresa da filial %1 não cadastrada.").arg(core::principal().vFilial));
    }
    if (sReg == QLatin1String("10"))
        registro10(x, emp);
    else
        registro11(x, emp);
    emp.finish();
}

// The ORDER BY is a contract with gruposDoPeriodo and itensDoPeriodo. Their rows are sorted by the
// same five columns and matched to this list in a single forward walk, so a change of order or
// filter here must be made in porTabelaDeItens and its callers too.
std::vector<DocumentoSintegra> documentosDoPeriodo(ExecucaoSintegra& x)
{
    QVariantList valores{x.e.inicio, x.e.fim};
    const QString filial = x.filtroFilial(QStringLiteral("N.FILIAL"), valores);
    QSqlQuery& q = x.c.select(QStringLiteral("SELECT N.NF, N.SERIE, N.ES, N.CLIFORN, N.TPNF, N.TIPOCF, N.UF, N.DTEMISSAO, "
                                             "N.NOSSANF, N.NPED FROM NFISCAL N WHERE N.DTCAD BETWEEN ? AND ? "
                                             "AND COALESCE(N.TPNF, '') <> 'CF' AND COALESCE(N.SERIE, '') <> 'D'")
                                  + filial + QStringLiteral(" ORDER BY N.DTEMISSAO, N.NOSSANF, N.NF, N.SERIE, N.NPED"),
                              valores);
    std::vector<DocumentoSintegra> docs;
    while (q.next()) {
        DocumentoSintegra d;
        // Filled by position in the order LinhaNotaFiscal expects, not in the order of the SELECT.
        // TIPOCF is trimmed because VerificaParticipantes trims it as well when it builds the key
        // of each party.
        d.nf = {q.value(5).toString().trimmed(), q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                q.value(3).toString(), q.value(4).toString(), q.value(6).toString()};
        d.emissao = q.value(7).toDate();
        d.nossa = q.value(8).toBool();
        d.nped = q.value(9).toLongLong();
        docs.push_back(std::move(d));
    }
    q.finish();
    return docs;
}

// One selection per item table over the period's documents, joined to each
// document's operation by the document's own key, the rows of a document from the
// item table of its party; `colunas` and `resto` complete each part.
QString porTabelaDeItens(ExecucaoSintegra& x, QVariantList& valores, const QString& colunas, const QString& resto)
{
    // The three conditions exclude each other, so a document's items come from one table only.
    // COALESCE sends a null TIPOCF to MOVFIL; a bare NOT IN would give null for it and drop the
    // document.
    const struct {
        const char* tabela;
        const char* tipos;
    } tabelas[] = {{"MOVCLI", "N.TIPOCF = 'CL'"}, {"MOVFOR", "N.TIPOCF = 'FF'"},
                   {"MOVFIL", "COALESCE(N.TIPOCF, '') NOT IN ('CL', 'FF')"}};
    QStringList partes;
    for (const auto& t : tabelas) {
        // Values bind by position, so they are added in the order the placeholders stand in the
        // text: the two dates, the filter on N, the filter on C, and the same again for the next
        // table.
        valores << x.e.inicio << x.e.fim;
        const QString filialN = x.filtroFilial(QStringLiteral("N.FILIAL"), valores);
        const QString filialC = x.filtroFilial(QStringLiteral("C.FILIAL"), valores);
        partes << QStringLiteral("SELECT ") + colunas
                + QStringLiteral(" FROM NFISCAL N JOIN CTR C ON C.NF = N.NF AND C.SERIE = N.SERIE AND C.ES = N.ES "
                                 "AND C.CLIFORN = N.CLIFORN AND C.TPNF = N.TPNF JOIN %1 M ON M.NPED = C.NPED "
                                 "WHERE N.DTCAD BETWEEN ? AND ? AND COALESCE(N.TPNF, '') <> 'CF' "
                                 "AND COALESCE(N.SERIE, '') <> 'D' AND %2")
                      .arg(QLatin1String(t.tabela), QLatin1String(t.tipos))
                + filialN + filialC + resto;
    }
    // UNION ALL keeps equal rows. A plain UNION would merge two identical rows into one and lose
    // their value.
    return partes.join(QStringLiteral(" UNION ALL "));
}

// The (CFOP, rate) sums of every document of the period in one reading, in the
// documents' order; read whole before anything else runs.
void gruposDoPeriodo(ExecucaoSintegra& x, std::vector<DocumentoSintegra>& docs)
{
    // ORDER BY uses column numbers because it sorts the joined result of three selections. Numbers
    // 1 to 5 repeat the order of documentosDoPeriodo, while 6 and 7 sort the groups inside a
    // document.
    QVariantList valores;
    const QString chave = QStringLiteral("N.DTEMISSAO, N.NOSSANF, N.NF, N.SERIE, N.NPED, M.CFOP, M.ALIQICMS");
    QSqlQuery& q = x.c.select(
        porTabelaDeItens(x, valores,
                         chave
                             + QStringLiteral(", SUM(M.QTDE * M.PRUNIT), SUM(M.BASEICMS), SUM(M.BASEICMSST), SUM(M.VICMS), "
                                              "SUM(M.VST), SUM(M.BASEIPI), SUM(M.VIPI), SUM(M.VFRETE), SUM(M.VSEG), "
                                              "SUM(M.VOUTRO)"),
                         QStringLiteral(" GROUP BY ") + chave)
            + QStringLiteral(" ORDER BY 1, 2, 3, 4, 5, 6, 7"),
        valores);
    bool temGrupo = q.next();
    // Both lists advance together and only NPED is compared. If the documents are 7, 8, 9 and the
    // rows 7, 7, 9, document 7 takes two groups, 8 takes none and 9 takes one. A document without
    // groups gets no record 50, 51 or 53.
    for (DocumentoSintegra& d : docs) {
        while (temGrupo && q.value(4).toLongLong() == d.nped) {
            GrupoCfop g;
            g.cfop = q.value(5).toString();
            g.aliquota = q.value(6).toDouble();
            g.tliq = moedaDe(q.value(7));
            g.baseicms = moedaDe(q.value(8));
            g.basest = moedaDe(q.value(9));
            g.vicms = moedaDe(q.value(10));
            g.vst = moedaDe(q.value(11));
            g.baseipi = moedaDe(q.value(12));
            g.vipi = moedaDe(q.value(13));
            g.voutro = moedaDe(q.value(16));
            // Freight, insurance and other expenses go into one figure for record 50, while
            // `voutro` is also kept alone for record 53.
            g.despesas = moedaDe(q.value(14)) + moedaDe(q.value(15)) + g.voutro;
            d.grupos.push_back(g);
            temGrupo = q.next();
        }
    }
    const bool sobrou = temGrupo;
    q.finish();
    // A row left over belongs to no document at the point the walk had reached, and every row
    // behind it is unassigned too. The run is refused instead of writing a file that lacks those
    // sums.
    if (sobrou)
        throw RecusaSintegra(QStringLiteral("Sintegra: itens fora da ordem dos documentos."));
}

// The start of records 50, 51 and 53: the party and the document.
RegistroFixo cabecalhoDocumento(const QString& tipo, const DocumentoSintegra& d, bool comModelo)
{
    // Only record 51 is written without the model; records 50 and 53 pass true. The fields come
    // from `d.atual`, so pass 50 must already have prepared the document.
    RegistroFixo r(tipo, ondeNF(d));
    r.fixo(d.atual.vCNPJ).fixo(d.atual.vIE).data(d.emissao).texto(d.atual.vUF, 2);
    if (comModelo)
        r.fixo(d.atual.vModelo);
    r.fixo(d.atual.vSerie).fixo(d.atual.vNumNF);
    return r;
}

QString mensagemCurta(const QString& tipo, const DocumentoSintegra& d)
{
    return QStringLiteral("REGISTRO %1 - TAMANHO INFERIOR A 126 CARACTERES / CNPJ-CPF: %2").arg(tipo, d.atual.vCNPJ);
}

// Written once per (CFOP, rate) group, so an invoice with items at 12% and 18% under one CFOP
// gives two records with the same header.
void registro50(ExecucaoSintegra& x, const DocumentoSintegra& d, const GrupoCfop& g)
{
    RegistroFixo r = cabecalhoDocumento(QStringLiteral("50"), d, true);
    // The CFOP always fills four positions, short ones with zeros on the right: "510" becomes
    // "5100". The caller has already stopped at a blank one.
    r.fixo(g.cfop.trimmed().left(4).leftJustified(4, QLatin1Char('0'))).fixo(emitente(d));
    if (d.cancelada()) {
        // The 69 zeros replace the five amounts of 13 positions and the rate of 4 (5 x 13 + 4), so
        // a cancelled record keeps the length of a normal one.
        r.zeros(69).fixo(QStringLiteral("S"));
    } else {
        const Currency total = g.total();
        // What the ICMS base does not cover: a total of 1100 with a base of 800 leaves 300. When
        // the base equals or exceeds the total the result is zero, never a negative amount.
        const Currency isento = g.baseicms < total ? total - g.baseicms : Currency();
        r.numero(centavosTruncados(total), 13, QStringLiteral("valor total"))
            .numero(centavosTruncados(g.baseicms), 13, QStringLiteral("base do ICMS"))
            .numero(centavosTruncados(g.vicms), 13, QStringLiteral("ICMS"))
            .numero(centavosTruncados(isento), 13, QStringLiteral("isenta ou não tributada"))
            .numero(centavosTruncados(g.despesas), 13, QStringLiteral("outras"))
            .numero(centesimosDaAliquota(g.aliquota), 4, QStringLiteral("alíquota"))
            .fixo(QStringLiteral("N"));
    }
    x.grava(QStringLiteral("50"), r.fecha(mensagemCurta(QStringLiteral("50"), d)));
}

// Unlike record 50, a cancelled document keeps its amounts here and only the last position changes
// to "S".
void registro51(ExecucaoSintegra& x, const DocumentoSintegra& d, const GrupoCfop& g)
{
    RegistroFixo r = cabecalhoDocumento(QStringLiteral("51"), d, false);
    r.texto(g.cfop, 4)
        .numero(centavosTruncados(g.total()), 13, QStringLiteral("valor total"))
        .numero(centavosTruncados(g.vipi), 13, QStringLiteral("IPI"))
        .zeros(13)
        .zeros(13)
        .brancos(20)
        .fixo(d.cancelada() ? QStringLiteral("S") : QStringLiteral("N"));
    x.grava(QStringLiteral("51"), r.fecha(mensagemCurta(QStringLiteral("51"), d)));
}

// Takes `voutro` alone as the additional expenses; freight and insurance reach the file through
// record 50. The 30 blanks complete the record.
void registro53(ExecucaoSintegra& x, const DocumentoSintegra& d, const GrupoCfop& g)
{
    RegistroFixo r = cabecalhoDocumento(QStringLiteral("53"), d, true);
    r.texto(g.cfop, 4)
        .fixo(emitente(d))
        .numero(centavosTruncados(g.basest), 13, QStringLiteral("base do ICMS ST"))
        .numero(centavosTruncados(g.vst), 13, QStringLiteral("ICMS retido"))
        .numero(centavosTruncados(g.voutro), 13, QStringLiteral("despesas acessórias"))
        .fixo(d.cancelada() ? QStringLiteral("S") : QStringLiteral("N"))
        .brancos(30);
    x.grava(QStringLiteral("53"), r.fecha(mensagemCurta(QStringLiteral("53"), d)));
}

// Always three characters, one of origin and two of CST. Origin "1" with CST "020" gives "120",
// because the first digit of a three-digit CST is dropped; a blank origin with "41" gives "041",
// and a blank CST leaves two blanks.
QString situacaoTributaria(const QString& orig, const QString& cst)
{
    const QString o = orig.trimmed().isEmpty() ? QStringLiteral("0") : orig.trimmed().left(1);
    const QString c = cst.trimmed();
    return o + (c.size() == 3 ? c.mid(1, 2) : c).left(2).leftJustified(2, QLatin1Char(' '));
}

// The items of every document of the period in one reading, in the documents' order:
// each document's rows of the item table of its party, joined to its operation as
// the document's own key selects it.
QSqlQuery& itensDoPeriodo(ExecucaoSintegra& x, QVariantList& valores)
{
    // Returns the query still open, and passo54 finishes it after the last row. registro54 reads
    // the columns by position, from CFOP at 6 to the rate at 16. NREG is the last sort key, so it
    // decides the item numbers within a document.
    return x.c.select(porTabelaDeItens(x, valores,
                                       QStringLiteral("N.DTEMISSAO, N.NOSSANF, N.NF, N.SERIE, N.NPED, M.NREG, M.CFOP, M.ORIG, "
                                                      "M.CST, M.NBOOK, M.QTDE, M.VLVENDA, M.PRLISTA, M.BASEICMS, "
                                                      "M.BASEICMSST, M.VIPI, M.ALIQICMS"),
                                       QString())
                          + QStringLiteral(" ORDER BY 1, 2, 3, 4, 5, 6"),
                      valores);
}

void registro54(ExecucaoSintegra& x, const DocumentoSintegra& d, QSqlQuery& q, int item)
{
    const QString nbook = q.value(9).toString().trimmed().toUpper();
    const Currency qtde = moedaDe(q.value(10));
    const Currency vlvenda = moedaDe(q.value(11));
    // The list price times the quantity is the gross value. At 10.00 for 3 units sold for 27.00
    // the difference is -3.00, written as 3.00.
    const Currency bruto = produto(moedaDe(q.value(12)), qtde);
    // Discount or expense: the field has no sign, so the difference is written whole.
    Currency diferenca = vlvenda - bruto;
    if (diferenca.raw() < 0)
        diferenca = -diferenca;
    RegistroFixo r(QStringLiteral("54"), ondeNF(d));
    // The rate goes through the same conversion as money to get two decimals without a separator:
    // 18% becomes 1800 in four positions.
    r.fixo(d.atual.vCNPJ)
        .fixo(d.atual.vModelo)
        .fixo(d.atual.vSerie)
        .fixo(d.atual.vNumNF)
        .digitos(q.value(6).toString().trimmed(), 4, QStringLiteral("CFOP"))
        .fixo(situacaoTributaria(q.value(7).toString(), q.value(8).toString()))
        .numero(item, 3, QStringLiteral("número do item"))
        .texto(nbook, 14)
        .numero(milesimosTruncados(qtde), 11, QStringLiteral("quantidade"))
        .numero(centavosArredondados(vlvenda), 12, QStringLiteral("valor"))
        .numero(centavosArredondados(diferenca), 12, QStringLiteral("desconto/despesa"))
        .numero(centavosArredondados(moedaDe(q.value(13))), 12, QStringLiteral("base do ICMS"))
        .numero(centavosArredondados(moedaDe(q.value(14))), 12, QStringLiteral("base do ICMS ST"))
        .numero(centavosArredondados(moedaDe(q.value(15))), 12, QStringLiteral("IPI"))
        .numero(centavosArredondados(Currency::fromDouble(q.value(16).toDouble())), 4, QStringLiteral("alíquota"));
    x.grava(QStringLiteral("54"), r.fecha(QStringLiteral("REGISTRO 54 - TAMANHO DIFERE DE 126 CARACTERES %1").arg(r.tamanho())));
    // Registered under the same trimmed, upper-case code that was written in the record, so the
    // two cannot differ.
    x.incluiProduto(nbook);
}

// Pass 54: the documents' items as they come, numbered from 1 in each document.
void passo54(ExecucaoSintegra& x, const std::vector<DocumentoSintegra>& docs)
{
    QVariantList valores;
    QSqlQuery& q = itensDoPeriodo(x, valores);
    bool temItem = q.next();
    // The same forward walk as in gruposDoPeriodo, but each item is written straight from the open
    // query instead of being collected. The counter restarts with every document.
    for (const DocumentoSintegra& d : docs) {
        int item = 0;
        while (temItem && q.value(4).toLongLong() == d.nped) {
            registro54(x, d, q, ++item);
            temItem = q.next();
        }
        // Advances for documents without items too; otherwise the bar would not reach the maximum
        // set for the four passes.
        x.avanca();
    }
    const bool sobrou = temItem;
    q.finish();
    if (sobrou)
        throw RecusaSintegra(QStringLiteral("Sintegra: itens fora da ordem dos documentos."));
}

} // namespace

void REGISTRO(ExecucaoSintegra& x, const QString& sReg)
{
    // Set on each call because record 10 takes both dates from the state, as eight digits: 31
    // January 2024 is "20240131".
    x.e.vDataIni = x.e.inicio.toString(QStringLiteral("yyyyMMdd"));
    x.e.vDataFim = x.e.fim.toString(QStringLiteral("yyyyMMdd"));
    x.etapa(QStringLiteral("Processamento: Gerando Registro ") + sReg, 0);
    if (sReg == QLatin1String("10") || sReg == QLatin1String("11"))
        registrosEmpresa(x, sReg);
    else if (sReg == QLatin1String("61"))
        Registro61(x);
    else if (sReg == QLatin1String("61R"))
        Registro61R(x);
}

// Returns the problems of all parties as one text, empty when there are none, so the user can
// correct them together. `partes` may be null when only the check is wanted; otherwise it also
// receives the registry rows for pass 50.
QString VerificaParticipantes(ExecucaoSintegra& x, QHash<QString, LinhaParticipante>* partes)
{
    x.etapa(QStringLiteral("Verificando a integridade dos cadastros de clientes e fornecedores."), 0);
    QVariantList valores{x.e.inicio, x.e.fim};
    const QString filial = x.filtroFilial(QStringLiteral("N.FILIAL"), valores);
    // Each party once, with its registry row read by its kind.
    QSqlQuery& q = x.c.select(
        QStringLiteral("SELECT D.CLIFORN, D.TIPOCF, P.NOME, P.CGC, P.RAZSOCIAL, P.FJ, P.INSCR, P.ESTADO FROM "
                       "(SELECT DISTINCT N.CLIFORN, N.TIPOCF, CASE WHEN N.TIPOCF = 'CL' THEN 'C' WHEN N.TIPOCF = 'FF' "
                       "THEN 'F' ELSE 'X' END AS TIPO FROM NFISCAL N WHERE N.DTCAD BETWEEN ? AND ? "
                       "AND COALESCE(N.TPNF, '') <> 'CF' AND COALESCE(N.SERIE, '') <> 'D'")
            + filial
            + QStringLiteral(") D LEFT JOIN CLIFORN P ON P.CODIGO = D.CLIFORN AND P.TIPO = D.TIPO "
                             "ORDER BY D.CLIFORN, D.TIPOCF"),
        valores);
    QString lista;
    while (q.next()) {
        const QString tipocf = q.value(1).toString().trimmed();
        const QString cgc = q.value(3).toString().trimmed();
        // The join is a LEFT JOIN, so a party without a registry row arrives with nulls and is not
        // stored. It still goes through the checks below, where its empty fields put it on the
        // list.
        if (partes && !q.value(2).isNull())
            partes->insert(chaveParticipante(q.value(0).toString(), tipocf),
                           {q.value(3).toString(), q.value(6).toString(), q.value(7).toString(), QString()});
        QString problemas;
        if (cgc.isEmpty())
            problemas += QStringLiteral(" s/ CNPJ/CPF\n");
        if (q.value(4).toString().trimmed().isEmpty())
            problemas += QStringLiteral(" s/ Razão Social\n");
        if (q.value(5).toString().trimmed().isEmpty())
            problemas += QStringLiteral(" s/ Definição do tipo do cliente F/J\n");
        // A CNPJ (more digits than a CPF) needs the state registration.
        if (SoDigitos(cgc).size() > 11 && q.value(6).toString().trimmed().isEmpty())
            problemas += QStringLiteral(" s/ Inscrição Estadual\n");
        if (q.value(7).toString().trimmed().isEmpty())
            problemas += QStringLiteral(" s/ UF\n");
        if (problemas.isEmpty())
            continue;
        x.e.vTipoParticipante = tipocf == QLatin1String("CL")   ? QStringLiteral("Cliente")
                                : tipocf == QLatin1String("FF") ? QStringLiteral("Fornecedor")
                                                                : QStringLiteral("Filial");
        // With no name to show, the party's code is what lets the user find it.
        const QString nome = q.value(2).isNull() ? q.value(0).toString().trimmed() : q.value(2).toString().trimmed();
        lista += QStringLiteral("\n") + x.e.vTipoParticipante + QStringLiteral(": ") + nome + QStringLiteral("\n") + problemas;
    }
    q.finish();
    return lista;
}

// Must run after every other record, since it reads the final counts. Types with no records are
// left out rather than written with zero.
void Registro90(ExecucaoSintegra& x)
{
    x.etapa(QStringLiteral("Processamento: Gerando registro tipo 90"), 0);
    QStringList pares;
    int soma = 0;
    for (const char* tipo : {"50", "51", "53", "54", "60", "61", "74", "75", "88"}) {
        const int n = x.contagem.value(QString::fromLatin1(tipo));
        if (n > 0) {
            pares << QString::fromLatin1(tipo) + QString::number(n).rightJustified(8, QLatin1Char('0'));
            soma += n;
        }
    }
    // Nine pairs fit between position 31 and 125; the "99" pair closes the last record.
    constexpr int kPares = 9;
    // The division counts full records of nine pairs and the added one makes room for the "99"
    // pair. Three types need one record; all nine need two, the second holding only "99".
    const int registros = int(pares.size()) / kPares + 1;
    // The total covers the whole file: the counted types, records 10 and 11 (the 2) and the
    // records 90 themselves. With 3 of type 50, 5 of 54 and 2 of 75 it is 10 + 2 + 1 = 13, written
    // "9900000013".
    pares << QStringLiteral("99") + QString::number(soma + 2 + registros).rightJustified(8, QLatin1Char('0'));
    for (int i = 0; i < registros; ++i) {
        RegistroFixo r(QStringLiteral("90"), QString());
        r.fixo(x.e.vCNPJEmpr).fixo(x.e.vIEEmpr);
        QString campos;
        for (int j = i * kPares; j < std::min<int>((i + 1) * kPares, int(pares.size())); ++j)
            campos += pares.at(j);
        // Nine pairs of 10 characters take 90 of the 95 positions and blanks fill the rest, which
        // keeps the number of records 90 in position 126. It is at most 2, so one digit is enough.
        r.fixo(campos.leftJustified(95, QLatin1Char(' '))).fixo(QString::number(registros));
        x.saida.escreve(r.fecha());
    }
}

// The order of the steps matters: record 10 fills the company data used later, pass 50 prepares
// the documents for the next three passes, and record 90 counts what came before. A false result
// can follow records already handed to `saida`, so the caller must go by the result and not by the
// presence of output.
bool ARQ_SINTEGRA(db::Connection& conexao, EstadoExportacao& estado, QTextStream& arquivo)
{
    SaidaRegistros saida(arquivo);
    ExecucaoSintegra x(conexao, estado, saida);
    try {
        REGISTRO(x, QStringLiteral("10"));
        REGISTRO(x, QStringLiteral("11"));

        QHash<QString, LinhaParticipante> partes;
        const QString problemas = VerificaParticipantes(x, &partes);
        if (!problemas.isEmpty()) {
            ui::warning(problemas, kAtencaoSintegra);
            return false;
        }

        std::vector<DocumentoSintegra> docs = documentosDoPeriodo(x);
        gruposDoPeriodo(x, docs);
        // Each of the four passes advances once per document, so 250 documents make 1000 steps.
        // For that reason the later passes change only the label and do not start a new stage.
        const int maximo = 4 * int(docs.size());
        x.etapa(QStringLiteral("Processamento: Gerando registros tipo 50"), maximo);
        // Pass 50 identifies each document once, by the party the check has read; the
        // later passes reuse it.
        for (DocumentoSintegra& d : docs) {
            QString erro;
            // A party can be missing here although the check passed, for instance when its
            // registry row has a null NOME. AbreDetNF then prepares the document using the
            // connection.
            const auto parte = partes.constFind(chaveParticipante(d.nf.CLIFORN, d.nf.TIPOCF));
            const bool pronto = parte != partes.constEnd() ? preparaDocumento(d.nf, *parte, estado.documento, &erro)
                                                           : AbreDetNF(conexao, estado, d.nf, QStringLiteral("NFCFOP"), &erro);
            if (!pronto) {
                ui::warning(erro, kAtencaoSintegra);
                return false;
            }
            // `estado.documento` is overwritten by the next document, so each one keeps its own
            // copy for the later passes.
            d.atual = estado.documento;
            for (const GrupoCfop& g : d.grupos) {
                // One group without a CFOP ends the whole run. The test stands before registro50,
                // which would otherwise turn the blank into "0000".
                if (g.cfop.trimmed().isEmpty()) {
                    ui::warning(QStringLiteral("NF: ") + d.atual.vNumNF + QStringLiteral(" - ")
                                    + QStringLiteral(" s/ CFOP informado.\nConfira o lançamento da operação!!!"),
                                kAtencaoSintegra);
                    return false;
                }
                registro50(x, d, g);
            }
            x.avanca();
        }
        x.rotulo(QStringLiteral("Processamento: Gerando registros tipo 51"));
        for (const DocumentoSintegra& d : docs) {
            // Record 51 concerns IPI, so groups without an IPI base are skipped. The pass for
            // record 53 does the same with the ICMS ST base.
            for (const GrupoCfop& g : d.grupos)
                if (centavosTruncados(g.baseipi) > 0)
                    registro51(x, d, g);
            x.avanca();
        }
        x.rotulo(QStringLiteral("Processamento: Gerando registros tipo 53"));
        for (const DocumentoSintegra& d : docs) {
            for (const GrupoCfop& g : d.grupos)
                if (centavosTruncados(g.basest) > 0)
                    registro53(x, d, g);
            x.avanca();
        }
        x.rotulo(QStringLiteral("Processamento: Gerando registros tipo 54"));
        passo54(x, docs);
        // Nothing below reads the documents, so they and their groups are released before the
        // remaining records are built.
        docs.clear();

        if (estado.vTemNVCASH) {
            x.etapa(QStringLiteral("Processamento: Gerando registros tipo 60"), 0);
            Reg60_NVCASH(x);
        }
        REGISTRO(x, QStringLiteral("61"));
        REGISTRO(x, QStringLiteral("61R"));
        x.limpaProgresso();
        const int mes = estado.inicio.month();
        // The month in which the period starts decides: one beginning in December or January gets
        // record 74, while one from November to December does not.
        if (mes == 12 || mes == 1)
            Registro74(x);
        Registro75(x);
        // Only companies in Paraíba get records 88. The state comes from record 10, already
        // trimmed, and a false from Registros88 ends the run before the totals are written.
        if (estado.vUFEmpr == QLatin1String("PB") && !Registros88(x))
            return false;
        Registro90(x);
    } catch (const RecusaSintegra& r) {
        // Only refusals of the run itself are turned into a message here; an exception of another
        // type passes on to the caller.
        x.limpaProgresso();
        ui::warning(r.mensagem(), kAtencaoSintegra);
        return false;
    }
    x.limpaProgresso();
    estado.avisoFinal = QStringLiteral("Arquivo SINTEGRA gerado!");
    return true;
}

} // namespace nvx::fiscal_export::sintegra
