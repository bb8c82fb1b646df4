/*
 * Prints one customer's credits in groups of document and order, with the instalments below. The
 * query sorts the rows so that a group is contiguous, and both the scan for groups without detail
 * and the report's own grouping build their key with the same function. The constructor walks the
 * dataset twice before printing, first to find the credits with no detail line, then to add up the
 * totals. The cursor is put back on the first row after each walk, and while printing the value
 * functions read whichever row is current.
 */
#include "cash/tfrmrcredcl2.h"
#include "cash/relatoriolista.h"
#include "cash/tfrmrcredcl.h"
#include "platform/db/dataset.h"
#include "platform/report/reportcontext.h"

namespace nvx::cash {

using nvx::report::ReportContext;

namespace {

// The bar keeps different pairs apart: document 1 with order 23 gives "1|23", document 12 with
// order 3 gives "12|3".
QString chaveGrupo(db::DataSet& d)
{
    return d[QStringLiteral("NFCRED")].asString().trimmed() + QLatin1Char('|') + d[QStringLiteral("NPEDCRED")].asString().trimmed();
}

// This one test decides which amount a row shows, which amount is added to the total and whether a
// lone credit keeps its detail line.
bool usado(db::DataSet& d)
{
    return d[QStringLiteral("VLBAIXA")].asFloat() > 0;
}

} // namespace

QString SqlRelatorioCliente()
{
    // The left join keeps credits that have no instalment, with the `m` fields null. The aliases
    // separate the credit's own number, order, document and description from those of the
    // instalment. The caller binds `:cliforn`; the order by is what the grouping relies on.
    return QStringLiteral("select k.nreg as nregcred, k.dtped as dtcred, k.filial as filcred, k.nped as npedcred,"
                          " k.nf as nfcred, k.vlnf, k.credito, k.vlbaixa, k.descricao as desccred, k.usuario as uscred,"
                          " m.nreg, m.fpg, m.nped, m.nf, m.descricao, m.nrobanco, m.dtpgto, m.dtvencto, m.vlvencto,"
                          " m.vldesc, m.vlpgto, m.baixa from credcl k left join movfin m on m.nreg=k.nregfin"
                          " where k.cliforn=:cliforn order by k.nf, k.nped, k.nreg");
}

// Goes through the rows once, remembering the current group's first credit, its row count and
// whether anything was used. Example: "10|5" with unused credit 1, then "11|6" with credits 2 and
// 3, returns {1}. An empty dataset returns an empty set.
QSet<int> TFrmRCredCL2::CreditosSemDetalhe(db::DataSet& d)
{
    QSet<int> r;
    QString grupo;
    int primeiro = 0, quantos = 0;
    bool algumUsado = false;
    const auto fecha = [&] {
        if (quantos == 1 && !algumUsado)
            r.insert(primeiro);
    };
    for (d.first(); !d.eof(); d.next()) {
        if (quantos == 0 || chaveGrupo(d) != grupo) {
            // Closes the previous group before its values are overwritten. On the first row the
            // count is still 0, so nothing is inserted.
            fecha();
            grupo = chaveGrupo(d);
            primeiro = d[QStringLiteral("NREGCRED")].asInteger();
            quantos = 0;
            algumUsado = false;
        }
        ++quantos;
        algumUsado = algumUsado || usado(d);
    }
    // The last group has no following row to close it.
    fecha();
    d.first();
    return r;
}

TFrmRCredCL2::TFrmRCredCL2(db::DataSet& relcli, const QString& titulo, QWidget* parent)
    : TFrmModRel(parent), TitRel(titulo)
{
    setObjectName(QStringLiteral("FrmRCredCL2"));
    setWindowTitle(QStringLiteral("Créditos de Clientes"));
    QR.pageSize = QSizeF(1123, 794);
    QR.setData(&relcli);
    static const QString semSubtitulo;
    TitulosLista(*this, &TitRel, &semSubtitulo);
    db::DataSet* ds = &relcli;
    Cobranca = CreditosSemDetalhe(relcli);
    for (relcli.first(); !relcli.eof(); relcli.next()) {
        const bool u = usado(relcli);
        vencto_ += relcli[QStringLiteral("VLVENCTO")].asFloat();
        // The same choice as the "Crédito" column makes: VLDESC for a used credit, CREDITO
        // otherwise. The sums cover all rows, including those whose detail line is hidden.
        credito_ += relcli[u ? QStringLiteral("VLDESC") : QStringLiteral("CREDITO")].asFloat();
        pagto_ += relcli[QStringLiteral("VLPGTO")].asFloat();
    }
    relcli.first();

    // The group header: the credit's origin.
    auto& g = QR.addGroup([ds](const ReportContext&) { return QVariant(chaveGrupo(*ds)); }, 22, 0);
    const auto cabecalho = [&g](const char* nome, qreal x, qreal largura, report::ReportElement::ValueFn v,
                                bool direita = false) {
        auto& e = g.header->addText(QString::fromLatin1(nome), {x, 3, largura, 16}, std::move(v));
        e.font.setPixelSize(11);
        e.font.setBold(true);
        if (direita)
            e.alignment = Qt::AlignRight | Qt::AlignVCenter;
    };
    cabecalho("GrData", 0, 70, DataDoCampo(ds, "DTCRED"));
    cabecalho("GrFilial", 72, 60, TextoDoCampo(ds, "FILCRED"));
    cabecalho("GrPedido", 134, 60, TextoDoCampo(ds, "NPEDCRED"), true);
    cabecalho("GrNF", 196, 60, TextoDoCampo(ds, "NFCRED"), true);
    cabecalho("GrDescricao", 262, 330, TextoDoCampo(ds, "DESCCRED"));
    cabecalho("GrUsuario", 654, 80, TextoDoCampo(ds, "USCRED"));
    cabecalho("GrValor", 736, 90, ValorDoCampo(ds, "VLNF"), true);

    // Prepares both readings now and picks one at print time, according to the row then current.
    const auto conforme = [ds](const char* seUsado, const char* senao, bool dinheiro) -> report::ReportElement::ValueFn {
        auto a = dinheiro ? ValorDoCampo(ds, seUsado) : TextoDoCampo(ds, seUsado);
        auto b = dinheiro ? ValorDoCampo(ds, senao) : TextoDoCampo(ds, senao);
        return [ds, a, b](const ReportContext& c) { return usado(*ds) ? a(c) : b(c); };
    };
    // One heading serves both lines where they share a position: "Data/Pg" stands over the
    // credit's date in the group header and FPG in the detail.
    ColunasLista(*this, *DetailBand1,
                 {{"Data/Pg", 0, 70, TextoDoCampo(ds, "FPG")},
                  {"Pedido", 134, 60, TextoDoCampo(ds, "NPED"), true},
                  {"NFiscal", 196, 60, TextoDoCampo(ds, "NF"), true},
                  {"Descrição", 262, 300, conforme("DESCRICAO", "DESCCRED", false)},
                  {"Boleto", 564, 88, TextoDoCampo(ds, "NROBANCO")},
                  {"Fil/Vencto", 654, 80, DataDoCampo(ds, "DTPGTO")},
                  {"Usuário/Valor", 736, 90, ValorDoCampo(ds, "VLVENCTO"), true},
                  {"Crédito", 828, 80, conforme("VLDESC", "CREDITO", true), true},
                  {"Valor Pagto", 910, 80, ValorDoCampo(ds, "VLPGTO"), true},
                  {"Bx", 996, 30, TextoDoCampo(ds, "BAIXA")}});
    // A single credit with nothing used prints its header only.
    DetailBand1->visibleWhen = [this, ds](const ReportContext&) {
        // A hidden credit is the only row of its group, so hiding its line leaves that group with
        // the header alone.
        return !Cobranca.contains((*ds)[QStringLiteral("NREGCRED")].asInteger());
    };
    ResumoCreditos(*this, ds, {{736, [this] { return vencto_; }}, {828, [this] { return credito_; }}, {910, [this] { return pagto_; }}});
}

} // namespace nvx::cash
