/*
 * Builds the file in a single forward pass, so each step relies on those before it. The layout
 * version and the preliminary checks come first; block 0 then gathers and declares the parties,
 * products and units that block C will name. Block C writes the documents, the other blocks are
 * bare frames and block 9 closes with the counts. The run object carries the shared state: company
 * fields and collected lists in the export state, and the set of declared products that decides
 * between a real code and the generic one. A refusal thrown on the way becomes a warning and a
 * false result.
 */
#include "fiscal_export/sped_contribuicoes/spedcontribuicoes.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "fiscal_export/screen/arquivoexportacao.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "fiscal_export/sintegra/registro60.h"
#include "fiscal_export/sped/bloco0.h"
#include "fiscal_export/sped_contribuicoes/blococ.h"
#include "fiscal_export/sped/linhasbanco.h"
#include "platform/base/digitos.h"
#include "platform/base/installsettings.h"
#include "platform/db/connection.h"
#include "platform/ui/ui.h"

#include <QTextStream>

namespace nvx::fiscal_export::sped_contribuicoes {

using sped::LinhasBanco;
using sped::NumeroSPED;
using sped::RecusaSPED;
using sped::TextoDe;

namespace {

// The order in which block 9 is to list the registers. A register newly written by a block needs
// its place here, and a row in the test checker's table as well.
const QStringList& ordemBloco9C()
{
    static const QStringList ordem = QStringLiteral(
        "0000 0001 0100 0110 0140 0150 0190 0200 0990 A001 A990 C001 C010 C100 C170 C380 C381 C385 C400 C405 C481 C485 "
        "C990 D001 D990 F001 F990 I001 I990 M001 M990 P001 P990 1001 1990 9001")
                                         .split(QLatin1Char(' '));
    return ordem;
}

// Opening with false marks the block as having no data. Block A, for instance, comes out as
// "|A001|1|" and "|A990|2|", the 2 counting both lines.
void blocoSemDados(ExecucaoContribuicoes& x, QChar bloco)
{
    x.s.abreBloco(bloco, false);
    x.s.fechaBloco(bloco);
}

QString limpoC(const QVariantMap& m, const char* coluna)
{
    return VALIDAR_DADOS(TextoDe(m, coluna)).trimmed();
}

// A null column gives an empty field rather than "0", so a missing municipality code is not
// written as a number.
QString inteiroC(const QVariantMap& m, const char* coluna)
{
    const QVariant v = m.value(QString::fromLatin1(coluna));
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}

// Keeps the cleaned company fields in the export state and writes the head of block 0. 0000 comes
// before the block is opened because 0001 is its child, and 0140 comes last because the 0150, 0190
// and 0200 lines written next hang from it.
void registrosEmpresa(ExecucaoContribuicoes& x, const QVariantMap& emp)
{
    EstadoExportacao& e = x.e;
    e.vCNPJEmpr = limpoC(emp, "CGC").leftJustified(14, QLatin1Char(' '));
    e.vIEEmpr = limpoC(emp, "INSCR");
    e.vUFEmpr = TextoDe(emp, "ESTADO").leftJustified(2, QLatin1Char(' '));
    e.vIMEmpr = limpoC(emp, "IM");
    x.s.linha({QStringLiteral("0000"), x.codVer, QStringLiteral("0"), QString(), QString(), sped::DataSPED(e.inicio),
               sped::DataSPED(e.fim), TextoDe(emp, "RAZSOCIAL"), e.vCNPJEmpr, e.vUFEmpr, inteiroC(emp, "CODMUN"),
               TextoDe(emp, "SUFRAMA"), QStringLiteral("00"), QStringLiteral("2")});
    x.s.abreBloco(QLatin1Char('0'), true);
    sped::Registro0100(x);
    x.s.linha({QStringLiteral("0110"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QString()});
    x.s.linha({QStringLiteral("0140"), e.vCNPJEmpr, TextoDe(emp, "RAZSOCIAL"), e.vCNPJEmpr, e.vUFEmpr, e.vIEEmpr,
               inteiroC(emp, "CODMUN"), TextoDe(emp, "IM"), TextoDe(emp, "SUFRAMA")});
}

// The parties of the documents whose C100 names one: NF-e and model 01 in force.
void participantesC(ExecucaoContribuicoes& x)
{
    x.rotulo(QStringLiteral("Criando registro 0150"));
    QVariantList v;
    // CondicaoDocumentos appends its values to v while the text is being built, so v is complete
    // only once this statement ends. DISTINCT on type and code gives one row for a party however
    // many documents it has.
    const QString sql = QStringLiteral("SELECT DISTINCT NF.TIPOCF, NF.CLIFORN FROM NFISCAL NF WHERE")
                        + CondicaoDocumentos(x, v)
                        + QStringLiteral(" AND NF.TPNF IN ('NE', 'NF') AND NF.ES IN ('E', 'S') ORDER BY 1, 2");
    sped::Cad_Participantes(x, LinhasBanco(x.c, sql, v));
}

// The products and units of what block C writes: the documents' items, the series-D
// notes' items and the coupons'.
void listasC(ExecucaoContribuicoes& x)
{
    x.rotulo(QStringLiteral("Criando registro 0200"));
    EstadoExportacao& e = x.e;
    // Cleared for this run here; produtosC only raises it, when a product turns out to have no
    // book record.
    e.vProdGenerico = false;
    ParaCadaDocumentoC(x, true, [&](const QVariantMap&, const std::vector<sped::LinhaItem>& itens) {
        // A document not in force arrives without items, and front() below needs at least one row
        // to find the columns.
        if (itens.empty())
            return;
        const sped::ColunasItem c(itens.front());
        for (const sped::LinhaItem& i : itens)
            e.consultas.IncluiTblTemp(i.texto(c.nbook), sped::UnidadeSPED(i.texto(c.un)));
    });
    QVariantList v{e.inicio, e.fim};
    // These notes are excluded from CondicaoDocumentos by their series, so their products need a
    // query of their own. Cancelled notes are left out, since their items are not consolidated.
    const QString notasD = QStringLiteral("SELECT DISTINCT MOV.NBOOK, MOV.UN FROM MOVCLI MOV INNER JOIN NFISCAL NF ON "
                                          "MOV.NPED = NF.NPED WHERE NF.DTCAD BETWEEN ? AND ? AND NF.TPNF = 'NF' AND "
                                          "NF.SERIE = 'D' AND NF.ES <> 'C'")
                           + x.filtroFilial(QStringLiteral("NF.FILIAL"), v) + QStringLiteral(" ORDER BY 1, 2");
    for (const QVariantMap& i : LinhasBanco(x.c, notasD, v))
        e.consultas.IncluiTblTemp(TextoDe(i, "NBOOK"), sped::UnidadeSPED(TextoDe(i, "UN")));
    if (e.vTemNVCASH)
        sintegra::Cupons_NVCASH(x.c, e, [&x](const QStringList& codigos) { return x.produtosDosCupons(codigos); });
}

// Reads the collected products, then writes all 0190 lines before the first 0200, because a 0200
// names a unit that must already be declared. The products are therefore held in memory between
// the two passes. Each one written enters x.produtos, which codigoItem consults later.
void produtosC(ExecucaoContribuicoes& x)
{
    EstadoExportacao& e = x.e;
    QStringList codigos;
    for (const ProdutoExportado& p : e.consultas.tblTEMP())
        codigos << p.NBOOK;
    codigos.sort();
    struct Produto {
        QVariantMap livro, tipo;
    };
    std::vector<Produto> lidos;
    bool comUN = false;
    // A code without a book record gets no 0200 of its own and makes the generic product
    // necessary. A book without a product type is kept, but will be written with unit "UN".
    for (sped::ProdutoLido& p : sped::LeProdutos(x, codigos)) {
        if (!p.temLivro) {
            e.vProdGenerico = true;
            continue;
        }
        comUN = comUN || p.tipo.isEmpty();
        lidos.push_back({std::move(p.livro), std::move(p.tipo)});
    }
    // The units: those met, as the records name them, and "UN" when a product falls back to it.
    QStringList unidades;
    for (const UnidadeExportada& u : e.consultas.Unidades())
        if (!u.CODIGO.isEmpty() && !unidades.contains(u.CODIGO)) {
            unidades << u.CODIGO;
            x.s.linha({QStringLiteral("0190"), u.CODIGO, u.NOME});
        }
    // The 0200 takes its unit from the product type, which may differ from the unit on the item
    // rows, so the types' units have to be declared too.
    for (const Produto& p : lidos)
        if (!p.tipo.isEmpty()) {
            const QString un = sped::UnidadeSPED(TextoDe(p.tipo, "UN"));
            if (!un.isEmpty() && !unidades.contains(un)) {
                unidades << un;
                x.s.linha({QStringLiteral("0190"), un, ConsultasFiscais::AchaUnid(un)});
            }
        }
    if ((comUN || e.vProdGenerico) && !unidades.contains(QStringLiteral("UN")))
        x.s.linha({QStringLiteral("0190"), QStringLiteral("UN"), ConsultasFiscais::AchaUnid(QStringLiteral("UN"))});
    for (const Produto& p : lidos) {
        const QString nbook = TextoDe(p.livro, "NBOOK").toUpper();
        x.produtos.insert(nbook);
        const bool temTipo = !p.tipo.isEmpty();
        // A product without type falls back to "UN", classification 49011000 and rate 0,00. The
        // code "48" goes to a typed product whose TPPROD is not "L": the stationery type "P" with
        // ICMS 18 gives 48 and 18,00, a book 49.
        x.s.linha({QStringLiteral("0200"), nbook, TextoDe(p.livro, "TITLE"), TextoDe(p.livro, "ISBN1"), QString(),
                   temTipo ? sped::UnidadeSPED(TextoDe(p.tipo, "UN")) : QStringLiteral("UN"), QStringLiteral("00"),
                   temTipo ? TextoDe(p.tipo, "CLASSFISC") : QStringLiteral("49011000"), QString(),
                   temTipo && TextoDe(p.livro, "TPPROD") != QLatin1String("L") ? QStringLiteral("48") : QStringLiteral("49"),
                   QString(), temTipo ? NumeroSPED(sped::NumeroDe(p.tipo, "ICMS")) : QStringLiteral("0,00")});
    }
    if (e.vProdGenerico)
        x.s.linha({QStringLiteral("0200"), QStringLiteral("999999"), QStringLiteral("LIVROS DIVERSOS"), QString(), QString(),
                   QStringLiteral("UN"), QStringLiteral("00"), QStringLiteral("49011000"), QString(), QStringLiteral("49"),
                   QString(), QStringLiteral("0,00")});
}

// Counts every 'CE' note of the period whatever its ES, as the answer only decides whether the
// final notice mentions them.
bool temCuponsSAT(ExecucaoContribuicoes& x)
{
    QVariantList v{x.e.inicio, x.e.fim};
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM NFISCAL NF WHERE NF.DTCAD BETWEEN ? AND ? AND NF.TPNF = 'CE'")
                        + x.filtroFilial(QStringLiteral("NF.FILIAL"), v);
    return x.c.scalar(sql, v).toInt() > 0;
}

} // namespace

// Meaningful only after produtosC has filled the set; before that every code would come out as
// "999999".
QString ExecucaoContribuicoes::codigoItem(const QString& nbook) const
{
    const QString codigo = nbook.trimmed().toUpper();
    return produtos.contains(codigo) ? codigo : QStringLiteral("999999");
}

// Goes by the last day of the period. The setting is per year and wins over the table, so one
// given for 2012 covers both halves of that year. Without it 30/06/2012 gives "002", while
// 31/07/2012 fails the first test and falls to "003". A year outside 2011 to 2025 gives an empty
// code, which stops the run.
QString CodigoVersaoContribuicoes(const QDate& fim)
{
    const QString configurada =
        installSettings().value(QStringLiteral("SPEDContribuicoes/VersaoLeiaute%1").arg(fim.year())).trimmed();
    if (!configurada.isEmpty())
        return configurada;
    const int ano = fim.year();
    if (ano == 2011 || (ano == 2012 && fim.month() < 7))
        return QStringLiteral("002");
    if (ano >= 2012 && ano <= 2017)
        return QStringLiteral("003");
    if (ano == 2018)
        return QStringLiteral("004");
    if (ano == 2019)
        return QStringLiteral("005");
    if (ano >= 2020 && ano <= 2025)
        return QStringLiteral("006");
    return QString();
}

// Appends to valores in the order of the placeholders: start, end, then whatever the branch filter
// adds. A caller with placeholders of its own must keep that order. The period goes by DTCAD, so a
// note issued in 2011 and entered in January 2019 belongs to January 2019. The parentheses keep
// the OR for entries inside the date, type and branch limits.
QString CondicaoDocumentos(sped::ExecucaoSPED& x, QVariantList& valores)
{
    valores << x.e.inicio << x.e.fim;
    return QStringLiteral(" NF.DTCAD BETWEEN ? AND ? AND NF.TPNF IN ('NE', 'NC', 'NF') AND NF.SERIE <> 'D' AND "
                          "(NF.ES IN ('S', 'D', 'I') OR (NF.ES = 'E' AND NF.PIS > 0))")
           + x.filtroFilial(QStringLiteral("NF.FILIAL"), valores);
}

void Bloco_0C(ExecucaoContribuicoes& x)
{
    x.rotulo(QStringLiteral("Criando registro 0000"));
    const auto emp = LinhasBanco(x.c, QStringLiteral("SELECT * FROM EMPRESA WHERE FILIAL = ?"), {core::principal().vFilial});
    // VerificaBloco0 is expected to refuse the run here, as the next line needs a company row.
    if (emp.empty())
        sped::VerificaBloco0(x);
    registrosEmpresa(x, emp.front());
    participantesC(x);
    // Fills the product and unit lists that produtosC reads, so the two calls cannot change
    // places.
    listasC(x);
    produtosC(x);
    x.s.fechaBloco(QLatin1Char('0'));
}

// Has to be the last block, because it reports how many lines of each register have been written.
void Bloco_9C(ExecucaoContribuicoes& x)
{
    x.rotulo(QStringLiteral("Criando registros de finalização"));
    sped::EscreveBloco9(x.s, ordemBloco9C());
}

bool SPED_CONTRIBUICOES(db::Connection& conexao, EstadoExportacao& estado, QTextStream& arquivo)
{
    ExecucaoContribuicoes x(conexao, estado, arquivo);
    try {
        // Both checks precede the first line, so a year without version or a missing accountant
        // stops the run with nothing written.
        x.codVer = CodigoVersaoContribuicoes(estado.fim);
        if (x.codVer.isEmpty())
            throw RecusaSPED(
                QString::fromUtf8("Versão do leiaute do SPED Contribuições para %1 não configurada").arg(estado.fim.year()));
        sped::VerificaBloco0(x);
        Bloco_0C(x);
        blocoSemDados(x, QLatin1Char('A'));
        Bloco_CC(x);
        // With A and C already written, this sequence completes the layout's order 0, A, C, D, F,
        // I, M, P, 1, 9.
        for (const char bloco : {'D', 'F', 'I', 'M', 'P', '1'})
            blocoSemDados(x, QLatin1Char(bloco));
        Bloco_9C(x);
    } catch (const RecusaSPED& r) {
        // Only refusals are handled here; another exception, such as one from the database, passes
        // on to the caller.
        x.rotulo(QStringLiteral("Processamento:"));
        ui::warning(r.mensagem(), estado.layout);
        return false;
    }
    x.rotulo(QStringLiteral("Processamento:"));
    // Said once the file is in place, with what the accountant still has to do.
    estado.avisoFinal = QStringLiteral("Arquivo SPED gerado\n") +
                        QString::fromUtf8("Gere a apuração (bloco M) no programa validador antes de transmitir.");
    if (temCuponsSAT(x))
        estado.avisoFinal += QString::fromUtf8("\nOs cupons SAT do período não constam deste arquivo.");
    return true;
}

void registraEscritores()
{
    registraEscritor(kSpedContribuicoes, [](EstadoExportacao& estado, QTextStream& arquivo) {
        // The connection is fetched when the writer runs, not when it is registered.
        return SPED_CONTRIBUICOES(core::DM->connection(), estado, arquivo);
    });
}

} // namespace nvx::fiscal_export::sped_contribuicoes
