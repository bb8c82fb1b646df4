/*
 * Copies the summed GIA lines into an in-memory dataset and lays out a report that prints one row
 * per line and a footer of sums per group. The constructor does all the work: fields first, then
 * rows, then columns, and last the group whose key joins state and entry/exit. The caller only
 * fills in `Tit2` and the report title before the preview.
 */
#include "fiscal_export/reports/tfrmrelgia.h"
#include "core/forms/listarelatorio.h"
#include "fiscal_export/reports/colunasfiscais.h"
#include "fiscal_export/reports/resumogia.h"

namespace nvx::fiscal_export::reports {

using report::ReportContext;

namespace {

const char* const valoresGia[] = {"VALCONT", "BASEICMS", "IMPICMS", "ISENTAS", "BASEICMSST", "IMPICMSST"};

} // namespace

TFrmRelGIA::TFrmRelGIA(const std::vector<LinhaGia>& linhas, bool porEstado, QWidget* parent) : TFrmModRel(parent)
{
    setObjectName(QStringLiteral("FrmRelGIA"));
    for (const char* c : {"UF", "ES", "CODFISCAL"})
        RelNF.addField(QString::fromLatin1(c), db::FieldType::String, 4);
    for (const char* c : valoresGia)
        RelNF.addField(QString::fromLatin1(c), db::FieldType::Float);
    RelNF.createDataSet();
    // Values go in by position, so they follow the order of the addField calls: three texts, then
    // the six amounts of `valoresGia`. Rows keep the order of `linhas`; nothing is sorted here.
    for (const LinhaGia& l : linhas)
        RelNF.appendRecord({l.uf, l.es, l.codfiscal, l.valorContabil().toDouble(), l.baseicms.toDouble(),
                            l.impicms.toDouble(), l.isentas().toDouble(), l.baseicmsst.toDouble(), l.impicmsst.toDouble()});
    RelNF.first();
    QR.setData(&RelNF);
    Tit = porEstado ? QStringLiteral("Resumo da GIA por Estado") : QStringLiteral("Resumo da GIA por CFOP");
    // The titles are handed over by address, which is why `Tit2` can still be set after
    // construction.
    core::TitulosLista(*this, &Tit, &Tit2);
    db::DataSet* ds = &RelNF;
    const char* titulos[] = {"Valor Contábil", "Base ICMS", "Valor ICMS", "Isentas", "Base ST", "Valor ST"};
    std::vector<core::ColunaLista> colunas{{"Código Fiscal", 0, 90, core::TextoDoCampo(ds, "CODFISCAL")}};
    for (int i = 0; i < 6; ++i)
        colunas.push_back({titulos[i], 100 + i * 103.0, 98, core::ValorDoCampo(ds, valoresGia[i]), true});
    core::ColunasLista(*this, *DetailBand1, colunas);

    // Entries and exits apart, and with the state grouping each state apart.
    auto& g = QR.addGroup([ds](const ReportContext&) {
        return QVariant((*ds)[QStringLiteral("UF")].asString() + QLatin1Char('|') + (*ds)[QStringLiteral("ES")].asString());
    }, 0, 24);
    g.header->visible = false;
    auto& rotulo = g.footer->addText(QStringLiteral("Totalgr"), {0, 3, 200, 18}, [porEstado](const ReportContext& ctx) {
        // A key "SP|E" gives "SP - Total de Entradas" by state and "Total de Entradas" by CFOP; a
        // mark other than "E" counts as an exit.
        const QString chave = ctx.groupKeys.value(0).toString();
        const QString es = chave.section(QLatin1Char('|'), 1);
        const QString texto = es == QLatin1String("E") ? QStringLiteral("Total de Entradas") : QStringLiteral("Total de Saídas");
        return QVariant(porEstado ? chave.section(QLatin1Char('|'), 0, 0) + QStringLiteral(" - ") + texto : texto);
    });
    rotulo.font.setBold(true);
    // Same x and width as the detail columns, so each sum stands under its amounts.
    for (int i = 0; i < 6; ++i)
        SomaValor(QR, *g.footer, QStringLiteral("SomaGr%1").arg(i + 1), QR.addTotal(QString::fromLatin1(valoresGia[i]), 0),
                  100 + i * 103.0, 98);
}

} // namespace nvx::fiscal_export::reports
